#include "platform/firebird/FirebirdClient.h"

#include <QDate>
#include <ibase.h>

namespace brivalo::firebird::detail {

Firebird::IMaster* master() {
    return Firebird::fb_get_master_interface();
}
Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

Error toError(Firebird::IStatus* status) {
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, status);
    const intptr_t* errors = status->getErrors();
    // Every error code of the vector, and the numbers that follow the codes we need: the
    // holder of a conflicting row, the system's error behind an I/O failure. The vector is
    // (argument kind, value) pairs up to isc_arg_end; a counted string takes three slots.
    std::vector<long> codes;
    StatusDetails details;
    for (const intptr_t* p = errors; p && *p != isc_arg_end; p += (*p == isc_arg_cstring ? 3 : 2)) {
        switch (p[0]) {
        case isc_arg_gds:
            codes.push_back(long(p[1]));
            break;
        case isc_arg_number: // the client may also hand the number over as text
            if (!codes.empty() && codes.back() == isc_concurrent_transaction)
                details.concurrentTransaction = static_cast<long long>(p[1]);
            break;
        case isc_arg_string:
            if (!codes.empty() && codes.back() == isc_concurrent_transaction && p[1])
                details.concurrentTransaction = QByteArray(reinterpret_cast<const char*>(p[1])).toLongLong();
            break;
        case isc_arg_unix:
        case isc_arg_win32:
            details.systemError = long(p[1]);
            details.windowsSystemError = p[0] == isc_arg_win32;
            break;
        default:
            break;
        }
    }
    int sqlcode = errors ? int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(errors))) : 0;
    return Error(QString::fromUtf8(buffer), codes.empty() ? 0 : codes.front(), sqlcode, codes, details);
}

namespace {
const QDate kDayZero(1858, 11, 17);
}

int encodeDate(const QDate& date) {
    return int(kDayZero.daysTo(date));
}
QDate decodeDate(int days) {
    return kDayZero.addDays(days);
}

} // namespace brivalo::firebird::detail
