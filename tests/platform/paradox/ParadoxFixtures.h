#pragma once
// Tables for the Paradox tests, written by our writer into a temporary folder, and small
// helpers for the damaged-file cases.

#include "platform/paradox/Field.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

namespace brivalo::paradox::testing {

/// Every field type of the format; the first field ("Id", long) is the key.
QList<Field> allTypeFields();
/// Rows for allTypeFields(): empty values, 255-character and accented text, dates from
/// year 1 to 9999, negative and fractional money, memos inside the record, in shared and
/// in own .MB blocks. Values are in the form RecordView::value() gives back.
QList<QVariantList> allTypeRows();
/// Writes "TUTTI.DB" (keyed) with allTypeRows() into `folder`.
void writeAllTypesTable(const QString& folder, const QString& fileName = "TUTTI.DB", int blockSize = 0);

/// A journal like the host's PNOTA.DB: key CodiceInterno, a secondary index on
/// DataRegistrazione (dates with many repeats and some empty), text, money and a memo.
/// Deterministic for a seed.
void writeJournal(const QString& folder, int rows, unsigned seed, bool secondaryIndex = true,
                  int blockSize = 1024);
/// Journal lines like PNOTAMOV.DB: key (CodiceRegistrazione, NRiga).
void writeJournalLines(const QString& folder, int registrations, unsigned seed);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);
/// Little-endian 16-bit value at `offset`.
void putWord(QByteArray& bytes, int offset, int value);
int word(const QByteArray& bytes, int offset);

} // namespace brivalo::paradox::testing
