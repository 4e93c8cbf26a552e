/*
 * Tests how MailDispatch sends the four export files by mail. The fixture writes four files with
 * distinct bytes into a temporary export folder and fills a request with their names and two
 * recipients. Each test stores account settings that point either at a local SMTP test server or
 * at an unused port, calls send, and then checks the outcome, the messages on the scripted
 * interface and what the server recorded. Together the tests pin the order of the steps: request
 * checks and recipient validation come before any connection, and login comes before the
 * confirmation. Tests that need the server skip when it cannot start.
 */
#include "spesometro_2017/MailDispatch.h"

#include "MailEnvironment.h"
#include "platform/text/HostPath.h"
#include "support/QtPrinters.h"
#include "support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::MailEnvironment;
using brivalo::testing::SmtpTestServer;
using brivalo::testing::TempDir;
using brivalo::ui::MessageKind;
namespace text = brivalo::text;

namespace {

// The password holds an apostrophe and a non-ASCII letter. The test server's login accepts it, as
// the successful send shows.
const QString kPassword = QString::fromUtf8("pa'ss è");

class MailDispatchTest : public ::testing::Test {
protected:
    // The folder is stored in host form, and the files are written through the native path of the
    // temporary directory.
    void SetUp() override {
        QDir().mkpath(exportDir.file("export"));
        request.files.folder = text::hostPath(exportDir.file("export"));
        request.files.names = {"20240110_CON_DITTA_PROVA.CSV", "20240110_CLIFOR_TRIM_1_DITTA_PROVA.CSV",
                               "20240110_FAT_TRIM_1_DITTA_PROVA.CSV",
                               "20240110_FATRIEP_TRIM_1_DITTA_PROVA.CSV"};
        // Windows-1252 text with CR LF, as the export writes it; each file its own bytes.
        contents = {QByteArray("\r\nCF1;;O;;1;X;\r\n"),
                    QByteArray("\r\n1;IT01234567890;ROSSI \xC0;\r\n2;;VERDI;\r\n"),
                    QByteArray("\r\n1;TD01;01/02/2024;12;1220.00;\r\n2;TD04;03/02/2024;13/A;-100.00;\r\n"),
                    QByteArray("\r\n1;22.00;1000.00;220.00;;\r\n").repeated(300)};
        // Names and contents are paired by kind index. The fourth content is repeated 300 times,
        // so one attachment is much larger than the others.
        for (int kind = 0; kind < ExportFileSet::kCount; ++kind)
            writeFile(request.files.names[size_t(kind)], contents[size_t(kind)]);
        // The two recipients are typed with "; ". The server sees them as two RCPT addresses and
        // as one To header joined by ", ".
        request.mailDestinazione = "dest@prova.it; altro@prova.it";
    }

    // An ASSERT failure inside this void helper returns only from the helper; the calling test
    // carries on.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(exportDir.file("export/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The server object is created even when it is unavailable, so that skipReason can still be
    // read for GTEST_SKIP.
    bool startServer() {
        server = std::make_unique<SmtpTestServer>();
        return server->available();
    }

    // save returns an empty string on success and an error text otherwise.
    void saveSettings(MailSettings settings) {
        ASSERT_EQ(MailSettingsStore(env.environment()).save(settings), "");
    }

    // The interface record is cleared first, so shown() and texts() hold only this call's
    // messages. Each call builds a new MailDispatch over the same environment.
    MailDispatch::Result send() {
        env.ui().clear();
        return MailDispatch(env.environment(), env.ui()).send(request);
    }

    MailEnvironment env;
    TempDir exportDir;
    MailDispatchRequest request;
    // The bytes of each file by kind, compared byte for byte with the attachments the server
    // received.
    std::array<QByteArray, 4> contents;
    std::unique_ptr<SmtpTestServer> server;
};

} // namespace

