// spesometro_driver: groups or consolidates a year of an archive outside any window, so
// that a test can stop the process half way. Prints "STATUS <step>" and "PROGRESS <percent>"
// as the run advances and "RESULT ..." at the end, each line flushed; with --pause-at P it
// prints "PAUSED" and waits when the first step reaches P percent, for the test to kill it.
//   spesometro_driver --archive FILE --host DIR --anno YYYY --action gruppi|consolida [--pause-at P]

#include "acquisition/AcquisitionLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "spesometro_2011/ConsolidamentoSpesometro.h"
#include "spesometro_2011/ElaborazioneGruppi.h"
#include "spesometro_2011/GroupDialogs.h"
#include "spesometro_2011/GroupPreview.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace brivalo;

namespace {

class PrintedProgress : public ui::ProgressSink {
public:
    explicit PrintedProgress(int pauseAt) : m_pauseAt(pauseAt) {}
    void setRange(qint64) override {}
    void setStatus(const QString& text) override {
        if (!text.isEmpty()) {
            std::printf("STATUS %s\n", qPrintable(text));
            ++m_steps;
        }
        std::fflush(stdout);
    }
    void setValue(qint64 value) override {
        std::printf("PROGRESS %lld\n", static_cast<long long>(value));
        std::fflush(stdout);
        if (m_pauseAt > 0 && m_steps == 1 && value >= m_pauseAt) {
            std::printf("PAUSED\n");
            std::fflush(stdout);
            QThread::sleep(120);
        }
    }

private:
    int m_pauseAt;
    int m_steps = 0;
};

class YesDialogs : public spesometro_2011::GroupDialogs {
public:
    bool continueAfterAnomaly(const QString&, const QString&) override { return true; }
    bool previewGroup(spesometro_2011::GroupPreview&) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption archive("archive", "", "FILE"), host("host", "", "DIR"),
        year("anno", "", "YYYY"), action("action", "", "NAME"), pauseAt("pause-at", "", "P", "0");
    parser.addOptions({archive, host, year, action, pauseAt});
    parser.process(app);
    text::applyHostFormat();

    firebird::Attachment db;
    db.connect(parser.value(archive), {});
    firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
    transaction.start();
    const spesometro_2011::SpesometroSettings settings =
        spesometro_2011::SpesometroSettings::fromCompanySettings(
            transaction, text::hostPath(parser.value(archive)), text::hostPath(parser.value(host)) + "\\");

    ui::ScriptedUserInterface ui; // answers Yes
    ui::CollectingLog memo;
    PrintedProgress progress(parser.value(pauseAt).toInt());
    if (parser.value(action) == "gruppi") {
        YesDialogs dialogs;
        spesometro_2011::ElaborazioneGruppi engine(transaction, settings, ui, memo, progress, dialogs);
        const spesometro_2011::GroupOutcome outcome =
            engine.ElabGruppi(parser.value(year), spesometro_2011::ElaborazioneGruppi::kTutti, {}, {});
        std::printf("RESULT gruppi committed=%d groups=%d rows=%lld\n", outcome.committed ? 1 : 0,
                    outcome.groupsCreated, static_cast<long long>(outcome.rowsWritten));
        return outcome.committed ? 0 : 1;
    }
    acquisition::AcquisitionLog log(settings.logPath, &memo);
    spesometro_2011::ConsolidamentoSpesometro engine(transaction, settings, ui, log, memo, progress);
    const spesometro_2011::ConsolidationOutcome outcome = engine.Elabora(
        parser.value(year), spesometro_2011::ConsolidamentoSpesometro::dataFinoAlDefault(parser.value(year)));
    std::printf("RESULT consolida committed=%d residenti=%lld bl=%lld\n", outcome.committed ? 1 : 0,
                static_cast<long long>(outcome.residentRows),
                static_cast<long long>(outcome.nonResidentRows));
    return outcome.committed ? 0 : 1;
}
