// The four files of the 2017 communication written by "Esporta" from a real archive: the
// golden files of a small quarter (credit and debit notes, foreign counterparties, a
// natural person, a sole proprietorship, several rates and natures in one document, a name
// with a line break and a document number with ";"), the same bytes under the Italian
// locale, and the failures, which leave every file of the folder as it was and no
// temporary file behind.

#include "spesometro_2017/CsvCommunicationFiles.h"
#include "spesometro_2017/ExportAction.h"

#include "GoldenTest.h"
#include "LocaleScope.h"
#include "Spe2017Archive.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::RecordingViews;
using brivalo::testing::Spe2017Archive;
using brivalo::testing::TempDir;
using brivalo::testing::Values;
using brivalo::text::Decimal;
using brivalo::ui::ScriptedUserInterface;

namespace {

const std::array<QString, 4> kNames = {"CF_CON.CSV", "CF_CLIFOR.CSV", "CF_FAT.CSV", "CF_FATRIEP.CSV"};

QVariant amount(const char* text) {
    return QVariant::fromValue(*Decimal::parse(text));
}

struct Line {
    const char* number;
    const char* vatCode;
    const char* side; // "A" credit, "D" debit
    const char* taxable;
    const char* tax;
};

// A quarter of a company with every kind of document and counterparty the files treat apart.
class CommunicationArchive : public Spe2017Archive {
public:
    CommunicationArchive() {
        vatCode("22", 22);
        vatCode("10", 10);
        vatCode("4", 4);
        vatCode("N3", 0, "N3");
        vatCode("N4", 0, "N4");
        vatCode("SP22", 22);
        vatCode("1", 22);

        customer("C1", {{"RAGSOC", "ALFA COSTRUZIONI\r\nS.P.A."},
                        {"PI", "00743110157"},
                        {"CF", "00743110157"},
                        {"CAP", "20100"}});
        customer("C2", {{"RAGSOC", "ROSSI MARIO"},
                        {"PI", QVariant()},
                        {"CF", "RSSMRA85T10A562S"},
                        {"PFCOGNOME", "ROSSI"},
                        {"PFNOME", "MARIO"},
                        {"CAP", "40100"}});
        customer("C3", {{"RAGSOC", QString::fromUtf8("MÜLLER GMBH")},
                        {"PI", QVariant()},
                        {"CF", QVariant()},
                        {"PIESTERA", "DE 123.456-789_01"},
                        {"CAP", "80331"}});
        customer("C4",
                 {{"RAGSOC", "COMUNE DI PROVA"}, {"PI", "01234560017"}, {"CF", "80012345678"}, {"CAP", "00100"}});
        customer("C5", {{"RAGSOC", "VERDI LUIGI; IMPIANTI"},
                        {"PI", "02345678901"},
                        {"CF", "VRDLGU70B41F205U"},
                        {"PFCOGNOME", "VERDI"},
                        {"PFNOME", "LUIGI"},
                        {"CAP", "10100"}});
        supplier("F1", {{"RAGSOC", "FORNITORE UNO S.R.L."},
                        {"PI", "03456789012"},
                        {"CF", "03456789012"},
                        {"CAP", "50100"}});
        supplier("F2", {{"RAGSOC", "FOURNISSEUR SARL"},
                        {"PI", QVariant()},
                        {"CF", QVariant()},
                        {"PIESTERA", "FR 1234 5678 9012 34"},
                        {"CAP", "75001"}});

        // Three rates and a nature in one invoice, lines numbered 1, 2, 10.
        issued("1", {2024, 1, 10}, "C1", "1/E", {{"1", "22", "A", "100", "22"},
                                                  {"2", "10", "A", "50", "5"},
                                                  {"10", "N3", "A", "30", "0"}});
        // A credit note to a natural person, its number with ";".
        issued("2", {2024, 1, 15}, "C2", "NC 2;A", {{"1", "22", "D", "100", "22"}}, {{"CAUSALE", "NC"}});
        // A debit note to a sole proprietorship.
        issued("3", {2024, 1, 20}, "C5", "3", {{"1", "22", "A", "10", "2.20"}}, {{"CAUSALE", "NDA"}});
        // Split payment: the line of the tax the public body pays is left out.
        issued("4", {2024, 1, 31}, "C4", "4/PA", {{"1", "SP22", "A", "100", "22"}, {"2", "SP22", "D", "0", "22"}});
        // A foreign customer, not taxable, without document date.
        issued("5", {2024, 2, 5}, "C3", "5", {{"1", "N3", "A", "1000", "0"}}, {{"DATADOCUMENTO", QVariant()}});
        // A received invoice with a partial reversal.
        received("6", {2024, 2, 6}, "F1", "fe-88", {{"1", "22", "D", "200", "44"}, {"2", "22", "A", "20", "4.40"}});
        // An intra-EU purchase from a foreign supplier whose VAT number is cut.
        received("7", {2024, 2, 12}, "F2", "INV-2024-7", {{"1", "1", "D", "500", "110"}});
        // VAT codes that only contain the intra-EU code.
        received("8", {2024, 2, 20}, "F1", "8", {{"1", "10", "D", "40", "4"}, {"2", "22", "D", "10", "2.20"}});
        // A received credit note.
        received("9", {2024, 2, 28}, "F1", "9", {{"1", "22", "A", "50", "11"}}, {{"CAUSALE", "NCF"}});
        // Goods tagged in the description, with a discount line.
        issued("10", {2024, 3, 5}, "C1", "10", {{"1", "22", "A", "300", "66"}, {"2", "22", "A", "-50", "-11"}},
               {{"DESCRIZIONESUPPLEMENTARE", "Vendita merce <CEBN>"}});
        // Equal taxable on both sides: an invoice in both files.
        issued("11", {2024, 3, 15}, "C1", "11", {{"1", "22", "A", "100", "22"}, {"2", "10", "D", "100", "10"}});
        issued("13", {2024, 3, 25}, "C2", "13", {{"1", "4", "A", "80", "3.20"}});
        // Not in the communication: after the quarter, and tagged <NOSP>.
        issued("20", {2024, 4, 2}, "C1", "20", {{"1", "22", "A", "999", "219.78"}});
        issued("21", {2024, 3, 10}, "C1", "21", {{"1", "22", "A", "999", "219.78"}},
               {{"DESCRIZIONESUPPLEMENTARE", "<nosp>"}});
    }

