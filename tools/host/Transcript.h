#pragma once
// The record of what the host did, written to standard output one line at a time and
// flushed at once, so that a scenario test reading the output sees each line as it happens.
// Safe to call from the watchdog thread as well as the user-interface thread.

#include <QString>
#include <QStringList>
#include <cstdio>
#include <mutex>

namespace brivalo::host {

class Transcript {
public:
    explicit Transcript(std::FILE* stream = stdout) : m_stream(stream) {}

    /// Writes one line (a line break inside the text is written as a blank).
    void line(const QString& text);
    /// Writes a header line, then each line of the block prefixed with "<prefix>| ".
    void block(const QString& header, const QString& prefix, const QStringList& lines);

    /// A text between double quotes with \ " line breaks and tabs escaped, as the script reads it.
    static QString quoted(const QString& text);

private:
    void write(const QString& text);

    std::FILE* m_stream;
    std::mutex m_mutex;
};

} // namespace brivalo::host
