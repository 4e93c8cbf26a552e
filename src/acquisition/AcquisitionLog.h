#pragma once
// The log of the acquisitions: every line goes to the window's memo (a display sink)
// and to the text file "Log\Acquisizioni.txt" under the host folder, in Windows-1252
// with CR LF line ends. An empty line writes an empty line. The folder of the file is
// created when missing (one level); the file is appended to, so the VAT-code run can add
// to a journal run's log; restart() deletes it at the start of each journal, customer or
// supplier run. The file stays open while lines come and each line is flushed, so a run
// that is stopped keeps its lines.

#include "platform/ui/UserInterface.h"

#include <QFile>
#include <QString>
#include <functional>

namespace brivalo::acquisition {

class AcquisitionLog : public ui::LogSink {
public:
    /// `hostPath` is the file in host form (backslashes); an empty path writes no file.
    explicit AcquisitionLog(QString hostPath, ui::LogSink* display = nullptr,
                            std::function<void()> clearDisplay = {});
    ~AcquisitionLog() override;
    AcquisitionLog(const AcquisitionLog&) = delete;
    AcquisitionLog& operator=(const AcquisitionLog&) = delete;

    void line(const QString& text) override;
    /// Clears the display and deletes the file.
    void restart();
    /// Closes the file (the next line opens it again).
    void close();

    const QString& hostPath() const { return m_hostPath; }
    /// Whether the file missed a line since the last restart() (it could not be opened,
    /// written or, at the restart, the previous run's file deleted); the display still got
    /// every line. The run goes on either way: its end message says it once.
    bool writeFailed() const { return !m_failure.isEmpty(); }
    /// The first such failure, for the technical log.
    const QString& failureCause() const { return m_failure; }

private:
    bool ensureOpen();
    void failed(const QString& cause);

    QString m_hostPath;
    ui::LogSink* m_display;
    std::function<void()> m_clearDisplay;
    QFile m_file;
    QString m_failure;
};

} // namespace brivalo::acquisition
