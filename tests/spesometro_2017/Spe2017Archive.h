#pragma once
// A company archive for the 2017 engine tests, in a temporary folder: every table of the
// schema, rows inserted with bound values, and the engines' transaction (concurrency, no
// wait, as the environment's), restarted on request so it sees what the test inserted.
// Also the views of the 2017 tools as a recorder.

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "spesometro_2017/ToolViews.h"
#include "support/TempDir.h"

#include <QDate>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace brivalo::testing {

/// Column values of one row; an invalid QVariant stores NULL.
using Values = QList<QPair<QString, QVariant>>;

class Spe2017Archive {
public:
    Spe2017Archive();
    ~Spe2017Archive();

    QString path() const { return m_dir.file("archivio.fdb"); }
    firebird::Attachment& database() { return m_database; }
    /// The engines' transaction, started afresh.
    firebird::Transaction& transaction();

    void insert(const QString& table, const Values& values);
    void execute(const QString& sql);
    /// Rows of a query, columns joined by "|", NULL as "<null>".
    QStringList rows(const QString& sql);

    /// A sales registration in register V1 with causale FV, customer C1 and one line with
    /// VAT code 22; `values` replace or add columns of PNOTA.
    void registration(const QString& code, const QDate& date, const Values& values = {});
    /// A journal line of a registration with a VAT code ("" for none).
    void line(const QString& registration, int number, const QString& vatCode);
    /// A customer or supplier: a company with a valid VAT number as fiscal code unless
    /// `values` say otherwise.
    void customer(const QString& code, const Values& values = {});
    void supplier(const QString& code, const Values& values = {});
    void vatCode(const QString& code, const QVariant& rate, const QVariant& nature = {});
    /// The usual world: VAT code 22 at 22%, customer C1, supplier F1.
    void basics();

private:
    TempDir m_dir;
    firebird::Attachment m_database;
    std::unique_ptr<firebird::Transaction> m_transaction;
};

/// Values with some replaced or added.
Values merged(Values base, const Values& changes);

/// The 2017 tools' windows, recorded: every event as a line ("progress <title>",
/// "step <text>", "hide", "summary", "multiple"), the last summaries, and the answer of the
/// multiple-instance window.
class RecordingViews : public spesometro2017::ToolViews {
public:
    void showProgress(const QString& title) override { events << "progress " + title; }
    void setProgressStep(const QString& step) override { events << "step " + step; }
    void hideProgress() override { events << "hide"; }
    void showSummary(const QStringList& lines) override {
        events << "summary";
        summaries.push_back(lines);
    }
    bool showMultipleInstances(const QStringList& lines, bool correctable) override {
        events << QString("multiple ") + (correctable ? "correctable" : "not correctable");
        summaries.push_back(lines);
        return correct;
    }

    QStringList events;
    std::vector<QStringList> summaries;
    bool correct = false;
};

} // namespace brivalo::testing
