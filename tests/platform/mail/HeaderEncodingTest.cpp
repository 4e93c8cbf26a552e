#include "platform/mail/HeaderEncoding.h"

#include "support/QtPrinters.h"
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace brivalo::mail;

namespace {

// Decodes a header value as a mail program does: unfolds the lines and joins adjacent
// encoded words.
QString decoded(const QByteArray& value) {
    QByteArray unfolded = value;
    unfolded.replace("\r\n ", " ");
    static const QRegularExpression words(R"((=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)( (?==\?))?)");
    QString out;
    qsizetype at = 0;
    const QString text = QString::fromLatin1(unfolded);
    auto match = words.globalMatch(text);
    while (match.hasNext()) {
        const auto m = match.next();
        out += text.mid(at, m.capturedStart() - at);
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(2).toLatin1()));
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

void expectShortLines(const QByteArray& header) {
    for (const QByteArray& line : header.split('\n'))
        EXPECT_LE(line.size(), 77) << header.constData(); // 76 and the CR
}

} // namespace

TEST(HeaderEncodingTest, TextStaysAsItIsOnlyWhenShortPrintableAscii) {
    EXPECT_EQ(encodeHeaderText("Subject", "Comunicazione dati fatture"), "Comunicazione dati fatture");
    EXPECT_EQ(encodeHeaderText("Subject", "L'invio del 2017"), "L'invio del 2017");

    const QString accented = QString::fromUtf8("Comunicazione è pronta: già inviata");
    const QByteArray encoded = encodeHeaderText("Subject", accented);
    EXPECT_TRUE(encoded.startsWith("=?UTF-8?B?"));
    EXPECT_EQ(decoded(encoded), accented);

    const QString longText =
        QString::fromUtf8("Perché è già lì: ").repeated(12) + QString::fromUtf8("fine \U0001F600");
    const QByteArray folded = encodeHeaderText("Subject", longText);
    EXPECT_GT(folded.count("\r\n "), 3);
    expectShortLines("Subject: " + folded);
    EXPECT_EQ(decoded(folded), longText);

    const QString longAscii = QString("parola ").repeated(20).trimmed();
    EXPECT_EQ(decoded(encodeHeaderText("Subject", longAscii)), longAscii);
    expectShortLines("Subject: " + encodeHeaderText("Subject", longAscii));
}

TEST(HeaderEncodingTest, LineBreaksInAValueCannotStartAHeader) {
    const QByteArray value = encodeHeaderText("Subject", "Oggetto\r\nBcc: altro@prova.it");
    EXPECT_EQ(value, "Oggetto  Bcc: altro@prova.it");
    EXPECT_FALSE(encodeMailbox({"Rossi\r\nBcc: x@y.it", "a@prova.it"}).contains('\n'));
}

TEST(HeaderEncodingTest, MailboxesQuoteOrEncodeTheirNames) {
    EXPECT_EQ(encodeMailbox({"", "a@prova.it"}), "a@prova.it");
    EXPECT_EQ(encodeMailbox({"Studio Rossi", "a@prova.it"}), "\"Studio Rossi\" <a@prova.it>");
    EXPECT_EQ(encodeMailbox({"Rossi, \"Mario\"", "a@prova.it"}), "\"Rossi, \\\"Mario\\\"\" <a@prova.it>");
    const QByteArray encoded = encodeMailbox({QString::fromUtf8("Società Verdi"), "v@prova.it"});
    EXPECT_TRUE(encoded.endsWith(" <v@prova.it>"));
    EXPECT_EQ(decoded(encoded.left(encoded.indexOf(" <"))), QString::fromUtf8("Società Verdi"));
    EXPECT_EQ(encodeMailboxList({{"", "a@prova.it"}, {"B", "b@prova.it"}}),
              "a@prova.it,\r\n \"B\" <b@prova.it>");
}

TEST(HeaderEncodingTest, AttachmentNamesTravelInBothForms) {
    EXPECT_EQ(attachmentDisposition("20240101_CON_DITTA.CSV"),
              "Content-Disposition: attachment; filename=\"20240101_CON_DITTA.CSV\"");
    const QByteArray accented = attachmentDisposition(QString::fromUtf8("20240101_CON_SOCIETÀ.CSV"));
    EXPECT_TRUE(accented.contains("filename*=UTF-8''20240101_CON_SOCIET%C3%80.CSV;")) << accented.constData();
    EXPECT_TRUE(accented.contains("filename=\"=?UTF-8?B?")) << accented.constData();
}
