#pragma once
// The command line of brivalo-host:
//   brivalo-host [--home DIR] [--library PATH] [--user N] [--slot N] [EXPORT]
//   brivalo-host [--home DIR] [--library PATH] --script FILE [--timeout S] [--define NAME=VALUE ...]
//   [--print-folder DIR] in any mode: prints are written there as PDF files instead of previewed

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::host {

struct HostOptions {
    enum class Mode { Menu, Direct, Script };

    Mode mode = Mode::Menu;
    QString home;        // absolute host program folder, empty when not given
    QString libraryPath; // empty: the default library
    qint32 user = 1;
    qint32 slot = 1;
    QString exportName;      // Direct mode
    QString scriptPath;      // Script mode
    int timeoutSeconds = 60; // Script mode watchdog; 0 turns it off
    QMap<QString, QString> defines;
    /// Where prints go as PDF files (absolute); empty: the preview, or in script mode home + "/Stampe".
    QString printFolder;

    /// Parses the arguments (the program name first). On failure returns nothing and puts
    /// the reason into *error; "--help" gives nothing with the usage text in *error.
    static std::optional<HostOptions> parse(const QStringList& arguments, QString* error,
                                            bool* helpRequested);
    static QString usage();
};

} // namespace brivalo::host
