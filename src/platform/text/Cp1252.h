#pragma once
// Windows-1252 <-> Unicode conversion for every outside boundary that uses the
// host's ANSI code page (Paradox fields, telematic files, logs, INI files).

#include <QByteArray>
#include <QString>

namespace brivalo::text {

/// Decodes Windows-1252 bytes. The five bytes the code page leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);

/// Encodes to Windows-1252. Characters the code page cannot hold become '?'.
QByteArray toCp1252(const QString& text);

/// True when every character of the text has a Windows-1252 byte.
bool fitsCp1252(const QString& text);

} // namespace brivalo::text
