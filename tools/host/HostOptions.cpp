#include "HostOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace brivalo::host {
namespace {

std::optional<qint32> parseInt32(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

QString HostOptions::usage() {
    return "Usage:\n"
           "  brivalo-host [--home DIR] [--library PATH] [--user N] [--slot N] [EXPORT]\n"
           "  brivalo-host [--home DIR] [--library PATH] --script FILE [--timeout S] [--define "
           "NAME=VALUE]...\n"
           "\n"
           "Without EXPORT and --script the menu of the library's windows is shown.\n"
           "  --home DIR        host program folder (user/user.fdb, Log/, Report/)\n"
           "  --library PATH    the library to load (default: libbrivalo.so beside the program,\n"
           "                    else the installation's library, else the build's)\n"
           "  --user N          user number passed to the entry point (default 1)\n"
           "  --slot N          window slot passed to the entry point (default 1)\n"
           "  --script FILE     run a script on the offscreen platform\n"
           "  --timeout S       end a script after S seconds without progress (default 60, 0 = never)\n"
           "  --define N=V      make ${N} stand for V in the script\n"
           "  --print-folder DIR  write prints there as PDF files instead of showing the preview\n"
           "                    (scripts: default HOME/Stampe)\n";
}

std::optional<HostOptions> HostOptions::parse(const QStringList& arguments, QString* error,
                                              bool* helpRequested) {
    *helpRequested = false;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "help");
    const QCommandLineOption home("home", "folder", "DIR");
    const QCommandLineOption library("library", "library", "PATH");
    const QCommandLineOption user("user", "user", "N");
    const QCommandLineOption slot("slot", "slot", "N");
    const QCommandLineOption script("script", "script", "FILE");
    const QCommandLineOption timeout("timeout", "timeout", "S");
    const QCommandLineOption define("define", "define", "NAME=VALUE");
    const QCommandLineOption printFolder("print-folder", "print folder", "DIR");
    parser.addOptions({help, home, library, user, slot, script, timeout, define, printFolder});
    parser.addPositionalArgument("EXPORT", "entry point");

    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        *helpRequested = true;
        *error = usage();
        return std::nullopt;
    }

    HostOptions options;
    if (parser.isSet(home)) {
        const QString dir = parser.value(home);
        if (!QFileInfo(dir).isDir()) {
            *error = QString("--home: %1 is not a folder").arg(dir);
            return std::nullopt;
        }
        options.home = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    }
    if (parser.isSet(printFolder))
        options.printFolder = QDir::cleanPath(QFileInfo(parser.value(printFolder)).absoluteFilePath());
    if (parser.isSet(library))
        options.libraryPath = QFileInfo(parser.value(library)).absoluteFilePath();
    for (const auto& [option, target] : {std::pair{&user, &options.user}, std::pair{&slot, &options.slot}}) {
        if (!parser.isSet(*option))
            continue;
        const auto value = parseInt32(parser.value(*option));
        if (!value) {
            *error = QString("--%1 needs a 32-bit integer").arg(option->names().first());
            return std::nullopt;
        }
        *target = *value;
    }
    if (parser.isSet(timeout)) {
        bool ok = false;
        options.timeoutSeconds = parser.value(timeout).toInt(&ok);
        if (!ok || options.timeoutSeconds < 0) {
            *error = "--timeout needs a number of seconds (0 = never)";
            return std::nullopt;
        }
    }
    static const QRegularExpression definition("^([A-Za-z_][A-Za-z0-9_]*)=(.*)$",
                                               QRegularExpression::DotMatchesEverythingOption);
    for (const QString& text : parser.values(define)) {
        const auto match = definition.match(text);
        if (!match.hasMatch()) {
            *error = QString("--define needs NAME=VALUE, got %1").arg(text);
            return std::nullopt;
        }
        options.defines.insert(match.captured(1), match.captured(2));
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        *error = "only one EXPORT may be given";
        return std::nullopt;
    }
    if (parser.isSet(script)) {
        if (!positional.isEmpty()) {
            *error = "give either --script or an EXPORT, not both";
            return std::nullopt;
        }
        options.mode = Mode::Script;
        options.scriptPath = QFileInfo(parser.value(script)).absoluteFilePath();
    } else if (!positional.isEmpty()) {
        options.mode = Mode::Direct;
        options.exportName = positional.first();
    }
    return options;
}

} // namespace brivalo::host
