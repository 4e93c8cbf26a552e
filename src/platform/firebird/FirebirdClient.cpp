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
    // Collect every error code of the vector: pairs of (argument kind, value) up to isc_arg_end.
    std::vector<long> codes;
    for (const intptr_t* p = errors; p && *p != isc_arg_end; p += 2)
        if (p[0] == isc_arg_gds)
            codes.push_back(long(p[1]));
    int sqlcode = errors ? int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(errors))) : 0;
    return Error(QString::fromUtf8(buffer), codes.empty() ? 0 : codes.front(), sqlcode, codes);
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
