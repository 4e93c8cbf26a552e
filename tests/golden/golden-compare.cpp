// brivalo-golden-compare REFERENCE OUTPUT: the golden comparison for the scenario scripts.
// Exit 0 when OUTPUT equals REFERENCE byte for byte (or the reference was rewritten with
// BRIVALO_UPDATE_GOLDEN=1), 1 when they differ (the report says where), 2 on a usage error.
#include "GoldenFile.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brivalo-golden-compare REFERENCE OUTPUT\n");
        return 2;
    }
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const auto c = brivalo::golden::compareWithReference(output.readAll(), QString::fromLocal8Bit(argv[1]));
    if (!c.report.isEmpty())
        std::printf("%s\n", c.report.toLocal8Bit().constData());
    return c.matches ? 0 : 1;
}
