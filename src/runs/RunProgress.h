#pragma once
// The progress of a run's step: the rounded percentage of its units processed, reported
// once per change.

#include "platform/ui/UserInterface.h"

#include <cmath>

namespace brivalo::runs {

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

} // namespace brivalo::runs
