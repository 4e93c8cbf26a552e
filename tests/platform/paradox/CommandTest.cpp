// The brivalo-paradox command: the dump of a known table and the exit codes of check.

#include "ParadoxFixtures.h"

#include "platform/paradox/TableWriter.h"
#include "platform/text/Decimal.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;
using brivalo::testing::TempDir;

namespace {

struct CommandRun {
    int exitCode;
    QByteArray out, err;
};

CommandRun run(const QStringList& arguments) {
    QProcess process;
    process.start(brivalo::testing::buildPath("tools/paradox/brivalo-paradox"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void writeSample(const QString& folder) {
    TableOptions options;
    options.keyFieldCount = 1;
    TableWriter writer(folder, "PROVA.DB",
                       {Field::alpha("Codice", 6), Field::alpha("Descrizione", 40), Field::date("Data"),
                        Field::currency("Importo"), Field::logical("Attivo"), Field::time("Ora"),
                        Field::memo("Nota", 4), Field::shortInt("Quantita"), Field::bcd("Cambio", 3),
                        Field::bytes("Codici", 2)},
                       options);
    writer.append({"B2", QString::fromUtf8("Virgola, \"virgolette\" e città"), QDate(2024, 3, 5), -1234.5,
                   true, QTime(8, 30, 0), QString("a capo\r\nseconda riga"), 12,
                   QVariant::fromValue(*brivalo::text::Decimal::parse("1.234")), QByteArray("\x01\xFF", 2)});
    writer.append({"A1", QString::fromUtf8("Caffè € 0,10"), QDate(1, 1, 1), 0.1, false, QTime(23, 59, 59, 5),
                   "ok", -3});
    writer.append({"C3"});
    writer.finish();
}

} // namespace

TEST(ParadoxCommand, DumpsFieldsThenRecordsAsCsv) {
    TempDir dir;
    writeSample(dir.path());
    const CommandRun r = run({"dump", dir.file("PROVA.DB")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray expected =
        "Codice,Descrizione,Data,Importo,Attivo,Ora,Nota,Quantita,Cambio,Codici\r\n"
        "A6,A40,D,$,L,T,M4,S,#3,Y2\r\n"
        "A1,\"Caff\xC3\xA8 \xE2\x82\xAC 0,10\",0001-01-01,0.1,false,23:59:59.005,ok,-3,,\r\n"
        "B2,\"Virgola, \"\"virgolette\"\" e citt\xC3\xA0\",2024-03-05,-1234.5,true,08:30:00,\"a "
        "capo\r\nseconda riga\",12,"
        "1.234,01ff\r\n"
        "C3,,,,,,,,,\r\n";
    EXPECT_EQ(r.out, expected) << r.out.toStdString();
}

TEST(ParadoxCommand, CheckExitsNonZeroOnADamagedOrMissingTable) {
    TempDir dir;
    writeSample(dir.path());
    CommandRun good = run({"check", dir.file("PROVA.DB")});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains("PROVA.DB: tabella integra, 3 record")) << good.out.toStdString();

    QByteArray bytes = readAll(dir.file("PROVA.DB"));
    bytes.chop(10);
    writeAll(dir.file("PROVA.DB"), bytes);
    for (const char* command : {"check", "dump"}) {
        const CommandRun bad = run({command, dir.file("PROVA.DB")});
        EXPECT_EQ(bad.exitCode, 1) << command;
        EXPECT_TRUE(bad.err.startsWith("La tabella PROVA.DB \xC3\xA8 danneggiata o non leggibile\n"))
            << bad.err.toStdString();
        EXPECT_TRUE(bad.out.isEmpty()) << command;
    }

    const CommandRun missing = run({"check", dir.file("ALTRA.DB")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("non \xC3\xA8 stata trovata"));
    EXPECT_EQ(run({"check"}).exitCode, 2);
    EXPECT_EQ(run({"copia", dir.file("PROVA.DB")}).exitCode, 2);
}
