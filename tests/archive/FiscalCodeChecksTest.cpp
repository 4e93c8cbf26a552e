// ControllaPartitaIva and ControllaCodiceFiscale: the cases of each step and message, and a
// few hundred generated codes checked against an independent way of computing the check
// digit and character.
#include "archive/FiscalCodeChecks.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <random>

using namespace brivalo::archive;

namespace {

struct Case {
    const char* value;
    bool ok;
    const char* message;
};

const char* const kLength = "Errore: la partita iva ha lunghezza diversa da 11 caratteri";
const char* const kDigit = "Errore: c'è una cifra errata nella partita iva";
const char* const kOffice = "C'è un errore nelle ultime quattro cifre della partita iva";
const char* const kZeros = "Errore: verificare le cifre della partita iva";
const char* const kCfLength = "Errore: il codice fiscale ha lunghezza diversa da 16 caratteri";
const char* const kCfCheck = "Errore: c'è un carattere errato nel codice fiscale";
const char* const kCfAsPi = "Errore: il codice fiscale interpretato come partita iva è errato";

// Check digit of the first ten digits, written another way: the doubled digits by table.
QChar independentPartitaIvaCheckDigit(const QString& ten) {
    static const int doubled[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = ten[i].digitValue();
        sum += (i % 2 == 0) ? d : doubled[d];
    }
    return QChar('0' + (10 - sum % 10) % 10);
}

// Check character of the first fifteen characters, written another way: the odd-position
// values as the position of the letter in the list ordered by value.
QChar codiceFiscaleCheck(const QString& fifteen) {
    static const QString byOddValue = "BAKPLCQDREVOSFTGUHMINJWZYX";
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = fifteen[i];
        const QChar letter = c.isDigit() ? QChar('A' + c.digitValue()) : c;
        sum += (i % 2 == 0) ? int(byOddValue.indexOf(letter)) : letter.unicode() - 'A';
    }
    return QChar('A' + sum % 26);
}

} // namespace

TEST(ControllaPartitaIva, EveryStepHasItsMessageInOrder) {
    const Case cases[] = {
        {"", false, kLength},
        {"0123456001", false, kLength},
        {"012345600171", false, kLength},
        {"0123456001A", false, "Errore: il carattere 'A' non è corretto nella partita iva."},
        // The last offending character gives the message; the length comes first.
        {"A12345600B7", false, "Errore: il carattere 'B' non è corretto nella partita iva."},
        {"01234 60017", false, "Errore: il carattere ' ' non è corretto nella partita iva."},
        {"01234560018", false, kDigit},
        {"01234560017", true, "OK"},
        {"00000000000", false, kOffice},
        {"00000000018", false, kZeros},
        {"00000010124", true, "OK"},
        {"12345678903", false, kOffice}, // check digit right, office code 890
        {"09876541203", true, "OK"},     // office 120
        {"09876541211", true, "OK"},     // office 121
        {"09876541005", true, "OK"},     // office 100
        {"09876548885", true, "OK"},
        {"09876549990", true, "OK"},
        {"09876541013", false, kOffice}, // office 101
        {"09876541195", false, kOffice}, // office 119
        {"09876540007", false, kOffice}, // office 000
    };
    for (const Case& c : cases) {
        const FiscalCheck r = ControllaPartitaIva(QString::fromUtf8(c.value));
        EXPECT_EQ(r.ok, c.ok) << c.value;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.value;
    }
}

