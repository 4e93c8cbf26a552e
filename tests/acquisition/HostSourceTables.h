#pragma once
// The host's Paradox source tables for acquisition tests and benchmarks, written with our
// Paradox writer under a working folder: PNOTA.DB (key CodiceInterno, secondary index on
// DataRegistrazione), PNOTAMOV.DB (key CodiceRegistrazione, NRiga), CLIENTI.DB and
// FORNITO.DB (key Codice) with every field the acquisition reads, and INITAB\INIPXFB.
// Rows are maps from field name to value; missing fields are empty. Codes are alpha,
// dates are dates, amounts are money or numbers, line numbers are short integers.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace brivalo::acquisition::testing {

using Row = QVariantMap;

void writePnota(const QString& workingFolder, const QList<Row>& rows);
void writePnotamov(const QString& workingFolder, const QList<Row>& rows);
void writeClienti(const QString& workingFolder, const QList<Row>& rows);
void writeFornito(const QString& workingFolder, const QList<Row>& rows);
void writeInipxfb(const QString& workingFolder, const QString& cliForFB);

/// The archive tables PNOTA, PNOTAMOV, CLIENTI, FORNITO, CODIVA, PCONTI, CAUSALI in a new
/// database file, with or without their indexes; forced writes as Firebird creates them.
void createArchive(const QString& nativePath, bool withIndexes = true);

} // namespace brivalo::acquisition::testing
