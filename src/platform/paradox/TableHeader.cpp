#include "platform/paradox/TableHeader.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/TableSchema.h"

namespace brivalo::paradox {
namespace {

using codec::le16;
using codec::le32;

constexpr int kEncryptedMarker = int(0xFF00FF00);

bool allowedFileType(FileKind kind, int type) {
    switch (kind) {
    case FileKind::Table:
        return type == 0 || type == 2;
    case FileKind::PrimaryIndex:
        return type == 1;
    case FileKind::SecondaryTable:
        return type == 3 || type == 5 || type == 6 || type == 8;
    case FileKind::SecondaryIndex:
        return type == 4 || type == 5 || type == 7;
    }
    return false;
}

bool usesLongHeader(FileKind kind, int version) {
    return isDataLike(kind) && version >= 5;
}
int fieldInfoOffset(FileKind kind, int version) {
    return usesLongHeader(kind, version) ? 0x78 : 0x58;
}
int tableNameLength(int version) {
    return version >= 12 ? 261 : 79;
}

// Reads a zero-terminated string at `pos`; false when it runs past the header.
bool readString(const QByteArray& b, int& pos, QString& out) {
    const int end = int(b.indexOf('\0', pos));
    if (end < 0)
        return false;
    codec::decodeCp1252(b.constData() + pos, end - pos, out);
    pos = end + 1;
    return true;
}

// The field names, field numbers, sort order and index name after the table name.
bool parseNames(const QByteArray& b, int pos, TableHeader& h, QString& error) {
    for (Field& f : h.fields) {
        if (!readString(b, pos, f.name) || f.name.isEmpty()) {
            error = "nomi dei campi illeggibili";
            return false;
        }
    }
    if (pos + 2 * h.fields.size() > b.size()) {
        error = "elenco dei numeri di campo oltre la fine dell'intestazione";
        return false;
    }
    for (int i = 0; i < h.fields.size(); ++i, pos += 2)
        h.fieldNumbers.append(le16(b.constData() + pos));
    if (!readString(b, pos, h.sortOrderId)) {
        error = "ordinamento oltre la fine dell'intestazione";
        return false;
    }
    if (h.kind == FileKind::SecondaryTable)
        readString(b, pos, h.indexName); // optional: older files may end here
    return true;
}

} // namespace

bool TableHeader::sortsByBytes() const {
    return sortOrder == 0 &&
           (sortOrderId.isEmpty() || sortOrderId.compare("ascii", Qt::CaseInsensitive) == 0);
}

bool isValidBlockSize(int blockSize) {
    switch (blockSize / 1024) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 16:
    case 32:
        return blockSize % 1024 == 0;
    default:
        return false;
    }
}

