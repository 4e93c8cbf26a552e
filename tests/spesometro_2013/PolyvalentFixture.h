#pragma once
// A company for the polyvalent file's tests: the spesometro fixture's archive with the
// settings of the communication (quadro FA, the declarant, the intermediary), and
// helpers that write the consolidated rows of a year, the SPEINFO rows of counterparts and
// read back the file as records and elements.

#include "SpesometroFixture.h"
#include "spesometro_2013/EsportazioneSpesometro2013.h"

#include <QDate>
#include <QStringList>

namespace brivalo::spesometro_2013::testing {

using spesometro_2011::testing::dec;

/// One SPEINFO row of a resident counterpart: its side ("C" customer, "F" supplier), its VAT
/// number or fiscal code, the kind of document (FTONC) and the amounts.
struct ResidentRow {
    QString side;
    QString pi;
    QString cf;
    QString ftonc = "F";
    text::Decimal taxable = text::Decimal(500000, 2);
    text::Decimal vat = text::Decimal(110000, 2);
    QDate date = QDate(2024, 5, 10);
};

class PolyvalentFixture : public spesometro_2011::testing::SpesometroFixture {
public:
    PolyvalentFixture();

    /// A row of ELRESFATT for the year (a counterpart consolidated as resident).
    void consolidatedResident(const QString& pi, const QString& cf, const QString& year = "2024");
    /// A row of ELESTFATT_BL for the year.
    void consolidatedForeign(const QString& piEstera, const QString& year = "2024");
    void speinfoResident(const ResidentRow& row);
    void speinfoForeign(const QString& piEstera, const QString& ftonc, const text::Decimal& taxable,
                        const text::Decimal& vat, const QDate& date = QDate(2024, 5, 10));
    /// A resident declared with one invoice as customer (in ELRESFATT and SPEINFO).
    void declaredCustomer(const QString& pi, const QString& cf = {});

    EsportazioneSpesometro2013 exporter();
    /// Exports the year with every question answered Yes.
    PolyvalentOutcome exportYear(const QString& year = "2024", bool onlyCustomersWithVatNumber = false);
    QString filePath() const;
    bool fileExists() const;
    /// The file's records without their CR LF.
    QStringList records() const;
    /// The elements of a record C or E, each "CODE=value" with the value's blanks trimmed.
    static QStringList elements(const QString& record);
    /// Characters `width` of a record from the 1-based `position`.
    static QString at(const QString& record, int position, int width) {
        return record.mid(position - 1, width);
    }
};

} // namespace brivalo::spesometro_2013::testing