TEST_F(MailDispatchTest, SendsTheFourFilesAfterTheConfirmation) {
    if (!startServer())
        GTEST_SKIP() << server->skipReason().toStdString();
    saveSettings(MailEnvironment::settingsFor(server->port(), kPassword));

    const MailDispatch::Result result = send();
    EXPECT_EQ(result.outcome, MailDispatch::Outcome::Sent);
    // Exactly two messages: the confirmation and then the report that the message was sent.
    ASSERT_EQ(env.ui().shown().size(), 2u) << env.ui().texts().join(" | ").toStdString();
    EXPECT_EQ(env.ui().shown()[0].kind, MessageKind::Confirmation);
    // The confirmation quotes the recipient string exactly as typed, separators included.
    EXPECT_EQ(env.ui().shown()[0].text, "Inviare i file a dest@prova.it; altro@prova.it?");
    EXPECT_EQ(env.ui().shown()[1].kind, MessageKind::Information);
    EXPECT_EQ(env.ui().shown()[1].text, "Messaggio di posta inviato");

    ASSERT_EQ(server->messageCount(), 1);
    // One login took place, with the LOGIN mechanism.
    EXPECT_EQ(server->events("auth")[0].value("mechanism").toString(), "LOGIN");
    const QJsonObject received = server->message(1);
    EXPECT_EQ(received.value("rcpt_tos").toArray(), QJsonArray({"dest@prova.it", "altro@prova.it"}));
    const QJsonObject headers = received.value("headers").toObject();
    EXPECT_EQ(headers.value("From").toString(), "Studio Rossi <studio@prova.it>");
    EXPECT_EQ(headers.value("To").toString(), "dest@prova.it, altro@prova.it");
    EXPECT_EQ(headers.value("Subject").toString(), "Spesometro: i file dell'anno");
    EXPECT_EQ(headers.value("X-Priority").toString(), "3");
    // settingsFor writes the body with "\n", but the received body has "\r\n", so line ends are
    // converted to CR LF on sending.
    EXPECT_EQ(received.value("body").toString(),
              QString::fromUtf8("Buongiorno,\r\nin allegato i file della comunicazione.\r\nCordialità"));

    const QJsonArray attachments = received.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 4);
    for (int kind = 0; kind < ExportFileSet::kCount; ++kind) {
        EXPECT_EQ(attachments[kind].toObject().value("filename").toString(),
                  request.files.names[size_t(kind)]);
        // The server numbers attachments from 1. Each one must equal its file's bytes, including
        // CR LF and the non-ASCII byte, so the files go out unchanged.
        EXPECT_EQ(server->attachment(1, kind + 1), contents[size_t(kind)]) << kind;
    }
    // Every connection to the server is closed once sending ends.
    EXPECT_TRUE(server->waitUntilAllClosed());
}

