#include "platform/mail/MailAddress.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::mail;

namespace {

struct ListCase {
    const char* typed;
    QStringList addresses;
    QStringList names;
    QStringList invalid;
};

} // namespace

TEST(MailAddressTest, ListsSplitAtCommasAndSemicolonsOutsideQuotesAndBrackets) {
    const ListCase cases[] = {
        {"dest@prova.it", {"dest@prova.it"}, {""}, {}},
        {"a@prova.it; b@prova.it,c@prova.it", {"a@prova.it", "b@prova.it", "c@prova.it"}, {"", "", ""}, {}},
        {" a@prova.it ;; ; ,", {"a@prova.it"}, {""}, {}},
        {"Studio Rossi <studio@prova.it>", {"studio@prova.it"}, {"Studio Rossi"}, {}},
        {"\"Rossi, Mario\" <m@prova.it>; b@prova.it", {"m@prova.it", "b@prova.it"}, {"Rossi, Mario", ""}, {}},
        {"\"Il \\\"Nuovo\\\" Studio\" <n@prova.it>", {"n@prova.it"}, {"Il \"Nuovo\" Studio"}, {}},
        {"a@prova.it; pippo", {"a@prova.it"}, {""}, {"pippo"}},
        {"a b@prova.it", {}, {}, {"a b@prova.it"}},
        {"a@prova.it\r\nRCPT TO:<x@altro.it>", {}, {}, {"a@prova.it\r\nRCPT TO:<x@altro.it>"}},
        {"Rossi <a@prova.it", {}, {}, {"Rossi <a@prova.it"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const AddressList list = parseAddressList(QString::fromUtf8(c.typed));
        QStringList addresses, names;
        for (const MailAddress& a : list.addresses) {
            addresses << a.address;
            names << a.displayName;
        }
        EXPECT_EQ(addresses, c.addresses);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(list.invalid, c.invalid);
    }
}

TEST(MailAddressTest, AnAddressMustBeUsableInTheEnvelope) {
    const std::pair<const char*, bool> cases[] = {
        {"mario.rossi+spesometro@studio-rossi.it", true},
        {"mario@localhost", true},
        {"perù@studio.it", true},
        {"", false},
        {"@studio.it", false},
        {"mario@", false},
        {"mario@.it", false},
        {"mario@studio..it", false},
        {"mario@studio.it.", false},
        {"ma rio@studio.it", false},
        {"mario@@studio.it", false},
        {"<mario@studio.it>", false},
        {"mario@studio.it\n", false},
        {"mario;x@studio.it", false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(isValidAddress(QString::fromUtf8(address)), valid) << address;
}
