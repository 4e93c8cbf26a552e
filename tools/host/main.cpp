// brivalo-host: the stand-in for the accounting suite. It creates the application, loads the
// library at run time and calls its entry points: from a menu, directly by name, or from a
// script that drives the windows on the offscreen platform.

#include "ApplicationWindows.h"
#include "DialogMonitor.h"
#include "EntryLibrary.h"
#include "HostMenu.h"
#include "HostOptions.h"
#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "Transcript.h"
#include "WindowLauncher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace brivalo::host;

namespace {

constexpr int exitCannotStart = 1;
constexpr int exitScriptFailed = 2;

void warn(const QString& text) {
    std::fprintf(stderr, "brivalo-host: %s\n", qPrintable(text));
}

int runScript(const HostOptions& options, const QString& hostFolder, bool libraryLoaded,
              const QString& loadError, WindowLauncher& launcher, DialogMonitor& monitor,
              Transcript& transcript) {
    QFile file(options.scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        transcript.line(
            QString("ERROR: cannot read the script %1: %2").arg(options.scriptPath, file.errorString()));
        return exitScriptFailed;
    }
    QMap<QString, QString> variables = options.defines;
    if (!variables.contains("home"))
        variables.insert("home", QDir::toNativeSeparators(hostFolder));
    if (!variables.contains("script"))
        variables.insert("script", QDir::toNativeSeparators(QFileInfo(options.scriptPath).absolutePath()));
    ParsedScript script = ScriptParser(variables).parse(QString::fromUtf8(file.readAll()));
    if (!script.ok()) {
        transcript.line(QString("ERROR line %1: %2").arg(script.errorLine).arg(script.error));
        return exitScriptFailed;
    }
    if (!libraryLoaded) {
        transcript.line("ERROR: cannot load the library: " + loadError);
        return exitScriptFailed;
    }

    // Windows come and go during a script; the run ends when the script does.
    qApp->setQuitOnLastWindowClosed(false);
    ScriptRunner runner(std::move(script.steps), launcher, monitor, transcript,
                        {options.user, options.slot, options.timeoutSeconds});
    runner.start();
    QApplication::exec();
    runner.finishRun();
    return runner.exitCode();
}

int runDirect(const HostOptions& options, bool libraryLoaded, const QString& loadError,
              WindowLauncher& launcher, Transcript& transcript) {
    if (!libraryLoaded) {
        warn("cannot load the library: " + loadError);
        return exitCannotStart;
    }
    const LaunchResult launch = launcher.launch(options.exportName, options.user, options.slot);
    if (!launch.called) {
        warn(launch.error);
        return exitCannotStart;
    }
    if (launch.warning)
        warn("avviso: " + *launch.warning);
    for (const QPointer<QWidget>& window : launch.windows)
        transcript.line(QString("OPEN %1 %2")
                            .arg(DialogMonitor::nameOf(*window), Transcript::quoted(window->windowTitle())));
    if (launch.windows.isEmpty()) {
        warn(options.exportName + " showed no window");
        ApplicationWindows::deleteAll();
        return exitCannotStart;
    }
    const int code = QApplication::exec();
    ApplicationWindows::closeAll();
    ApplicationWindows::deleteAll();
    return code;
}

int runMenu(const HostOptions& options, bool libraryLoaded, const QString& libraryPath,
            const QString& loadError, WindowLauncher& launcher) {
    const QString status = libraryLoaded ? "Libreria: " + QDir::toNativeSeparators(libraryPath)
                                         : "Libreria non caricata: " + loadError;
    auto* menu = new HostMenu(libraryLoaded ? &launcher : nullptr, status, options.user, options.slot);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    const int code = QApplication::exec();
    ApplicationWindows::closeAll();
    ApplicationWindows::deleteAll();
    return code;
}

// The offscreen platform warns about size hints it cannot pass on each time a window is
// shown; that line says nothing about the run, so it is kept out of the transcript's stderr.
QtMessageHandler g_defaultHandler = nullptr;
void filterPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith("This plugin does not support"))
        return;
    if (g_defaultHandler)
        g_defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    bool helpRequested = false;
    const auto options = HostOptions::parse(arguments, &error, &helpRequested);
    if (!options) {
        if (helpRequested) {
            std::fputs(qPrintable(error), stdout);
            return 0;
        }
        warn(error);
        std::fputs(qPrintable(HostOptions::usage()), stderr);
        return exitCannotStart;
    }

    // A script runs without a display unless the caller chose a platform.
    if (options->mode == HostOptions::Mode::Script && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_defaultHandler = qInstallMessageHandler(filterPlatformNoise);
    QApplication app(argc, argv);
    QApplication::setApplicationName("brivalo-host");

    // The library finds user/user.fdb, Log/ and Report/ in the host's folder.
    const QString hostFolder = options->home.isEmpty() ? QApplication::applicationDirPath() : options->home;
    if (!options->home.isEmpty())
        app.setProperty("brivalo.hostFolder", QDir::toNativeSeparators(options->home));
    // Prints become PDF files in this folder instead of a preview nobody could close: always
    // in script mode, and whenever the folder is given.
    QString printFolder = options->printFolder;
    if (printFolder.isEmpty() && options->mode == HostOptions::Mode::Script)
        printFolder = QDir(hostFolder).absoluteFilePath("Stampe");
    if (!printFolder.isEmpty())
        app.setProperty("brivalo.printFolder", QDir::toNativeSeparators(printFolder));

    Transcript transcript;
    DialogMonitor monitor(transcript);
    EntryLibrary library;
    const QString libraryPath =
        options->libraryPath.isEmpty() ? EntryLibrary::defaultPath() : options->libraryPath;
    QString loadError;
    const bool loaded = library.load(libraryPath, &loadError);
    WindowLauncher launcher(library, monitor, hostFolder);

    switch (options->mode) {
    case HostOptions::Mode::Script:
        return runScript(*options, hostFolder, loaded, loadError, launcher, monitor, transcript);
    case HostOptions::Mode::Direct:
        return runDirect(*options, loaded, loadError, launcher, transcript);
    case HostOptions::Mode::Menu:
        break;
    }
    return runMenu(*options, loaded, libraryPath, loadError, launcher);
}