TEST_F(MailDispatchTest, ChecksStopInTheirOrderWithTheirWarningBeforeAnyConnection) {
    if (!startServer())
        GTEST_SKIP() << server->skipReason().toStdString();
    saveSettings(MailEnvironment::settingsFor(server->port(), kPassword));
    const QString folder = request.files.folder;
    // The CF-FAT path is built with a backslash, as the warning text shows it.
    const QString fat = folder + "\\" + request.files.names[ExportFileSet::CfFat];

    struct Case {
        const char* what;
        std::function<void(MailDispatchRequest&)> change;
        QString warning;
        ExportField focus;
    };
    const Case cases[] = {
        {"no folder", [](MailDispatchRequest& r) { r.files.folder.clear(); }, "Impostare un percorso files",
         ExportField::PercorsoFiles},
        {"folder missing", [&](MailDispatchRequest& r) { r.files.folder = folder + "\\manca"; },
         "Il percorso\n\"" + folder + "\\manca\"\nnon esiste", ExportField::PercorsoFiles},
        {"CF-CON name empty, recipient empty too",
         [](MailDispatchRequest& r) {
             // The recipient is cleared too, to show that the file-name checks run before the
             // recipient check.
             r.files.names[ExportFileSet::CfCon].clear();
             r.mailDestinazione.clear();
         },
         QString::fromUtf8("Attenzione: è necessario impostare un Nome file CF-CON"),
         ExportField::NomeFileCfCon},
        {"CF-CLIFOR name empty",
         [](MailDispatchRequest& r) { r.files.names[ExportFileSet::CfCliFor].clear(); },
         QString::fromUtf8("Attenzione: è necessario impostare un Nome file CF-CLIFOR"),
         ExportField::NomeFileCfCliFor},
        {"CF-FAT missing, CF-FATRIEP name empty",
         [&](MailDispatchRequest& r) {
             // The CF-FAT file is deleted and the CF-FATRIEP name is cleared. The missing file is
             // reported first, so CF-FAT's existence is checked before CF-FATRIEP's name.
             QFile::remove(text::nativePath(fat));
             r.files.names[ExportFileSet::CfFatRiep].clear();
         },
         "Attenzione: il file \"" + fat + "\" non esiste", ExportField::NomeFileCfFat},
        {"CF-FATRIEP name leaving the folder",
         [](MailDispatchRequest& r) { r.files.names[ExportFileSet::CfFatRiep] = "..\\altro.csv"; },
         "Attenzione: il Nome file CF-FATRIEP deve essere un nome di file, senza cartelle",
         ExportField::NomeFileCfFatRiep},
        {"recipient blank", [](MailDispatchRequest& r) { r.mailDestinazione = "  "; },
         "Attenzione: manca la mail di destinazione", ExportField::MailDestinazione},
    };
    // Each case starts from this copy of the complete request.
    const MailDispatchRequest complete = request;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request = complete;
        c.change(request);
        const MailDispatch::Result result = send();
        EXPECT_EQ(result.outcome, MailDispatch::Outcome::Refused);
        EXPECT_EQ(result.focus, c.focus);
        ASSERT_EQ(env.ui().shown().size(), 1u);
        EXPECT_EQ(env.ui().shown()[0].kind, MessageKind::Warning);
        EXPECT_EQ(env.ui().shown()[0].text, c.warning);
        // The CF-FAT file is rewritten after every case, because the fifth case deletes it.
        writeFile(complete.files.names[ExportFileSet::CfFat], contents[ExportFileSet::CfFat]);
    }
    // The server recorded no events, so every refusal happened before any connection.
    EXPECT_TRUE(server->events().isEmpty());
}

// No server is started: settings missing their subject are refused before any connection. focus
// stays empty because no request box is to blame.
TEST_F(MailDispatchTest, AnIncompleteAccountIsRefused) {
    MailSettings settings = MailEnvironment::settingsFor(SmtpTestServer::unusedPort(), kPassword);
    settings.oggettoMail.clear();
    saveSettings(settings);
    const MailDispatch::Result result = send();
    EXPECT_EQ(result.outcome, MailDispatch::Outcome::Refused);
    EXPECT_FALSE(result.focus.has_value());
    EXPECT_EQ(env.ui().texts(), QStringList({QString::fromUtf8(
                                    "Attenzione: la configurazione per l'invio mail non è completa.\r"
                                    "Compilare tutti i campi presenti nella finestra Impostazioni mail")}));
}