TEST(ControllaCodiceFiscale, FullCheckStepsAndMessages) {
    const Case cases[] = {
        {"RSSMRA85T10A562S", true, "OK"},
        {"MRTMTT91D08F205J", true, "OK"},
        {"BNCGNN80A01H501T", true, "OK"},
        {"RSSMRA85T10A562T", false, kCfCheck},
        {"RSSMRA85T10A562", false, kCfLength},
        {"RSSMRA85T10A562SS", false, kCfLength},
        {"", false, kCfLength},
        {"RSSMRa85T10A562S", false, "Errore: nel codice fiscale il carattere 'a' è errato"},
        // Lower case throughout: the last offending character of the first fifteen speaks.
        {"rssmra85t10a562s", false, "Errore: nel codice fiscale il carattere 'a' è errato"},
        {"RSSMRA85T10A56-S", false, "Errore: nel codice fiscale il carattere '-' è errato"},
        // The sixteenth character is only compared: a lower-case one is a wrong check character.
        {"RSSMRA85T10A562s", false, kCfCheck},
    };
    for (const Case& c : cases) {
        const FiscalCheck r = ControllaCodiceFiscale(QString::fromUtf8(c.value), true);
        EXPECT_EQ(r.ok, c.ok) << c.value;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.value;
    }
}

TEST(ControllaCodiceFiscale, WithoutFullCheckTheValueIsAPartitaIva) {
    EXPECT_TRUE(ControllaCodiceFiscale("01234560017", false).ok);
    EXPECT_EQ(ControllaCodiceFiscale("01234560017", false).message, "OK");
    for (const char* wrong : {"01234560018", "RSSMRA85T10A562S", "00000000000"}) {
        const FiscalCheck r = ControllaCodiceFiscale(wrong, false);
        EXPECT_FALSE(r.ok) << wrong;
        EXPECT_EQ(r.message, QString::fromUtf8(kCfAsPi)) << wrong;
    }
}

TEST(FiscalCodeChecks, GeneratedValidCodesPassAndOneChangeFails) {
    std::mt19937 random(20240501);
    const QString offices[] = {"001", "050", "100", "120", "121", "888", "999"};
    for (int n = 0; n < 400; ++n) {
        QString ten;
        ten += QChar('0' + int(random() % 10));
        for (int i = 0; i < 5; ++i)
            ten += QChar('0' + int(random() % 10));
        ten += QChar('1' + int(random() % 9)); // the first seven are never all zero
        ten += offices[random() % 7];
        const QString pi = ten + independentPartitaIvaCheckDigit(ten);
        EXPECT_TRUE(ControllaPartitaIva(pi).ok) << pi.toStdString();
        QString wrong = pi;
        wrong[10] = QChar('0' + (pi[10].digitValue() + 1 + int(random() % 9)) % 10);
        EXPECT_EQ(ControllaPartitaIva(wrong).message, QString::fromUtf8(kDigit)) << wrong.toStdString();
        // One changed digit among the first ten is always caught by the check digit.
        QString changed = pi;
        const int at = int(random() % 10);
        changed[at] = QChar('0' + (pi[at].digitValue() + 1 + int(random() % 9)) % 10);
        EXPECT_FALSE(ControllaPartitaIva(changed).ok) << changed.toStdString();

        // A codice fiscale: surname, name, year, month, day, place, check.
        QString fifteen;
        for (int i = 0; i < 6; ++i)
            fifteen += QChar('A' + int(random() % 26));
        fifteen += QString("%1").arg(random() % 100, 2, 10, QChar('0'));
        fifteen += QChar("ABCDEHLMPRST"[random() % 12]);
        fifteen += QString("%1").arg(1 + random() % 71, 2, 10, QChar('0'));
        fifteen += QChar('A' + int(random() % 26));
        fifteen += QString("%1").arg(random() % 1000, 3, 10, QChar('0'));
        const QString cf = fifteen + codiceFiscaleCheck(fifteen);
        EXPECT_TRUE(ControllaCodiceFiscale(cf, true).ok) << cf.toStdString();
        QString wrongCf = cf;
        wrongCf[15] = QChar('A' + (cf[15].unicode() - 'A' + 1 + int(random() % 25)) % 26);
        EXPECT_EQ(ControllaCodiceFiscale(wrongCf, true).message, QString::fromUtf8(kCfCheck))
            << wrongCf.toStdString();
    }
}
