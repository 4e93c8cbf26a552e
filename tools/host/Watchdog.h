#pragma once
// Guards a script run against hangs. The runner reports progress; when none comes for the
// limit, the watchdog asks the user-interface thread (through its event queue) to end the
// run. If that thread does not take the request within a grace period, because it is busy
// and processes no events, the watchdog writes the error itself and ends the process.

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

namespace brivalo::host {

class Transcript;

class Watchdog {
public:
    /// onExpired runs on the thread of context once the limit passes without progress.
    Watchdog(std::chrono::milliseconds limit, QObject* context, std::function<void()> onExpired,
             Transcript& transcript);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void progress();
    /// The run ended: no more expiry, no forced exit.
    void stop();
    /// The user-interface thread took the expiry and is ending the run.
    void acknowledge();

private:
    void watch();

    const std::chrono::milliseconds m_limit;
    QObject* m_context;
    std::function<void()> m_onExpired;
    Transcript& m_transcript;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_lastProgress;
    bool m_stopped = false;
    bool m_acknowledged = false;
    std::thread m_thread;
};

} // namespace brivalo::host
