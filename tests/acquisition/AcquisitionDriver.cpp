// acquisition_driver: runs an acquisition on an archive outside any window, so that a test
// can stop the process half way or start another beside it. Prints "PROGRESS <percent>" as
// a run advances and "RESULT ..." at the end, each line flushed.
//   acquisition_driver --archive FILE --working DIR --host DIR --from dd/MM/yyyy --to dd/MM/yyyy
//                      [--batch N] [--action tutto|primanota]
//                      [--connection SERVER:FILE --password PW]  (through a server)
//                      [--user NAME]                             (the host user running it)
//                      [--pause-at PERCENT]  (prints "PAUSED" there and waits for a line on stdin)

#include "acquisition/AcquisitionEngine.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace brivalo;

namespace {

class PrintedProgress : public ui::ProgressSink {
public:
    explicit PrintedProgress(int pauseAt) : m_pauseAt(pauseAt) {}
    void setRange(qint64) override {}
    void setStatus(const QString& text) override {
        if (!text.isEmpty())
            std::printf("STATUS %s\n", qPrintable(text));
        std::fflush(stdout);
    }
    void setValue(qint64 value) override {
        std::printf("PROGRESS %lld\n", static_cast<long long>(value));
        std::fflush(stdout);
        if (m_pauseAt >= 0 && value >= m_pauseAt) {
            m_pauseAt = -1;
            std::printf("PAUSED\n");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return;
        }
    }

private:
    int m_pauseAt;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption archive("archive", "", "FILE"), working("working", "", "DIR"),
        host("host", "", "DIR"), from("from", "", "DATE"), to("to", "", "DATE"),
        batch("batch", "", "N", "1000"), action("action", "", "NAME", "tutto"),
        connection("connection", "", "STRING"), password("password", "", "PW"), user("user", "", "NAME"),
        pauseAt("pause-at", "", "PERCENT", "-1");
    parser.addOptions({archive, working, host, from, to, batch, action, connection, password, user, pauseAt});
    parser.process(app);
    text::applyHostFormat();

    firebird::Attachment db;
    firebird::ConnectionParameters login;
    login.password = parser.value(password);
    db.connect(parser.isSet(connection) ? parser.value(connection) : parser.value(archive), login);
    firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
    const QString binDir = text::hostPath(parser.value(host)) + "\\";
    const acquisition::AcquisitionParameters parameters =
        acquisition::AcquisitionParameters::fromCompanySettings(
            transaction, text::hostPath(parser.value(archive)), text::hostPath(parser.value(working)) + "\\",
            binDir);
    transaction.commit();

    ui::ScriptedUserInterface ui; // answers Yes
    acquisition::AcquisitionLog log(parameters.logAcquisizioni);
    PrintedProgress progress(parser.value(pauseAt).toInt());
    environment::TechnicalLog technical(binDir);
    acquisition::AcquisitionEngine engine(transaction, parameters, ui, log, progress, &technical,
                                          {parser.value(batch).toInt(), 60000});
    engine.setUserName(parser.value(user));
    const acquisition::ActionOutcome outcome =
        parser.value(action) == "primanota"
            ? engine.AcquisisciPrimaNota(parser.value(from), parser.value(to),
                                         acquisition::JournalMode::WithChecks)
            : engine.AcquisisciTutto(parser.value(from), parser.value(to), {});
    if (outcome.journal)
        std::printf("RESULT journal acquired=%lld failed=%lld present=%lld\n", outcome.journal->acquired,
                    outcome.journal->failed, outcome.journal->alreadyPresent);
    for (const QString& text : ui.texts())
        std::printf("MESSAGE %s\n", qPrintable(QString(text).replace('\n', ' ')));
    return outcome.ran && !outcome.hasFailures() ? 0 : 1;
}
