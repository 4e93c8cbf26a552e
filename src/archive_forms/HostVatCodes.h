#pragma once
// The host's own table of VAT codes, "CODIVA.DB" in the working folder's "INITAB\CODIVA\",
// as the VAT code window keeps it aligned with the archive, and the host's VAT types
// ("TIPIIVA.DB") it offers as the list of "Tipo Iva".
//
// Every change goes through the Paradox editor: the table is written again under temporary
// names and swapped in only when every file is ready, so a failure leaves it exactly as it
// was; a table the host holds (lock files, locks of another process) is refused before
// anything is written. Failures are paradox::ParadoxError with the Italian text and the
// technical cause.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace brivalo::archive_forms {

class HostVatCodes {
public:
    /// `workingFolder`: the host's working folder in host form (DirectoryDiLavoro).
    explicit HostVatCodes(const QString& workingFolder);

    /// The table's folder in host form, ending with a backslash.
    const QString& folder() const { return m_folder; }
    static QString tableName() { return "CODIVA.DB"; }
    /// Folder and table name, as the messages name the table.
    QString folderAndTable() const { return m_folder + tableName(); }

    /// Reads the table through (header, blocks, values). Throws ParadoxError.
    void check() const;
    /// Which of EsclComunicazIva and ClassSp2017 the table lacks. Throws ParadoxError.
    QStringList missingFields() const;
    /// Adds the missing fields and writes each nature (code, nature) into the row of its
    /// code, in one change of the table. Returns the codes the table does not have (their
    /// natures are not written; the others are). Throws ParadoxError; the table is then
    /// unchanged.
    QStringList addFields(const QList<QPair<QString, QString>>& natures);
    /// Copies an archive row of CODIVA (column -> value as read from the archive) into the
    /// host row of its code, appended when the code is missing: every host field whose name
    /// is one of the row's columns, converted to the field's type; descriptions get back the
    /// apostrophes the archive keeps as "´". Throws ParadoxError.
    void writeBack(const QString& code, const QVariantMap& archiveRow);

    /// The host's VAT types (code, description) in the table's order; nothing when the table
    /// cannot be read.
    static QList<QPair<QString, QString>> vatTypes(const QString& workingFolder);

private:
    QString m_folder;
};

} // namespace brivalo::archive_forms
