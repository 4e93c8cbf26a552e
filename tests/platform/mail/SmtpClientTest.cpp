#include "platform/mail/SmtpClient.h"
#include "support/SmtpTestServer.h"
#include "support/TempDir.h"

#include "support/QtPrinters.h"
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace brivalo::mail;
using brivalo::testing::SmtpTestServer;
using brivalo::testing::TempDir;

namespace {

QByteArray allBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes.repeated(40);
}

class SmtpClientTest : public ::testing::Test {
protected:
    void start(SmtpTestServer::Options options = {}) {
        server = std::make_unique<SmtpTestServer>(options);
        if (!server->available())
            GTEST_SKIP() << server->skipReason().toStdString();
    }

    SmtpAccount account(const QString& password = QString::fromUtf8("pa'ss è")) const {
        SmtpAccount a;
        a.host = "127.0.0.1";
        a.port = server->port();
        a.userName = "mario";
        a.password = password;
        a.connectTimeout = 10;
        a.responseTimeout = 10;
        return a;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.file(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    MailMessage message() {
        MailMessage m;
        m.sender = {QString::fromUtf8("Studio Rossi & C."), "studio@prova.it"};
        m.recipients = {{"", "dest@prova.it"}, {"Altro", "altro@prova.it"}};
        m.subject = QString::fromUtf8("Spesometro dell'anno: è pronto");
        m.body = QString::fromUtf8("Buongiorno,\nin allegato i file.\r\n.\nCordiali saluti\rStudio");
        m.attachments = {{writeFile("uno.csv", "\r\nA;B;\r\n.inizio;riga;\r\n"), "CF_CON.CSV"},
                         {writeFile("due.bin", allBytes()), "DUE.BIN"}};
        return m;
    }

    /// A confirmation that records what the server had seen when it was asked.
    SmtpClient::Confirmation answer(bool yes) {
        return [this, yes] {
            ++questions;
            eventsWhenAsked = server->events();
            return yes;
        };
    }

    TempDir dir;
    std::unique_ptr<SmtpTestServer> server;
    int questions = 0;
    QList<QJsonObject> eventsWhenAsked;
};

} // namespace

TEST_F(SmtpClientTest, SendsTheMessageAfterTheLoginAndTheConfirmation) {
    start();
    const SmtpOutcome outcome = SmtpClient().send(account(), message(), answer(true));
    ASSERT_EQ(outcome.stage, SmtpOutcome::Stage::Sent) << outcome.errorText.toStdString();
    EXPECT_TRUE(outcome.errorText.isEmpty());

    // Asked once, while connected and logged in with LOGIN, before anything was sent.
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(eventsWhenAsked.size(), 2);
    EXPECT_EQ(eventsWhenAsked[1].value("mechanism").toString(), "LOGIN");
    EXPECT_EQ(eventsWhenAsked[1].value("user").toString(), "mario");
    EXPECT_TRUE(eventsWhenAsked[1].value("ok").toBool());

    ASSERT_EQ(server->messageCount(), 1);
    const QJsonObject received = server->message(1);
    EXPECT_EQ(received.value("mail_from").toString(), "studio@prova.it");
    EXPECT_EQ(received.value("rcpt_tos").toArray(), QJsonArray({"dest@prova.it", "altro@prova.it"}));
    const QJsonObject headers = received.value("headers").toObject();
    EXPECT_EQ(headers.value("From").toString(), QString::fromUtf8("\"Studio Rossi & C.\" <studio@prova.it>"));
    EXPECT_EQ(headers.value("To").toString(), "dest@prova.it, Altro <altro@prova.it>");
    EXPECT_EQ(headers.value("Subject").toString(), QString::fromUtf8("Spesometro dell'anno: è pronto"));
    EXPECT_EQ(headers.value("X-Priority").toString(), "3");
    EXPECT_FALSE(headers.value("Date").toString().isEmpty());
    EXPECT_TRUE(headers.value("Message-ID").toString().endsWith("@prova.it>"));
    EXPECT_EQ(received.value("body").toString(),
              QString::fromUtf8("Buongiorno,\r\nin allegato i file.\r\n.\r\nCordiali saluti\r\nStudio"));
    EXPECT_EQ(received.value("body_charset").toString(), "utf-8");

    const QJsonArray attachments = received.value("attachments").toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject().value("filename").toString(), "CF_CON.CSV");
    EXPECT_EQ(attachments[0].toObject().value("content_type").toString(), "text/csv");
    EXPECT_EQ(attachments[1].toObject().value("filename").toString(), "DUE.BIN");
    EXPECT_EQ(server->attachment(1, 1), QByteArray("\r\nA;B;\r\n.inizio;riga;\r\n"));
    EXPECT_EQ(server->attachment(1, 2), allBytes());
    EXPECT_TRUE(server->waitUntilAllClosed());
}

