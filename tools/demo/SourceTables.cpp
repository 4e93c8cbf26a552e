#include "SourceTables.h"

#include "acquisition/ArchiveSchema.h"
#include "platform/paradox/TableWriter.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QRegularExpression>
#include <map>

namespace brivalo::demo {

using acquisition::ArchiveTable;
using acquisition::ValueKind;
using paradox::Field;
using paradox::TableOptions;
using paradox::TableWriter;

namespace {

// Source fields the host keeps as numbers rather than text.
const std::map<QString, Field> kNumericSources = {{"CODICEINTERNO", Field::longInt("CodiceInterno")},
                                                  {"NREGISTRAZIONE", Field::longInt("NRegistrazione")},
                                                  {"NPROTOCOLLO", Field::longInt("NProtocollo")},
                                                  {"NRIGA", Field::shortInt("NRiga")},
                                                  {"NRIGABOLLATO", Field::longInt("NRigaBollato")},
                                                  {"CAMBIO", Field::number("Cambio")},
                                                  {"ALIQUOTA", Field::number("Aliquota")},
                                                  {"PERCINDETRAIBILITA", Field::number("PercIndetraibilita")},
                                                  {"PERCSCONTO", Field::number("PercSconto")},
                                                  {"AUTOCOMPDATADOC", Field::number("AutoCompDataDoc")}};

int alphaLength(const QString& sqlType) {
    static const QRegularExpression size("\\((\\d+)\\)");
    auto m = size.match(sqlType);
    return m.hasMatch() ? std::min(m.captured(1).toInt(), 120) : 20;
}

Field sourceField(const acquisition::ArchiveColumn& c) {
    auto it = kNumericSources.find(c.sourceField.toUpper());
    if (it != kNumericSources.end())
        return it->second;
    switch (c.kind) {
    case ValueKind::Decimal:
        return Field::currency(c.sourceField);
    case ValueKind::Date:
        return Field::date(c.sourceField);
    default:
        return Field::alpha(c.sourceField, alphaLength(c.sqlType));
    }
}

// The source fields of an archive table, the key fields first.
QList<Field> sourceFields(const ArchiveTable& table, const QStringList& keys) {
    QList<Field> fields;
    for (const QString& k : keys)
        for (const auto& c : table.columns)
            if (c.sourceField.compare(k, Qt::CaseInsensitive) == 0 && fields.size() < keys.size())
                fields << sourceField(c);
    for (const auto& c : table.columns) {
        if (c.kind == ValueKind::Fixed || keys.contains(c.sourceField, Qt::CaseInsensitive))
            continue;
        bool seen = false;
        for (const Field& f : fields)
            seen = seen || f.name.compare(c.sourceField, Qt::CaseInsensitive) == 0;
        if (!seen)
            fields << sourceField(c);
    }
    return fields;
}

QString folderOf(const QString& working, const QString& relative) {
    const QString path = working + "/" + text::nativePath(relative);
    QDir().mkpath(path);
    return path;
}

// A record filled by field name; unnamed fields stay empty.
class Row {
public:
    explicit Row(TableWriter& writer) : m_writer(writer), m_values(writer.schema().fields().size()) {}
    Row& set(const QString& field, const QVariant& value) {
        m_values[m_writer.field(field)] = value;
        return *this;
    }
    Row& text(const QString& field, const QString& value) {
        return set(field, value.isEmpty() ? QVariant() : QVariant(value));
    }
    Row& amount(const QString& field, const text::Decimal& value) { return set(field, value.toDouble()); }
    Row& date(const QString& field, const QDate& value) {
        return set(field, value.isValid() ? QVariant(value) : QVariant());
    }
    void append() { m_writer.append(m_values); }

private:
    TableWriter& m_writer;
    QVariantList m_values;
};

void writeSubjects(const QString& folder, const ArchiveTable& table, const std::vector<Subject>& subjects) {
    TableOptions keyed;
    keyed.keyFieldCount = 1;
    TableWriter writer(folder, table.sourceFile, sourceFields(table, {"Codice"}), keyed);
    for (const Subject& s : subjects) {
        Row row(writer);
        row.text("Codice", s.codice)
            .text("Conto", s.conto)
            .text("RagSoc", s.ragSoc)
            .text("DescrizioneSintetica", s.descrizioneSintetica)
            .text("NaturaGiuridica", s.naturaGiuridica)
            .text("Indirizzo", s.indirizzo)
            .text("Cap", s.cap)
            .text("Citta", s.citta)
            .text("Provincia", s.provincia)
            .text("Nazione", s.nazione)
            .text("CodicePaese", s.codicePaese)
            .text("TipoPaese", s.codicePaese == "IT" || s.codicePaese == "SC" ? "I" : "E")
            .text("Telefono1", s.telefono)
            .text("Pi", s.pi)
            .text("Cf", s.cf)
            .text("PiEstera", s.piEstera)
            .text("CodicePagamento", "RD")
            .text("AllegatoIva", "1")
            .text("Note", s.note)
            .text("Info11", s.info11)
            .text("EMail", s.email)
            .amount("Saldo", text::Decimal())
            .date("DataUltimoAggiornamento", QDate(2024, 12, 31));
        if (table.name == "CLIENTI")
            row.text("Info13", s.info13);
        row.append();
    }
    writer.finish();
}

} // namespace

qint64 writeSourceTables(const QString& working, CompanyBooks& books, const CompanyIdentity& company) {
    using namespace acquisition;
    writeSubjects(folderOf(working, clientiTable().sourceFolder), clientiTable(), books.customers());
    writeSubjects(folderOf(working, fornitoTable().sourceFolder), fornitoTable(), books.suppliers());

    {
        TableOptions keyed;
        keyed.keyFieldCount = 1;
        TableWriter writer(folderOf(working, codivaTable().sourceFolder), "CODIVA.DB",
                           sourceFields(codivaTable(), {"Codice"}), keyed);
        for (const VatCode& v : books.vatCodes()) {
            Row(writer)
                .text("Codice", v.codice)
                .text("TipoIva", v.tipoIva)
                .set("Aliquota", v.aliquota.toDouble())
                .text("DescrizioneRidotta", v.descrizioneRidotta)
                .text("DescrizioneEstesa", v.descrizioneEstesa)
                .set("PercIndetraibilita",
                     v.percIndetraibilita.isZero() ? QVariant() : v.percIndetraibilita.toDouble())
                .text("GestionePlafond", v.plafond)
                .text("EsportazioneCee", v.cee)
                .append();
        }
        writer.finish();
    }
    {
        TableOptions keyed;
        keyed.keyFieldCount = 1;
        TableWriter writer(folderOf(working, "INITAB\\TIPIIVA\\"), "TIPIIVA.DB",
                           {Field::alpha("Codice", 2), Field::alpha("Descrizione", 40)}, keyed);
        const QStringList types = {"ES", "Esente",         "FC", "Fuori campo IVA",     "NI", "Imponibile",
                                   "NS", "Non imponibile", "RC", "Inversione contabile"};
        for (int i = 0; i < types.size(); i += 2)
            writer.append({types[i], types[i + 1]});
        writer.finish();
    }
    {
        TableOptions keyed;
        keyed.keyFieldCount = 1;
        TableWriter writer(folderOf(working, pcontiTable().sourceFolder), "PCONTI.DB",
                           sourceFields(pcontiTable(), {"Codice"}), keyed);
        for (const Account& a : books.accounts())
            Row(writer)
                .text("Codice", a.codice)
                .text("Mastro", a.mastro)
                .text("Conto", a.conto)
                .text("SottoConto", a.sottoConto)
                .text("Descrizione", a.descrizione)
                .text("Natura", a.natura)
                .text("Tipo", a.tipo)
                .date("DataUltimoAggiornamento", QDate(2024, 12, 31))
                .append();
        writer.finish();
    }
    {
        TableOptions keyed;
        keyed.keyFieldCount = 1;
        TableWriter writer(folderOf(working, causaliTable().sourceFolder), "CAUSALI.DB",
                           sourceFields(causaliTable(), {"Codice"}), keyed);
        for (const Causale& c : books.causali())
            Row(writer)
                .text("Codice", c.codice)
                .text("Descrizione", c.descrizione)
                .text("TipoMovimento", c.tipoMovimento)
                .text("TipoRegistroIva", c.tipoRegistroIva)
                .text("NRegistroIva", c.nRegistroIva)
                .text("Cliente", c.tipoRegistroIva == "V" ? "1" : "0")
                .text("Fornitore", c.tipoRegistroIva == "A" ? "1" : "0")
                .append();
        writer.finish();
    }
    {
        TableWriter writer(folderOf(working, "INITAB\\INIPXFB\\"), "INIPXFB.DB",
                           {Field::alpha("CliForFB", 1), Field::alpha("Versione", 10)});
        writer.append({"0", "2017.1"});
        writer.finish();
    }
    {
        TableOptions keyed;
        keyed.keyFieldCount = 1;
        TableWriter writer(folderOf(working, "INITAB\\DITTE\\"), "DITTE.DB",
                           {Field::alpha("Codice", 5), Field::alpha("RagSoc1", 60), Field::alpha("Cf", 16),
                            Field::alpha("Pi", 11), Field::alpha("Indirizzo", 60), Field::alpha("Citta", 40)},
                           keyed);
        writer.append({company.code, company.name, company.cf, company.pi, company.address, company.city});
        writer.finish();
    }

    // The journal, streamed: headers on their date index, lines keyed by registration and line.
    TableOptions headerOptions;
    headerOptions.keyFieldCount = 1;
    headerOptions.secondaryIndexes = {"DataRegistrazione"};
    TableWriter headers(folderOf(working, pnotaTable().sourceFolder), "PNOTA.DB",
                        sourceFields(pnotaTable(), {"CodiceInterno"}), headerOptions);
    TableOptions lineOptions;
    lineOptions.keyFieldCount = 2;
    TableWriter lines(folderOf(working, pnotamovTable().sourceFolder), "PNOTAMOV.DB",
                      sourceFields(pnotamovTable(), {"CodiceInterno", "NRiga"}), lineOptions);
    qint64 lineCount = 0;
    books.forEachRegistration([&](const Registration& r) {
        Row h(headers);
        h.set("CodiceInterno", r.codiceInterno)
            .date("DataRegistrazione", r.dataRegistrazione)
            .set("NRegistrazione", r.nRegistrazione)
            .text("Esercizio", r.esercizio)
            .text("Causale", r.causale)
            .text("DescrizioneSupplementare", r.descrizione)
            .text("NDocumento", r.nDocumento)
            .date("DataDocumento", r.dataDocumento)
            .text("TipoRegistroIva", r.tipoRegistroIva)
            .text("NRegistroIva", r.nRegistroIva)
            .set("NProtocollo", r.nProtocollo.isEmpty() ? QVariant() : QVariant(r.nProtocollo.toInt()))
            .text("CodiceCliente", r.codiceCliente)
            .text("CodiceFornitore", r.codiceFornitore)
            .amount("Importo", r.importo)
            .amount("Imponibile", r.imponibile)
            .text("Divisa", r.divisa)
            .set("Cambio", r.cambio == 0 ? QVariant() : QVariant(r.cambio))
            .text("Pagamento", r.pagamento)
            .set("NRigaBollato", r.nRigaBollato)
            .append();
        for (const JournalLine& l : r.lines) {
            Row m(lines);
            m.set("CodiceInterno", r.codiceInterno)
                .set("NRiga", l.nRiga)
                .text("Conto", l.conto)
                .text("DareAvere", l.dareAvere)
                .set("Imponibile", l.hasImponibile ? QVariant(l.imponibile.toDouble()) : QVariant())
                .text("CodiceIva", l.codiceIva)
                .set("Imposta", l.hasImposta ? QVariant(l.imposta.toDouble()) : QVariant())
                .amount("ImportoTotale", l.importoTotale)
                .text("DescrizioneSupplementare", l.descrizione)
                .append();
            ++lineCount;
        }
    });
    headers.finish();
    lines.finish();
    return lineCount;
}

} // namespace brivalo::demo
