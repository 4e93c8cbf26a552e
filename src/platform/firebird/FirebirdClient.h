#pragma once
// Access to the Firebird client library's master interface and the conversion of its
// exceptions into our Error. Internal to the database layer.

#include "platform/firebird/FirebirdError.h"

#include <QDate>
#include <firebird/Interface.h>

namespace brivalo::firebird::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

/// Status wrapper that throws Firebird::FbException on error.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
};

/// Our Error from a failed status.
Error toError(Firebird::IStatus* status);

/// Runs a client call, turning the client's exception into Error.
template <typename F> auto call(F&& f) -> decltype(f(std::declval<Status&>())) {
    Status status;
    try {
        return f(status);
    } catch (const Firebird::FbException& e) {
        throw toError(e.getStatus());
    }
}

/// Days between 17 November 1858 (Firebird's day 0) and a date, and back.
int encodeDate(const QDate& date);
QDate decodeDate(int days);

} // namespace brivalo::firebird::detail
