#include "ParadoxFixtures.h"

#include "platform/paradox/TableWriter.h"
#include "platform/text/Decimal.h"

#include <QDateTime>
#include <QFile>

#include <random>

namespace brivalo::paradox::testing {

QList<Field> allTypeFields() {
    return {Field::longInt("Id"),
            Field::alpha("Testo", 255),
            Field::date("Data"),
            Field::shortInt("Breve"),
            Field::longInt("Lungo"),
            Field::number("Numero"),
            Field::currency("Importo"),
            Field::logical("Flag"),
            Field::memo("Nota", 10),
            Field::blob("Dati", 4),
            Field::time("Ora"),
            Field::timestamp("Momento"),
            Field::autoIncrement("Contatore"),
            Field::bcd("Preciso", 4),
            Field::bytes("Grezzo", 6),
            {"Formattato", FieldType::FormattedMemo, 5},
            {"Immagine", FieldType::Graphic, 0},
            {"Oggetto", FieldType::Ole, 0}};
}

QList<QVariantList> allTypeRows() {
    using text::Decimal;
    auto dt = [](int y, int m, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const QString accented = QString::fromUtf8("€ à è ì ò ù é ´ l´IVA Città – “virgolette” Ž œ");
    const QString long255 = QString(254, 'x') + QString::fromUtf8("€");
    const QByteArray bigBlob = [] {
        QByteArray b;
        for (int i = 0; i < 9000; ++i)
            b.append(char(i * 7 % 256));
        return b;
    }();
    const QString mediumMemo = QString::fromUtf8("Nota di media lunghezza con accenti àèìòù ").repeated(20);
    const QString longMemo = QString::fromUtf8("Una nota lunga, oltre il blocco condiviso: € ").repeated(120);
    QVariant empty;
    return {
        // every field but the key empty; the autoincrement then gets the next number (1)
        {1, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, 1, empty, empty,
         empty, empty, empty},
        {2, long255, QDate(1, 1, 1), -32767, -2147483647, -1.5e300, -1234.56, false, QString("breve"),
         QByteArray("\x01\x00\x02", 3), QTime(0, 0, 0, 0), dt(1, 1, 1, 0, 0, 0, 0), 7,
         QVariant::fromValue(*Decimal::parse("-12345.6789")), QByteArray("\x01\x02\x03\x04\x05\x06", 6),
         QByteArray("{\\rtf1}"), QByteArray("GIF89a", 6), QByteArray("\x00\x01", 2)},
        {3, accented, QDate(9999, 12, 31), 32767, 2147483647, 0.1, 0.01, true, mediumMemo, bigBlob,
         QTime(23, 59, 59, 999), dt(9999, 12, 31, 23, 59, 59, 999), 8,
         QVariant::fromValue(*Decimal::parse("0.0001")), QByteArray("\x00\x00\x07\x00\x00\x09", 6),
         QByteArray("x").repeated(3000), bigBlob.left(100), bigBlob.left(5000)},
        {4, QString("l'IVA"), QDate(2024, 2, 29), 0, 0, 0.0, -0.5, false, longMemo, QByteArray("abcd"),
         QTime(12, 30, 0, 0), dt(2024, 2, 29, 12, 30, 15, 250), 9,
         QVariant::fromValue(*Decimal::parse("0.0000")), empty, empty, empty, empty},
        {5, QString("A"), QDate(1582, 10, 4), -1, -1, -0.001, 99999999.99, true, QString("1234567890"),
         QByteArray("12345"), QTime(0, 0, 0, 1), dt(1970, 1, 1, 0, 0, 0, 0), 10,
         QVariant::fromValue(*Decimal::parse("99999999999999.9999")),
         QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6), QByteArray("abcde"), QByteArray("123456"), empty},
    };
}

void writeAllTypesTable(const QString& folder, const QString& fileName, int blockSize) {
    TableOptions options;
    options.keyFieldCount = 1;
    options.blockSize = blockSize;
    TableWriter writer(folder, fileName, allTypeFields(), options);
    for (QVariantList row : allTypeRows()) {
        if (row[0].toInt() == 1)
            row[12] = QVariant(); // let the writer number it
        writer.append(row);
    }
    writer.finish();
}

void writeJournal(const QString& folder, int rows, unsigned seed, bool secondaryIndex, int blockSize) {
    std::mt19937 random(seed);
    TableOptions options;
    options.keyFieldCount = 1;
    options.blockSize = blockSize;
    if (secondaryIndex)
        options.secondaryIndexes = {"DataRegistrazione"};
    TableWriter writer(folder, "PNOTA.DB",
                       {Field::longInt("CodiceInterno"), Field::date("DataRegistrazione"),
                        Field::alpha("NRegistrazione", 10), Field::alpha("DescrizioneSupplementare", 30),
                        Field::currency("Importo"), Field::memo("Note", 8)},
                       options);
    RecordBuilder& r = writer.record();
    // Keys out of order and with gaps, so that the writer has to sort them.
    std::vector<int> keys;
    for (int i = 0; i < rows; ++i)
        keys.push_back(i * 3 + 1);
    std::shuffle(keys.begin(), keys.end(), random);
    for (int i = 0; i < rows; ++i) {
        r.setInt(0, keys[size_t(i)]);
        if (random() % 20 != 0)
            r.setDate(1, QDate(2023, 1, 1).addDays(int(random() % 60)));
        r.setText(2, QString::number(random() % 500));
        r.setText(3, QString::fromUtf8("Fattura n° %1 – città").arg(keys[size_t(i)]));
        r.setDouble(4, double(int(random() % 200000) - 100000) / 100.0);
        if (random() % 4 == 0)
            r.setText(5, QString("nota %1 ").arg(i).repeated(int(random() % 40)));
        writer.appendRecord();
    }
    writer.finish();
}

void writeJournalLines(const QString& folder, int registrations, unsigned seed) {
    std::mt19937 random(seed);
    TableOptions options;
    options.keyFieldCount = 2;
    options.blockSize = 1024;
    TableWriter writer(folder, "PNOTAMOV.DB",
                       {Field::longInt("CodiceRegistrazione"), Field::shortInt("NRiga"),
                        Field::alpha("Conto", 10), Field::alpha("DareAvere", 1),
                        Field::currency("Imponibile"), Field::alpha("CodiceIva", 5)},
                       options);
    for (int reg = registrations; reg >= 1; --reg) {
        const int lines = int(random() % 5);
        for (int line = 1; line <= lines; ++line)
            writer.append({reg * 3 + 1, line, QString("C%1").arg(random() % 90), line % 2 ? "D" : "A",
                           double(random() % 100000) / 100.0, random() % 3 ? QVariant("22") : QVariant()});
    }
    writer.finish();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void putWord(QByteArray& bytes, int offset, int value) {
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

int word(const QByteArray& bytes, int offset) {
    return quint8(bytes[offset]) | (quint8(bytes[offset + 1]) << 8);
}

} // namespace brivalo::paradox::testing
