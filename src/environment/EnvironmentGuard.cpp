/*
 * Runs a step and turns a firebird::Error or any other std::exception into a false return. The
 * cause is always written to the technical log. A notice, when one is given, is shown to the user,
 * and the database's explanation is appended only for Firebird errors when withCause is set.
 */
#include "environment/EnvironmentGuard.h"

#include "platform/firebird/FirebirdError.h"

namespace brivalo::environment {

bool EnvironmentGuard::attempt(const QString& context, const Notice* notice,
                               const std::function<void()>& steps) const {
    QString cause;
    QString explanation;
    bool fromDatabase = false;
    try {
        steps();
        return true;
    } catch (const firebird::Error& e) {
        cause = e.technical();
        explanation = e.userMessage();
        fromDatabase = true;
    } catch (const std::exception& e) {
        cause = QString::fromUtf8(e.what());
    }
    m_log.write(context, cause);
    if (notice)
        m_ui->message(notice->kind,
                      notice->withCause && fromDatabase ? notice->text + "\n" + explanation : notice->text);
    return false;
}

} // namespace brivalo::environment
