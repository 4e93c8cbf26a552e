#pragma once
// What every acquisition run works with: the archive transaction it writes in, the
// window's parameters, the log and progress sinks, the technical log for the causes of
// failures, and how often it commits.

#include "acquisition/AcquisitionParameters.h"
#include "acquisition/BatchCommitter.h"
#include "platform/ui/UserInterface.h"

#include <QString>
#include <cmath>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::environment {
class TechnicalLog;
}

namespace brivalo::acquisition {

struct RunContext {
    firebird::Transaction& transaction;
    const AcquisitionParameters& parameters;
    ui::LogSink& log;
    ui::ProgressSink& progress;
    const environment::TechnicalLog* technicalLog = nullptr;
    CommitPolicy commitPolicy = {};

    void technical(const QString& context, const QString& cause) const;
};

/// Reports the rounded percentage of a selection processed, once per change.
class PercentProgress {
public:
    PercentProgress(ui::ProgressSink& sink, qint64 total) : m_sink(sink), m_total(total) {}
    void processed(qint64 count) {
        const int percent = m_total > 0 ? int(std::lround(100.0 * double(count) / double(m_total))) : 100;
        if (percent != m_last) {
            m_last = percent;
            m_sink.setValue(percent);
        }
    }

private:
    ui::ProgressSink& m_sink;
    qint64 m_total;
    int m_last = -1;
};

} // namespace brivalo::acquisition