TEST_F(MailDispatchTest, ARefusedLoginOrAMissingServerCannotConnectAndSendsNothing) {
    if (!startServer())
        GTEST_SKIP() << server->skipReason().toStdString();
    // One port where the server runs and rejects the password, and one where nothing listens. Both
    // must give NotConnected.
    const int ports[] = {server->port(), SmtpTestServer::unusedPort()};
    for (int port : ports) {
        SCOPED_TRACE(port);
        // The password as an older version stored it: with "´" for the apostrophe.
        saveSettings(MailEnvironment::settingsFor(port, QString::fromUtf8("pa´ss è")));
        const MailDispatch::Result result = send();
        EXPECT_EQ(result.outcome, MailDispatch::Outcome::NotConnected);
        // The connection is made before the confirmation is asked, so a failed connection asks
        // nothing.
        ASSERT_EQ(env.ui().shown().size(), 1u) << "no confirmation is asked";
        EXPECT_EQ(env.ui().shown()[0].kind, MessageKind::Error);
        EXPECT_TRUE(env.ui().shown()[0].text.startsWith(
            "Attenzione: Impossibile connettersi al server SMTP 127.0.0.1\r"))
            << env.ui().shown()[0].text.toStdString();
        // The fixed prefix checked above is 61 characters long, so a length over 62 means some
        // reason text follows it.
        EXPECT_GT(env.ui().shown()[0].text.size(), 62);
        // The password never appears in the error shown.
        EXPECT_FALSE(env.ui().shown()[0].text.contains("ss è"));
    }
    EXPECT_EQ(server->messageCount(), 0);
    EXPECT_TRUE(server->waitUntilAllClosed());
    // The failure is written to the technical log, again without the password.
    EXPECT_TRUE(env.technicalLog().contains("invio mail"));
    EXPECT_FALSE(env.technicalLog().contains("ss è"));
}

TEST_F(MailDispatchTest, ADeclinedConfirmationSendsNothingAfterConnecting) {
    if (!startServer())
        GTEST_SKIP() << server->skipReason().toStdString();
    saveSettings(MailEnvironment::settingsFor(server->port(), kPassword));
    env.ui().queueConfirmation(false);
    const MailDispatch::Result result = send();
    EXPECT_EQ(result.outcome, MailDispatch::Outcome::Declined);
    EXPECT_EQ(env.ui().texts(), QStringList({"Inviare i file a dest@prova.it; altro@prova.it?"}));
    // The login happened once, so connecting and logging in come before the confirmation;
    // declining then sends nothing.
    EXPECT_EQ(server->events("auth").size(), 1);
    EXPECT_EQ(server->messageCount(), 0);
    EXPECT_TRUE(server->waitUntilAllClosed());
}

TEST_F(MailDispatchTest, ARecipientThatIsNotAnAddressIsASendError) {
    if (!startServer())
        GTEST_SKIP() << server->skipReason().toStdString();
    saveSettings(MailEnvironment::settingsFor(server->port(), kPassword));
    // "pippo" is not an address. The error names it, and the server saw no events, so addresses
    // are validated before connecting.
    request.mailDestinazione = "dest@prova.it; pippo";
    const MailDispatch::Result result = send();
    EXPECT_EQ(result.outcome, MailDispatch::Outcome::NotSent);
    EXPECT_EQ(env.ui().texts(), QStringList({"Attenzione: Errore durante l'invio del messaggio di posta:\r"
                                             "indirizzo di destinazione non valido: pippo"}));
    EXPECT_TRUE(server->events().isEmpty());
}

TEST_F(MailDispatchTest, TheAttachmentsAreTheFilesOnDiskUnderTheNamesShown) {
    if (!startServer())
        GTEST_SKIP() << server->skipReason().toStdString();
    saveSettings(MailEnvironment::settingsFor(server->port(), kPassword));
    // A folder typed with its trailing backslash, and a file rewritten since the export.
    request.files.folder += "\\";
    contents[ExportFileSet::CfCliFor] = "\r\n9;NUOVO;\r\n";
    writeFile(request.files.names[ExportFileSet::CfCliFor], contents[ExportFileSet::CfCliFor]);
    ASSERT_EQ(send().outcome, MailDispatch::Outcome::Sent) << env.ui().texts().join("|").toStdString();
    // Attachment 2 is CF-CLIFOR: its bytes are the file's current content on disk.
    EXPECT_EQ(server->attachment(1, 2), contents[ExportFileSet::CfCliFor]);
    EXPECT_EQ(server->message(1).value("attachments").toArray().size(), 4);
}