    void issued(const QString& code, const QDate& date, const QString& customer, const QString& number,
                const std::vector<Line>& lines, const Values& values = {}) {
        document(code, date, {{"CODICECLIENTE", customer}, {"NDOCUMENTO", number}}, lines, values);
    }
    void received(const QString& code, const QDate& date, const QString& supplier, const QString& number,
                  const std::vector<Line>& lines, const Values& values = {}) {
        document(code, date,
                 {{"CODICEFORNITORE", supplier},
                  {"NDOCUMENTO", number},
                  {"TIPOREGISTROIVA", "A"},
                  {"CAUSALE", "FA"}},
                 lines, values);
    }

private:
    void document(const QString& code, const QDate& date, const Values& counterpart,
                  const std::vector<Line>& lines, const Values& values) {
        insert("PNOTA", brivalo::testing::merged(brivalo::testing::merged({{"CODICEINTERNO", code},
                                                                           {"DATAREGISTRAZIONE", date},
                                                                           {"NREGISTRAZIONE", code},
                                                                           {"CAUSALE", "FV"},
                                                                           {"TIPOREGISTROIVA", "V"},
                                                                           {"NREGISTROIVA", "1"},
                                                                           {"DATADOCUMENTO", date}},
                                                                          counterpart),
                                                 values));
        for (const Line& l : lines)
            insert("PNOTAMOV", {{"CODICEREGISTRAZIONE", code},
                                {"NRIGA", l.number},
                                {"DAREAVERE", l.side},
                                {"CODICEIVA", l.vatCode},
                                {"IMPONIBILE", amount(l.taxable)},
                                {"IMPOSTA", amount(l.tax)}});
    }
};

ExportSettings communicationSettings() {
    ExportSettings settings;
    settings.causaliNoteAddebito = {"NDA"};
    settings.codiciIvaSplitPayment = {"SP22"};
    settings.codiciIvaAcquistiIntra = {"1"};
    settings.tipoAcquistiIntra = "TD10";
    settings.ditteIndividuali = true;
    return settings;
}

const CompanyRecord kCompany{"ROSSI; BIANCHI\r\nS.R.L.", "01234567897", "01234567897"};

ExportRequest quarterRequest(const QString& folder) {
    ExportRequest r;
    r.files.folder = folder;
    r.files.names = kNames;
    r.year = "2024";
    r.mode = ExportMode::Spesometro;
    r.periodIndex = 0; // "Trim. 1"
    r.header.tipoAttivitaContribuente = "9";
    r.header.dichiaranteDiverso = true;
    r.header.cfDichiarante = "RSSMRA70A01H501S";
    r.header.codiceCarica = "1";
    r.header.tipoAttivitaDichiarante = "5";
    r.header.cfIncaricato = "VRDLGU70B41F205U";
    return r;
}

QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Everything in a folder: name and bytes (a folder as "<dir>").
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> found;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        found.insert(entry.fileName(), entry.isDir() ? QByteArray("<dir>") : bytes(entry.filePath()));
    return found;
}

