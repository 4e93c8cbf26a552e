// brivalo-demo: creates a demo installation for the stand-in host.
//   brivalo-demo --output DIR [--registrations N] [--seed S] [--companies N]

#include "DemoInstallation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("brivalo-demo");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Crea un'installazione dimostrativa: cartella host, ditte, archivi e tabelle Paradox.");
    parser.addHelpOption();
    QCommandLineOption output("output", "Cartella dell'installazione (sostituita se esiste).", "DIR", "demo");
    QCommandLineOption registrations("registrations", "Registrazioni di prima nota della prima ditta.", "N",
                                     "2000");
    QCommandLineOption seed("seed", "Seme dei dati casuali.", "S", "20240131");
    QCommandLineOption companies("companies", "Numero di ditte (1-3).", "N", "2");
    parser.addOptions({output, registrations, seed, companies});
    parser.process(app);

    brivalo::demo::DemoOptions options;
    options.output = parser.value(output);
    bool ok = true;
    options.registrations = parser.value(registrations).toInt(&ok);
    if (!ok || options.registrations < 0) {
        std::fprintf(stderr, "Numero di registrazioni non valido\n");
        return 2;
    }
    options.seed = parser.value(seed).toULongLong(&ok);
    options.companies = parser.value(companies).toInt();
    QElapsedTimer timer;
    timer.start();
    try {
        auto summary = brivalo::demo::DemoInstallation::create(options, [](const QString& step) {
            std::printf("demo: %s\n", qPrintable(step));
            std::fflush(stdout);
        });
        std::printf("demo: cartella host %s\n", qPrintable(summary.hostFolder));
        for (const QString& a : summary.archives)
            std::printf("demo: archivio %s\n", qPrintable(a));
        std::printf("demo: %lld registrazioni, %lld righe di prima nota, %.1f s\n", summary.registrations,
                    summary.lines, double(timer.elapsed()) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brivalo-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