bool parseHeader(const QByteArray& b, qint64 fileSize, FileKind kind, TableHeader& h, QString& error) {
    const char* p = b.constData();
    h = TableHeader{};
    // The fixed fields below lie within the smallest header; every later read is checked
    // against the bytes there are.
    if (b.size() < kMinHeaderSize) {
        error = QString("intestazione di %1 byte, più corta del minimo").arg(b.size());
        return false;
    }
    h.kind = kind;
    h.recordSize = le16(p);
    h.headerSize = le16(p + 2);
    h.fileType = quint8(p[4]);
    h.blockSize = quint8(p[5]) * 1024;
    h.recordCount = qint32(le32(p + 6));
    h.fileBlocks = le16(p + 0x0C);
    h.firstBlock = le16(p + 0x0E);
    h.lastBlock = le16(p + 0x10);
    h.indexFieldNumber = quint8(p[0x15]);
    h.indexRoot = le16(p + 0x1E);
    h.indexLevels = quint8(p[0x20]);
    const int fieldCount = qint16(le16(p + 0x21));
    h.keyFieldCount = qint16(le16(p + 0x23));
    h.sortOrder = quint8(p[0x29]);
    h.version = quint8(p[0x39]);
    h.autoIncrement = qint32(le32(p + 0x49));

    auto fail = [&](const QString& reason) {
        error = reason;
        return false;
    };
    if (b.size() != h.headerSize || h.headerSize < kMinHeaderSize)
        return fail(QString("dimensione dell'intestazione %1 non valida").arg(h.headerSize));
    if (!allowedFileType(kind, h.fileType))
        return fail(QString("tipo di file %1 inatteso").arg(h.fileType));
    if (h.version < 3 || h.version > 12)
        return fail(QString("versione %1 sconosciuta").arg(h.version));
    if (!isValidBlockSize(h.blockSize))
        return fail(QString("codice di dimensione dei blocchi %1 non valido").arg(h.blockSize / 1024));
    if (fieldCount < 1 || fieldCount > 255)
        return fail(QString("numero di campi %1 non valido").arg(fieldCount));
    if (h.recordCount < 0)
        return fail(QString("numero di record %1 negativo").arg(h.recordCount));
    if (h.headerSize + qint64(h.fileBlocks) * h.blockSize > fileSize)
        return fail(QString("%1 blocchi da %2 byte oltre la fine del file (%3 byte)")
                        .arg(h.fileBlocks)
                        .arg(h.blockSize)
                        .arg(fileSize));
    if (h.firstBlock > h.fileBlocks || h.lastBlock > h.fileBlocks)
        return fail(QString("primo blocco %1 o ultimo blocco %2 oltre i %3 blocchi del file")
                        .arg(h.firstBlock)
                        .arg(h.lastBlock)
                        .arg(h.fileBlocks));

    // The field list follows the fixed part, which for the long header of data files holds
    // the encryption word at 0x5C and the code page at 0x6A: both lie before the list.
    int pos = fieldInfoOffset(kind, h.version);
    if (pos + 2 * fieldCount + 4 > h.headerSize)
        return fail(QString("elenco di %1 campi oltre la fine dell'intestazione di %2 byte")
                        .arg(fieldCount)
                        .arg(h.headerSize));
    const bool longHeader = usesLongHeader(kind, h.version);
    const qint32 encryption = qint32(le32(p + (longHeader ? 0x5C : 0x25)));
    if (encryption != 0 && !(longHeader && encryption == kEncryptedMarker))
        return fail("tabella protetta da password");
    if (longHeader)
        h.codePage = le16(p + 0x6A);
    h.fixedPart = b.left(pos);
    int recordBytes = 0;
    for (int i = 0; i < fieldCount; ++i, pos += 2) {
        const int type = quint8(p[pos]);
        if (!isKnownFieldType(type))
            return fail(QString("tipo di campo sconosciuto 0x%1 nel campo %2")
                            .arg(type, 2, 16, QChar('0'))
                            .arg(i + 1));
        Field f = fieldFromHeader(QString("Campo%1").arg(i + 1), type, quint8(p[pos + 1]));
        if (QString reason = f.problem(); !reason.isEmpty())
            return fail(reason);
        recordBytes += f.length();
        h.fields.append(f);
    }
    pos += 4; // run-time pointer to the table name
    if (isDataLike(kind))
        pos += 4 * fieldCount; // run-time pointers to the field names

    const int expectedRecordSize = isDataLike(kind) ? recordBytes : recordBytes + 6;
    if (h.recordSize != expectedRecordSize)
        return fail(QString("lunghezza del record %1 diversa dalla somma dei campi %2")
                        .arg(h.recordSize)
                        .arg(expectedRecordSize));
    if (h.recordSize + 6 > h.blockSize)
        return fail(QString("record di %1 byte più lungo di un blocco").arg(h.recordSize));

    // The table name area grew in later versions; a field list that does not read at the
    // expected place is tried at the other length before the header is refused.
    QString nameError;
    bool named = false;
    for (int length : {tableNameLength(h.version), tableNameLength(h.version >= 12 ? 0 : 12)}) {
        if (pos + length > h.headerSize)
            continue;
        TableHeader attempt = h;
        attempt.tableName =
            QString::fromLatin1(b.constData() + pos, codec::textLength(b.constData() + pos, length));
        if (isDataLike(kind) && !parseNames(b, pos + length, attempt, nameError))
            continue;
        h = attempt;
        named = true;
        break;
    }
    if (!named)
        return fail(nameError.isEmpty() ? "nome della tabella oltre la fine dell'intestazione" : nameError);
    if (!isDataLike(kind))
        for (int i = 0; i < h.fields.size(); ++i)
            h.fields[i].name = QString("Chiave%1").arg(i + 1);

    switch (kind) {
    case FileKind::Table: {
        if ((h.fileType == 0) != (h.keyFieldCount > 0))
            return fail(QString("campi chiave %1 incoerenti con il tipo di file %2")
                            .arg(h.keyFieldCount)
                            .arg(h.fileType));
        if (QString reason = TableSchema::problem(h.fields, h.keyFieldCount); !reason.isEmpty())
            return fail(reason);
        if (h.recordCount > qint64(h.fileBlocks) * h.recordsPerBlock())
            return fail(
                QString("%1 record non possono stare in %2 blocchi").arg(h.recordCount).arg(h.fileBlocks));
        break;
    }
    case FileKind::SecondaryTable:
        if (h.keyFieldCount < 1 || h.keyFieldCount >= fieldCount)
            return fail(QString("campi chiave %1 non validi per un indice secondario").arg(h.keyFieldCount));
        break;
    case FileKind::PrimaryIndex:
    case FileKind::SecondaryIndex:
        if (h.indexRoot > h.fileBlocks || h.indexLevels > 32 ||
            (h.fileBlocks > 0 && (h.indexRoot == 0 || h.indexLevels == 0)))
            return fail(
                QString("radice %1 o livelli %2 dell'indice non validi").arg(h.indexRoot).arg(h.indexLevels));
        break;
    }
    return true;
}