class CommunicationFilesTest : public ::testing::Test {
protected:
    ExportAction::Result esporta(const ExportRequest& request) {
        ui.clear();
        views = RecordingViews();
        brivalo::firebird::Transaction& transaction = archive.transaction();
        CsvCommunicationFiles writer(transaction, ui, [] { return true; });
        return ExportAction(transaction, ui, views).Esporta(request, settings, kCompany, &writer);
    }
    QString folder() const { return brivalo::text::hostPath(dir.path()); }

    CommunicationArchive archive;
    ExportSettings settings = communicationSettings();
    TempDir dir;
    ScriptedUserInterface ui;
    RecordingViews views;
};

} // namespace

TEST_F(CommunicationFilesTest, TheFourFilesOfAQuarter) {
    const ExportAction::Result result = esporta(quarterRequest(folder()));
    ASSERT_EQ(result.outcome, ExportAction::Outcome::Exported)
        << (views.summaries.empty() ? QString() : views.summaries.back().join("\n")).toStdString();
    EXPECT_EQ(ui.texts().last(), "Esportazione effettuata");
    EXPECT_EQ(contents(dir.path()).keys(), QStringList({"CF_CLIFOR.CSV", "CF_CON.CSV", "CF_FAT.CSV", "CF_FATRIEP.CSV"}));
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(brivalo::golden::matchesGolden(bytes(dir.file(name)), "spesometro_2017/" + name));
    }
}

TEST_F(CommunicationFilesTest, TheItalianLocaleWritesTheSameBytes) {
    ASSERT_EQ(esporta(quarterRequest(folder())).outcome, ExportAction::Outcome::Exported);
    TempDir italian;
    {
        brivalo::testing::LocaleScope scope("it_IT");
        ASSERT_EQ(esporta(quarterRequest(brivalo::text::hostPath(italian.path()))).outcome,
                  ExportAction::Outcome::Exported);
    }
    for (const QString& name : kNames)
        EXPECT_EQ(bytes(italian.file(name)), bytes(dir.file(name))) << name.toStdString();
}

TEST_F(CommunicationFilesTest, TheDetailRowsOfEveryDocumentAddUpToIt) {
    ASSERT_EQ(esporta(quarterRequest(folder())).outcome, ExportAction::Outcome::Exported);
    // Document code -> amount (CF_FAT) and the sum of taxable and tax of its rows (CF_FATRIEP).
    QMap<QString, Decimal> amounts, rows;
    QMap<QString, QString> types;
    for (const QByteArray& record : bytes(dir.file(kNames[2])).split('\n').mid(1)) {
        const QList<QByteArray> f = record.split(';');
        if (f.size() < 22)
            continue;
        amounts[f[6]] = *Decimal::parse(f[15]);
        types[f[6]] = f[10];
    }
    for (const QByteArray& record : bytes(dir.file(kNames[3])).split('\n').mid(1)) {
        const QList<QByteArray> f = record.split(';');
        if (f.size() < 15)
            continue;
        rows[f[6]] += *Decimal::parse(f[8]) + *Decimal::parse(f[9]);
    }
    EXPECT_EQ(amounts.keys(), rows.keys());
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        // A reversed document (a credit note, or a debit note that turns its sides) has a
        // negative amount and positive rows.
        const Decimal expected = *it < Decimal() ? -*it : *it;
        EXPECT_EQ(rows.value(it.key()), expected) << it.key().toStdString() << " " << types[it.key()].toStdString();
    }
}

