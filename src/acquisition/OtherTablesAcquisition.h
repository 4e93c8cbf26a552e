#pragma once
// The work of the window "Altre acquisizioni": the chart of accounts (PCONTI from the
// host's "PCONTI.DB") and the causali (CAUSALI from "CAUSALI.DB"), acquired whole, and
// their reset.
//
// An acquisition empties each selected table and fills it again in one transaction, so a
// second acquisition replaces the rows instead of doubling them, and a failure (a source
// table missing or damaged, a row the archive refuses) leaves both tables as they were:
// the first failure of a table stops that table, the next one is still tried so that the
// memo names every problem, and the run commits only when every selected table succeeded.
// The reset empties the selected tables, also in one transaction, after a confirmation of
// its own.

#include "runs/RunContext.h"

#include <QString>

namespace brivalo::acquisition {

struct TablesSelection {
    bool pconti = false;
    bool causali = false;
};

struct TablesResult {
    bool ran = false;       ///< false when nothing was selected or the user said No
    bool completed = false; ///< committed
    qint64 pconti = 0;      ///< rows written (when completed)
    qint64 causali = 0;
};

class OtherTablesAcquisition {
public:
    /// `context.log` is the window's memo; `workingFolder` the host's (DirectoryDiLavoro).
    OtherTablesAcquisition(const runs::RunContext& context, const QString& workingFolder,
                           ui::UserInterface& ui)
        : m_context(context), m_workingFolder(workingFolder), m_ui(ui) {}

    /// ButtonAcquisisci.
    TablesResult Acquisisci(const TablesSelection& selection);
    /// ButtonAzzera.
    TablesResult Azzera(const TablesSelection& selection);

private:
    /// The selection and the question; then the window's transaction starts again from what
    /// others committed. False: nothing to do.
    bool begin(const TablesSelection& selection, const QString& nothingSelected, const QString& question);
    void finish(const TablesResult& result, const QString& stopMessage);

    const runs::RunContext& m_context;
    QString m_workingFolder;
    ui::UserInterface& m_ui;
};

} // namespace brivalo::acquisition
