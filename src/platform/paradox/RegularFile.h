#pragma once
// Opening a table's files for reading only when they are regular files. A FIFO or a device
// named like a table would block the open or never end a read; such a file is refused at
// once, without waiting for a writer.

#include <QFile>
#include <QString>

namespace brivalo::paradox {

/// Opens `file` (its name already set) read-only and unbuffered when it is a regular file
/// (or a link to one). Returns false with the reason in `error` otherwise.
bool openRegularFile(QFile& file, QString& error);

} // namespace brivalo::paradox