TEST_F(CommunicationFilesTest, AFileThatCannotBeCreatedLeavesEveryFileAsItWas) {
    const ExportRequest request = quarterRequest(folder());
    for (int kind = 0; kind < 4; ++kind) { // an older export under the same names
        QFile old(dir.file(kNames[size_t(kind)]));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older export " + QByteArray::number(kind));
    }
    const auto before = contents(dir.path());

    ExportRequest tooLong = request; // a name the file system refuses
    tooLong.files.names[ExportFileSet::CfFat] = QString(300, 'F') + ".CSV";
    EXPECT_EQ(esporta(tooLong).outcome, ExportAction::Outcome::Failed);
    ASSERT_EQ(ui.shown().size(), 2u) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(ui.shown()[1].kind, brivalo::ui::MessageKind::Error);
    EXPECT_TRUE(ui.texts()[1].startsWith("Errore durante la creazione (o sovrascrittura) del file \n\"" + folder()))
        << ui.texts()[1].toStdString();
    EXPECT_TRUE(ui.texts()[1].endsWith(QString::fromUtf8(ExportAction::kNotExported)));
    EXPECT_EQ(contents(dir.path()), before);
    EXPECT_TRUE(views.events.contains("hide"));

    ExportRequest twice = request; // two files under one name
    twice.files.names[ExportFileSet::CfFatRiep] = kNames[ExportFileSet::CfFat];
    EXPECT_EQ(esporta(twice).outcome, ExportAction::Outcome::Failed);
    EXPECT_TRUE(ui.texts().last().contains(QString::fromUtf8("file già presente nell'esportazione")))
        << ui.texts().last().toStdString();
    EXPECT_EQ(contents(dir.path()), before);
}

TEST_F(CommunicationFilesTest, AFileThatCannotTakeItsNameLeavesEveryFileAsItWas) {
    // The last file's name is taken by a folder: the other three are written and then
    // put back, so the folder holds the older export of the same names.
    ASSERT_EQ(esporta(quarterRequest(folder())).outcome, ExportAction::Outcome::Exported);
    QFile::remove(dir.file(kNames[3]));
    ASSERT_TRUE(QDir(dir.path()).mkdir(kNames[3]));
    archive.execute("UPDATE PNOTAMOV SET IMPONIBILE=IMPONIBILE+1");
    const auto before = contents(dir.path());

    EXPECT_EQ(esporta(quarterRequest(folder())).outcome, ExportAction::Outcome::Failed);
    EXPECT_EQ(ui.shown().back().kind, brivalo::ui::MessageKind::Error);
    EXPECT_FALSE(ui.texts().contains("Esportazione effettuata"));
    EXPECT_EQ(contents(dir.path()), before);
}

TEST_F(CommunicationFilesTest, AFailingStatementLeavesNoTemporaryFile) {
    archive.execute("DROP TABLE PNOTAMOV");
    const ExportRequest request = quarterRequest(folder());
    const RegistrationSelection selection(settings, *request.days());
    const CommunicationExport job{request.files, 2024,           31, settings, kCompany, request.header,
                                  selection};
    {
        CsvCommunicationFiles writer(archive.transaction(), ui, [] { return false; });
        writer.writeFile(ExportFileSet::CfCon, job);
        writer.writeFile(ExportFileSet::CfCliFor, job);
        EXPECT_EQ(contents(dir.path()).size(), 2); // under their temporary names
        EXPECT_THROW(writer.writeFile(ExportFileSet::CfFat, job), brivalo::firebird::Error);
    }
    EXPECT_TRUE(contents(dir.path()).isEmpty()) << contents(dir.path()).keys().join(" ").toStdString();
}

TEST_F(CommunicationFilesTest, ASubjectWithoutItsNamesIsWrittenWithAWarning) {
    // The check refuses such a subject; the file writes it all the same, and says so.
    archive.execute("UPDATE CLIENTI SET PFNOME=NULL WHERE CODICE='C5'");
    const ExportRequest request = quarterRequest(folder());
    const RegistrationSelection selection(settings, *request.days());
    const CommunicationExport job{request.files, 2024, 31, settings, kCompany, request.header, selection};
    CsvCommunicationFiles writer(archive.transaction(), ui, [] { return false; });
    writer.writeFile(ExportFileSet::CfCon, job);
    writer.writeFile(ExportFileSet::CfCliFor, job);
    writer.commit();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].kind, brivalo::ui::MessageKind::Warning);
    EXPECT_TRUE(ui.texts()[0].contains("CF: \"VRDLGU70B41F205U\"\rPI: \"02345678901\"\rPI Estera: \"\""));
    EXPECT_TRUE(bytes(dir.file(kNames[1])).contains("VRDLGU70B41F205U;;;0;VERDI;;;;;;;;;VERDI LUIGI IMPIANTI;"));
}
