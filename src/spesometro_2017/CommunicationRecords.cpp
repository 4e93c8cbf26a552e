/*
 * Builds the CSV records of the 2017 communication as field lists set by their numbered position,
 * leaving every unset field empty. It makes the CF_CON header from the company and header
 * settings, and one CF_CLIFOR record per subject with a flag for missing names. It also makes one
 * CF_FAT record per document and one CF_FATRIEP record per rate group; these last two share fields
 * 1 to 7. Texts pass through fieldText or fieldName, and amounts and dates through the CSV
 * writer's forms.
 */
#include "spesometro_2017/CommunicationRecords.h"

#include "platform/files/CsvWriter.h"
#include "spesometro_2017/CommunicationText.h"
#include "spesometro_2017/ExportedIdentity.h"

namespace brivalo::spesometro2017 {
namespace {

/// A record of a fixed number of fields, set by their position from 1; the others empty.
class Fields {
public:
    // The field count is fixed at construction and set is 1-based: position 1 writes index 0. A
    // position must lie from 1 to count.
    explicit Fields(int count) { m_fields.resize(count); }
    Fields& set(int position, const QString& value) {
        m_fields[position - 1] = value;
        return *this;
    }
    QStringList list() const { return m_fields; }

private:
    QStringList m_fields;
};

// The fixed field counts of CF_CON, CF_CLIFOR, CF_FAT and CF_FATRIEP, followed by the lengths that
// fieldName cuts the surname and first name to.
constexpr int kConFields = 55;
constexpr int kCliForFields = 34;
constexpr int kFatFields = 22;
constexpr int kFatRiepFields = 15;
constexpr int kSurnameLength = 24;
constexpr int kFirstNameLength = 20;

QString quoted(const QString& value) {
    return "\"" + value + "\"";
}

} // namespace

QStringList conRecord(const CompanyRecord& company, const HeaderSettings& header) {
    Fields f(kConFields);
    f.set(1, fieldText(company.cf)).set(3, "O").set(5, "1").set(6, "X").set(7, "X");
    f.set(15, fieldText(company.ragSoc1));
    f.set(20, "IT").set(21, fieldText(company.pi)).set(22, fieldText(header.tipoAttivitaContribuente));
    f.set(23, fieldText(header.cfDichiarante));
    f.set(26, "X").set(27, "X");
    // Fields 40 to 42 are filled only when the declarant differs; otherwise they stay empty.
    if (header.dichiaranteDiverso)
        f.set(40, fieldText(company.pi))
            .set(41, fieldText(header.tipoAttivitaDichiarante))
            .set(42, fieldText(header.codiceCarica));
    f.set(43, fieldText(header.cfIncaricato));
    f.set(45, "X").set(46, "X");
    f.set(55, "0");
    return f.list();
}

CliForRecord cliForRecord(const Subject& subject, bool ditteIndividuali, bool esportaCap) {
    const ExportedIdentity id = ExportedIdentity::of(subject.identity, ditteIndividuali);
    QString surname, firstName;
    // A natural person's surname falls back to the company name when cognome is empty. A sole
    // proprietorship uses cognome only, and any other subject gets no surname.
    if (id.naturalPerson)
        surname = fieldName(isEmptyValue(subject.cognome) ? subject.ragSoc : subject.cognome, kSurnameLength);
    else if (id.soleProprietorship)
        surname = fieldName(subject.cognome, kSurnameLength);
    if (id.withNames())
        firstName = fieldName(subject.nome, kFirstNameLength);

    Fields f(kCliForFields);
    f.set(1, fieldText(id.identifier));
    // "0" when the record carries names, "1" otherwise.
    f.set(4, id.withNames() ? "0" : "1");
    f.set(5, surname).set(6, firstName);
    if (esportaCap)
        f.set(id.naturalPerson ? 12 : 17, fieldText(subject.cap));
    if (!id.naturalPerson)
        f.set(14, fieldText(subject.ragSoc));
    // A foreign VAT number fills the country and number in fields 19 and 20; otherwise field 20
    // holds the Italian VAT number.
    if (id.hasForeignVatNumber)
        f.set(19, fieldText(id.foreignCountry)).set(20, fieldText(id.foreignNumber));
    else
        f.set(20, fieldText(subject.identity.pi));
    f.set(21, "0");
    // The flag is set for a subject exported with names whose surname or first name came out
    // empty. For example, a natural person with empty cognome and empty ragSoc gets an empty
    // surname, so the flag is true.
    return {f.list(), id.withNames() && (isEmptyValue(surname) || isEmptyValue(firstName))};
}

QString namesWarning(const FiscalIdentity& identity) {
    return QString::fromUtf8("Attenzione\r\rSoggetto esportato come persona fisica o ditta invididuale ma "
                             "sprovvisto di cognome e/o nome\rCF: ") +
           quoted(identity.cf) + "\r" + "PI: " + quoted(identity.pi) + "\r" + "PI Estera: " +
           quoted(identity.piEstera) + "\r\r" +
           QString::fromUtf8("Se il soggetto è presente più volte (sia in anagrafica clienti ") +
           "che in quella fornitori, o ricorre più volte), verificare che " + "abbia sempre i nominativi inseriti";
}

// Maps 31 to 34 to "T", 61 or 62 to "S", and 101 to 112 to "M"; for example, 103 gives "M". Any
// other code gives an empty text.
QString periodicity(int periodCode) {
    if (periodCode >= 31 && periodCode <= 34)
        return "T";
    if (periodCode == 61 || periodCode == 62)
        return "S";
    if (periodCode >= 101 && periodCode <= 112)
        return "M";
    return {};
}

namespace {

/// Fields 1 to 7, common to CF_FAT and CF_FATRIEP.
Fields documentFields(int count, const DocumentRecordContext& context, const Document& document) {
    Fields f(count);
    // Field 4 is the year as a plain number. Field 6 is "E" for an issued document and "R" for a
    // received one.
    f.set(1, fieldText(context.companyCf)).set(4, QString::number(context.year)).set(5, "O");
    f.set(6, document.issued ? "E" : "R").set(7, fieldText(document.codiceInterno));
    return f;
}

} // namespace

QStringList fatRecord(const DocumentRecordContext& context, const Document& document,
                      const DocumentFigures& figures) {
    Fields f = documentFields(kFatFields, context, document);
    // The counterparty's identifier is always computed with ditteIndividuali false, whatever the
    // setting.
    f.set(8, fieldText(ExportedIdentity::of(document.counterpart, false).identifier));
    f.set(11, figures.documentType()).set(12, "I");
    f.set(13, files::csvDate(document.dataDocumento));
    f.set(14, fieldDocumentNumber(document.nDocumento));
    f.set(15, files::csvDate(document.dataRegistrazione));
    f.set(16, files::csvAmount(figures.amount()));
    // Field 22 is left empty when the period code matches no periodicity.
    f.set(22, periodicity(context.periodCode));
    return f.list();
}

QStringList fatRiepRecord(const DocumentRecordContext& context, const Document& document, int ordinal,
                          const RateGroup& group) {
    Fields f = documentFields(kFatRiepFields, context, document);
    // Field 8 is the ordinal that the caller gives the rate group within its document.
    f.set(8, QString::number(ordinal));
    f.set(9, files::csvAmount(group.taxable)).set(10, files::csvAmount(group.tax));
    f.set(11, files::csvAmount(group.rate)).set(12, fieldText(group.nature));
    f.set(15, "I");
    return f.list();
}

} // namespace brivalo::spesometro2017
