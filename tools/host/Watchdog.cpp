#include "Watchdog.h"

#include "Transcript.h"

#include <QMetaObject>
#include <QObject>
#include <cstdlib>

namespace brivalo::host {
namespace {

// The user-interface thread takes a queued request at once unless it is busy; this long.
constexpr std::chrono::seconds graceForBusyThread{2};

} // namespace

Watchdog::Watchdog(std::chrono::milliseconds limit, QObject* context, std::function<void()> onExpired,
                   Transcript& transcript)
    : m_limit(limit), m_context(context), m_onExpired(std::move(onExpired)), m_transcript(transcript),
      m_lastProgress(std::chrono::steady_clock::now()) {
    m_thread = std::thread([this] { watch(); });
}

Watchdog::~Watchdog() {
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

void Watchdog::progress() {
    std::lock_guard lock(m_mutex);
    m_lastProgress = std::chrono::steady_clock::now();
}

void Watchdog::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
}

void Watchdog::acknowledge() {
    {
        std::lock_guard lock(m_mutex);
        m_acknowledged = true;
    }
    m_wake.notify_all();
}

void Watchdog::watch() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto deadline = m_lastProgress + m_limit;
        if (m_wake.wait_until(lock, deadline, [this] { return m_stopped; }))
            return;
        if (std::chrono::steady_clock::now() >= m_lastProgress + m_limit)
            break;
    }
    QMetaObject::invokeMethod(m_context, m_onExpired, Qt::QueuedConnection);
    if (m_wake.wait_for(lock, graceForBusyThread, [this] { return m_stopped || m_acknowledged; }))
        return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_limit).count();
    m_transcript.line(
        QString("ERROR: no progress for %1 s and the program does not respond; ending it").arg(seconds));
    std::_Exit(2);
}

} // namespace brivalo::host
