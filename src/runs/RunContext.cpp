/*
 * Forwards a failure's cause to the technical log, and does nothing without one.
 */
#include "runs/RunContext.h"

#include "environment/TechnicalLog.h"

namespace brivalo::runs {

void RunContext::technical(const QString& context, const QString& cause) const {
    if (technicalLog)
        technicalLog->write(context, cause);
}

} // namespace brivalo::runs