QByteArray buildHeader(const TableHeader& h) {
    using codec::putLe16;
    using codec::putLe32;
    const bool dataLike = isDataLike(h.kind);
    const bool longHeader = usesLongHeader(h.kind, h.version);
    const int infoOffset = fieldInfoOffset(h.kind, h.version);

    QByteArray b(infoOffset, '\0');
    std::memcpy(b.data(), h.fixedPart.constData(),
                size_t(std::min<qsizetype>(h.fixedPart.size(), infoOffset)));
    for (const Field& f : h.fields) {
        b.append(char(f.type));
        b.append(char(f.headerSize()));
    }
    b.append(4, '\0');
    if (dataLike)
        b.append(4 * h.fields.size(), '\0');
    QByteArray name = h.tableName.toLatin1().left(tableNameLength(h.version) - 1);
    b.append(name);
    b.append(tableNameLength(h.version) - name.size(), '\0');
    if (dataLike) {
        for (const Field& f : h.fields) {
            for (QChar c : f.name)
                b.append(char(codec::unicodeToCp1252(c.unicode()) < 0 ? '?'
                                                                      : codec::unicodeToCp1252(c.unicode())));
            b.append('\0');
        }
        for (int i = 0; i < h.fields.size(); ++i) {
            char n[2];
            putLe16(n, i < h.fieldNumbers.size() ? quint32(h.fieldNumbers[i]) : quint32(i + 1));
            b.append(n, 2);
        }
        b.append(h.sortOrderId.toLatin1());
        b.append('\0');
        if (h.kind == FileKind::SecondaryTable) {
            b.append(h.indexName.toLatin1());
            b.append('\0');
        }
    }
    int headerSize = std::max(h.headerSize, 2048);
    while (headerSize < b.size())
        headerSize += 2048;
    b.append(headerSize - b.size(), '\0');

    char* p = b.data();
    int recordSize = 0;
    for (const Field& f : h.fields)
        recordSize += f.length();
    putLe16(p, quint32(dataLike ? recordSize : recordSize + 6));
    putLe16(p + 2, quint32(headerSize));
    p[4] = char(h.fileType);
    p[5] = char(h.blockSize / 1024);
    putLe32(p + 6, quint32(h.recordCount));
    putLe16(p + 0x0A, quint32(h.fileBlocks));
    putLe16(p + 0x0C, quint32(h.fileBlocks));
    putLe16(p + 0x0E, quint32(h.firstBlock));
    putLe16(p + 0x10, quint32(h.lastBlock));
    p[0x14] = 0; // no rebuild required
    p[0x15] = char(h.kind == FileKind::SecondaryTable ? h.indexFieldNumber : 0);
    if (!dataLike) {
        putLe16(p + 0x1E, quint32(h.indexRoot));
        p[0x20] = char(h.indexLevels);
    }
    putLe16(p + 0x21, quint32(h.fields.size()));
    putLe16(p + 0x23, quint32(h.keyFieldCount));
    putLe32(p + 0x25, longHeader ? quint32(kEncryptedMarker) : 0);
    p[0x29] = char(h.sortOrder);
    p[0x2A] = 0;
    p[0x39] = char(h.version);
    putLe16(p + 0x3A, quint32(h.fileBlocks));
    putLe32(p + 0x49, quint32(h.autoIncrement));
    putLe16(p + 0x4D, 0); // no free blocks
    p[0x4F] = 0;
    if (longHeader) {
        putLe16(p + 0x58, quint32(0x0100 | h.version));
        putLe16(p + 0x5A, quint32(0x0100 | h.version));
        putLe32(p + 0x5C, 0);
        putLe16(p + 0x64, quint32(h.fields.size() + 1));
        putLe16(p + 0x6A, quint32(h.codePage));
    }
    return b;
}

} // namespace brivalo::paradox
