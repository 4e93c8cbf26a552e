// brivalo-paradox: looks into a Paradox table with the same reader the library uses.
//   brivalo-paradox dump FILE.DB    field names, field types, then every record as CSV
//   brivalo-paradox check FILE.DB   full check of the table, its indexes and memo file
// Exit codes: 0 done, 1 the table is missing, damaged or unreadable (the Italian message
// and the technical cause go to standard error), 2 wrong usage.

#include "CsvDump.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"

#include <QFileInfo>

#include <cstdio>

using namespace brivalo::paradox;

namespace {

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = (text + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int usage() {
    print(stderr, "uso: brivalo-paradox dump FILE.DB | check FILE.DB");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return usage();
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QFileInfo file(QString::fromLocal8Bit(argv[2]));
    if (command != "dump" && command != "check")
        return usage();
    try {
        ParadoxTable table = ParadoxTable::open(file.absolutePath(), file.fileName());
        if (command == "dump") {
            CsvDump::write(table, [](const QByteArray& piece) {
                std::fwrite(piece.constData(), 1, size_t(piece.size()), stdout);
            });
        } else {
            table.check();
            print(stdout,
                  QString("%1: tabella integra, %2 record").arg(file.fileName()).arg(table.recordCount()));
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const ParadoxError& e) {
        std::fflush(stdout);
        print(stderr, e.userMessage());
        if (!e.detail().isEmpty())
            print(stderr, e.detail());
        return e.kind() == ParadoxError::Kind::InvalidRequest ? 2 : 1;
    }
}
