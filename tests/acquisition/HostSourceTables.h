#pragma once
// The host's Paradox source tables for acquisition tests, written with our Paradox writer
// under a working folder in the host's layouts (archive/SourceLayouts): PNOTA.DB (key
// CodiceInterno, secondary index on DataRegistrazione), PNOTAMOV.DB (key CodiceInterno,
// NRiga), CLIENTI.DB and FORNITO.DB (key Codice), and INITAB\INIPXFB. Rows are maps from
// field name to value; missing fields are empty. The internal code of a registration is
// text here ("R1"), where the host keeps a number.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace brivalo::archive {
struct SourceTableLayout;
}

namespace brivalo::acquisition::testing {

using Row = QVariantMap;

void writePnota(const QString& workingFolder, const QList<Row>& rows);
void writePnotamov(const QString& workingFolder, const QList<Row>& rows);
void writeClienti(const QString& workingFolder, const QList<Row>& rows);
void writeFornito(const QString& workingFolder, const QList<Row>& rows);
void writeInipxfb(const QString& workingFolder, const QString& cliForFB);
/// Any source table in its layout's folder.
void writeTable(const QString& workingFolder, const archive::SourceTableLayout& layout,
                const QList<Row>& rows);

/// The agenda archive of the contact product with its persons, each {CF, COGNOME, NOME}
/// (an empty text as NULL).
void writeAgenda(const QString& nativePath, const QList<QStringList>& persons);

/// A company archive with every archive table in a new database file, with or without
/// their indexes; forced writes as Firebird creates them.
void createArchive(const QString& nativePath, bool withIndexes = true);

} // namespace brivalo::acquisition::testing
