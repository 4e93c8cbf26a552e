#pragma once
// How a run commits and how it speaks when it stops.

#include <QString>

namespace brivalo::runs {

enum class CommitMode {
    /// Long acquisitions: commits whenever a batch of units is full (CommitPolicy) and at
    /// the end. A run that stops keeps the committed batches and commits the pending one,
    /// unless the transaction may hold part of a unit: then the pending batch is rolled back.
    InBatches,
    /// Consolidations and cancellations: one transaction, committed once at the end; a run
    /// that stops rolls all of it back, so it leaves nothing.
    OnceAtEnd,
    /// Exports: nothing is written to the archive; a run that stops leaves the transaction
    /// as it is (the files it was writing are the writer's to discard).
    ReadOnly,
};

struct RunPlan {
    /// Names the run in the technical log and to the run guard ("acquisizione prima nota").
    QString name;
    CommitMode commits = CommitMode::InBatches;
    /// The log line of a stop, followed by the reason ("Acquisizione interrotta: "); empty
    /// writes no line (the run logs its failures itself).
    QString stopLine = {};
    /// The user's text of a failure nobody foresaw.
    QString internalError = "Errore interno";
};

} // namespace brivalo::runs
