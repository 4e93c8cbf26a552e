/*
 * Gives the polyvalent tests a company whose settings let the 2013 export run, and writes the rows
 * the export reads. Consolidated rows go into ELRESFATT or ELESTFATT_BL, and SPEINFO rows go
 * through the base fixture's speinfo() helper. Empty codes are stored as NULL. The export reads
 * the settings stored at the moment of each call, so a test can change a setting between two
 * exports. The file it writes is read back as text records, and those records are cut into coded
 * elements or fixed-width fields.
 */
#include "PolyvalentFixture.h"

#include "platform/text/Cp1252.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QFile>

namespace brivalo::spesometro_2013::testing {

namespace {

// Turns an empty code into a NULL column, so a counterpart known only by fiscal code has no VAT
// number at all rather than an empty one.
QVariant orNull(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}

} // namespace

// The base fixture's constructor has already built the archive and its settings, so these pairs
// are written after the base ones, two list entries per setting.
PolyvalentFixture::PolyvalentFixture() {
    const QStringList values = {"QuadroFA",
                                "1",
                                "SOGGDITTACODICEATTIVITA",
                                "412000",
                                "SOGGDITTATELEFONO",
                                "051123456",
                                "SOGGDITTAEMAIL",
                                "info@rossi.example.it",
                                "OBBLIGATOCF",
                                "01234560017",
                                "TipoComunicazione",
                                "O"};
    for (int i = 0; i < values.size(); i += 2)
        setting(values[i], values[i + 1]);
}

void PolyvalentFixture::consolidatedResident(const QString& pi, const QString& cf, const QString& year) {
    // One consolidated invoice of the year for progressive 1, dated 10 May, with 5000 taxable and
    // 1100 VAT. These are the same amounts a default ResidentRow carries.
    execute("INSERT INTO ELRESFATT (ANNO,TIPO,PROGRESSIVO,DATA,CODICEFISCALE,PARTITAIVA,IMPORTO,IMPOSTA,"
            "PAGAMENTO,NFATTURA) VALUES (?,'1','1',?,?,?,5000,1100,1,'FT1')",
            {year, QDate(year.toInt(), 5, 10), orNull(cf), orNull(pi)});
}

void PolyvalentFixture::consolidatedForeign(const QString& piEstera, const QString& year) {
    execute("INSERT INTO ELESTFATT_BL (ANNO,TIPO,PROGRESSIVO,DATA,PARTITAIVAESTERA,IMPORTO,IMPOSTA,PAGAMENTO,"
            "NFATTURA) VALUES (?,'1','1',?,?,5000,0,1,'FT1')",
            {year, QDate(year.toInt(), 5, 10), piEstera});
}

void PolyvalentFixture::speinfoResident(const ResidentRow& row) {
    // Any side other than "C" fills the supplier columns.
    const bool customer = row.side == "C";
    speinfo({{customer ? "PICLIENTE" : "PIFORNITORE", orNull(row.pi)},
             {customer ? "CFCLIENTE" : "CFFORNITORE", orNull(row.cf)},
             {"TIPODOC", "F"},
             {"FTONC", orNull(row.ftonc)},
             {"IMPONIBILEDOCUMENTO", QVariant::fromValue(row.taxable)},
             {"IMPOSTA", QVariant::fromValue(row.vat)},
             {"NONRESIDENTE_BL", "0"},
             {"DATAREGISTRAZIONE", row.date}});
}

void PolyvalentFixture::speinfoForeign(const QString& piEstera, const QString& ftonc,
                                       const text::Decimal& taxable, const text::Decimal& vat,
                                       const QDate& date) {
    // NONRESIDENTE_BL "1" marks the row as foreign, unlike the "0" of speinfoResident. The
    // counterpart is identified only by PIESTERA.
    speinfo({{"PIESTERA", piEstera},
             {"TIPODOC", "F"},
             {"FTONC", orNull(ftonc)},
             {"IMPONIBILEDOCUMENTO", QVariant::fromValue(taxable)},
             {"IMPOSTA", QVariant::fromValue(vat)},
             {"NONRESIDENTE_BL", "1"},
             {"DATAREGISTRAZIONE", date}});
}

void PolyvalentFixture::declaredCustomer(const QString& pi, const QString& cf) {
    // Both calls use their defaults: year 2024, and a customer invoice of 5000.00 taxable and
    // 1100.00 VAT dated 10 May 2024. So the SPEINFO row falls within the year it was consolidated
    // for.
    consolidatedResident(pi, cf);
    speinfoResident({"C", pi, cf});
}

EsportazioneSpesometro2013 PolyvalentFixture::exporter() {
    // The transaction is started before the settings are read from it. Because the exporter is
    // built anew on each call, settings written since the last export are seen.
    transaction->ensureStarted();
    return EsportazioneSpesometro2013(
        *transaction,
        Spesometro2013Settings::fromCompanySettings(*transaction, text::hostPath(archivePath())), ui);
}

PolyvalentOutcome PolyvalentFixture::exportYear(const QString& year, bool onlyCustomersWithVatNumber) {
    return exporter().Esporta(year, onlyCustomersWithVatNumber);
}

QString PolyvalentFixture::filePath() const {
    // A fixed name under the export folder, whatever the company codes set by a test.
    return exportFolder() + "/01234560017_NSP00.nsp";
}

bool PolyvalentFixture::fileExists() const {
    return QFile::exists(filePath());
}

QStringList PolyvalentFixture::records() const {
    QFile file(filePath());
    // A missing file yields no records, so a test can tell that nothing was written.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The last record also ends with CR LF, so the split leaves an empty trailing piece, which is
    // dropped.
    QStringList lines = text::fromCp1252(file.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList PolyvalentFixture::elements(const QString& record) {
    QStringList list;
    // Elements are 24-character slots from 0-based offset 89 (position 90) up to offset 1889,
    // which allows at most 75 slots. Each slot is an 8-character code followed by a 16-character
    // value. For example, "FA001001" followed by "01234560017" padded with blanks gives
    // "FA001001=01234560017".
    for (int offset = 89; offset + 24 <= 1889; offset += 24) {
        const QString element = record.mid(offset, 24);
        // The first blank slot ends the list, because the slots are filled from the front.
        if (element.trimmed().isEmpty())
            break;
        list << element.left(8) + "=" + element.mid(8).trimmed();
    }
    return list;
}

} // namespace brivalo::spesometro_2013::testing
