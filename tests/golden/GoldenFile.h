#pragma once
// Golden files: the output of a writer on a small fixture compared byte for byte with a
// reference file kept in the repository (tests/golden/references/, and the transcripts of
// tests/scenarios/). With BRIVALO_UPDATE_GOLDEN=1 in the environment the comparison first
// writes the output over the reference, so that `scripts/update-golden.sh` (or
// `BRIVALO_UPDATE_GOLDEN=1 make test`) regenerates every reference for review with git diff.
// On a mismatch the report gives the first differing offset with the bytes around it.

#include <QByteArray>
#include <QString>

namespace brivalo::golden {

/// Whether the environment asks to rewrite the references (BRIVALO_UPDATE_GOLDEN=1).
bool updatingReferences();

/// The reference `name` ("fixed-width/sample.ecf") under tests/golden/references/ in the source tree.
QString referencePath(const QString& name);

struct Comparison {
    bool matches = false;
    /// Empty when the output matches; otherwise what differs (or why the reference is unreadable).
    QString report;
};

/// Compares `actual` with the file at `referencePath`; when updating, first writes `actual`
/// there (creating its folder) and says so in the report when the bytes changed.
Comparison compareWithReference(const QByteArray& actual, const QString& referencePath);

/// Where two byte strings first differ: offset, line and column, both sizes, and the bytes
/// around the difference with control and non-ASCII bytes escaped.
QString describeDifference(const QByteArray& expected, const QByteArray& actual);

} // namespace brivalo::golden
