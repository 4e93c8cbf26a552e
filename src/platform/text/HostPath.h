#pragma once
// Host paths keep their Windows form inside the library ("C:\DITTE\", BinDir +
// "Log\Acquisizioni.txt"); they become native paths only here, at the file-system boundary.

#include <QString>

namespace brivalo::text {

/// The native form of a host path: backslashes become the platform separator.
QString nativePath(const QString& hostPath);
/// The native form of a database connection string written the host's way: a local path
/// becomes native, a "\\server\path" network name becomes "server:path", and the path on
/// a server with a Unix root keeps forward slashes ("server:D:\DATI\a.fdb" stays as it is).
QString nativeConnectionString(const QString& hostConnectionString);
/// The host form of a native path: separators become backslashes.
QString hostPath(const QString& nativePath);
/// A folder in host form with a trailing backslash.
QString withTrailingBackslash(const QString& folder);

} // namespace brivalo::text