TEST_F(SmtpClientTest, ARefusedLoginSendsNothingAndAsksNothing) {
    start();
    const SmtpOutcome outcome = SmtpClient().send(account("pa´ss è"), message(), answer(true));
    EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::NotConnected);
    EXPECT_FALSE(outcome.errorText.isEmpty());
    EXPECT_FALSE(outcome.errorText.contains("pa"));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(server->messageCount(), 0);
    ASSERT_EQ(server->events("auth").size(), 1);
    EXPECT_FALSE(server->events("auth")[0].value("ok").toBool());
    EXPECT_TRUE(server->waitUntilAllClosed());
}

TEST_F(SmtpClientTest, ADeclinedConfirmationSendsNothing) {
    start();
    const SmtpOutcome outcome = SmtpClient().send(account(), message(), answer(false));
    EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::Declined);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(server->messageCount(), 0);
    EXPECT_TRUE(server->waitUntilAllClosed());
}

TEST_F(SmtpClientTest, AServerThatIsNotThereIsANotConnectedOutcome) {
    SmtpAccount a;
    a.host = "127.0.0.1";
    a.port = SmtpTestServer::unusedPort();
    a.userName = "mario";
    a.password = "x";
    int asked = 0;
    const SmtpOutcome outcome = SmtpClient().send(a, message(), [&] { return ++asked > 0; });
    EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::NotConnected);
    EXPECT_FALSE(outcome.errorText.isEmpty());
    EXPECT_EQ(asked, 0);
}

TEST_F(SmtpClientTest, WhatCannotBeSentStopsBeforeConnecting) {
    start();
    struct Case {
        const char* what;
        std::function<void(MailMessage&, SmtpAccount&)> change;
        SmtpOutcome::Stage stage;
    };
    const Case cases[] = {
        {"no recipient", [](MailMessage& m, SmtpAccount&) { m.recipients.clear(); },
         SmtpOutcome::Stage::NotSent},
        {"recipient with a line break",
         [](MailMessage& m, SmtpAccount&) {
             m.recipients = {{"", "a@prova.it\r\nDATA"}};
         },
         SmtpOutcome::Stage::NotSent},
        {"sender", [](MailMessage& m, SmtpAccount&) { m.sender.address = "studio"; },
         SmtpOutcome::Stage::NotSent},
        {"attachment gone",
         [&](MailMessage& m, SmtpAccount&) { m.attachments[1].path = dir.file("manca.csv"); },
         SmtpOutcome::Stage::NotSent},
        {"server name with a path", [](MailMessage&, SmtpAccount& a) { a.host = "127.0.0.1/x"; },
         SmtpOutcome::Stage::NotConnected},
        {"port out of range", [](MailMessage&, SmtpAccount& a) { a.port = 70000; },
         SmtpOutcome::Stage::NotConnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailMessage m = message();
        SmtpAccount a = account();
        c.change(m, a);
        const SmtpOutcome outcome = SmtpClient().send(a, m, answer(true));
        EXPECT_EQ(outcome.stage, c.stage);
        EXPECT_FALSE(outcome.errorText.isEmpty());
    }
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(server->events().isEmpty());
}

TEST_F(SmtpClientTest, StartTlsIsUsedWhenTheServerOffersIt) {
    start({.tls = SmtpTestServer::Tls::StartTls});
    SmtpAccount a = account();
    a.host = "localhost";
    a.trustedCertificates = SmtpTestServer::certificateFile();
    for (SmtpEncryption encryption :
         {SmtpEncryption::StartTlsWhenOffered, SmtpEncryption::StartTlsRequired}) {
        a.encryption = encryption;
        const SmtpOutcome outcome = SmtpClient().send(a, message(), answer(true));
        EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::Sent) << outcome.errorText.toStdString();
    }
    ASSERT_EQ(server->events("auth").size(), 2);
    for (const QJsonObject& login : server->events("auth"))
        EXPECT_TRUE(login.value("tls").toBool());
    EXPECT_EQ(server->messageCount(), 2);
}

TEST_F(SmtpClientTest, RequiredEncryptionNeverLogsInInClear) {
    start();
    SmtpAccount a = account();
    a.encryption = SmtpEncryption::StartTlsRequired;
    const SmtpOutcome outcome = SmtpClient().send(a, message(), answer(true));
    EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::NotConnected);
    EXPECT_TRUE(server->events("auth").isEmpty()) << "the password never went in clear";
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(server->waitUntilAllClosed());
}

TEST_F(SmtpClientTest, ImplicitTlsVerifiesTheServersCertificate) {
    start({.tls = SmtpTestServer::Tls::Implicit});
    SmtpAccount a = account();
    a.host = "localhost";
    a.encryption = SmtpEncryption::ImplicitTls;
    // Not trusted by the system's store: refused before the login.
    SmtpOutcome outcome = SmtpClient().send(a, message(), answer(true));
    EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::NotConnected);
    EXPECT_TRUE(server->events("auth").isEmpty());

    a.trustedCertificates = SmtpTestServer::certificateFile();
    outcome = SmtpClient().send(a, message(), answer(true));
    EXPECT_EQ(outcome.stage, SmtpOutcome::Stage::Sent) << outcome.errorText.toStdString();
    ASSERT_EQ(server->events("auth").size(), 1);
    EXPECT_TRUE(server->events("auth")[0].value("tls").toBool());
    EXPECT_EQ(server->attachment(1, 2), allBytes());
}
