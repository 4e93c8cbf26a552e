#include "VatCodeTables.h"

#include "archive/tables/AcquiredTables.h"
#include "archive/tables/VatCodeTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/TableEditor.h"
#include "platform/text/HostPath.h"

#include <QFile>

namespace brivalo::demo {

void prepareVatCodeTables(const QString& workingFolder, const QString& archivePath) {
    const archive::SourceTableLayout& codiva = archive::codivaSource();
    paradox::TableEditor editor =
        paradox::TableEditor::open(workingFolder + "/" + text::nativePath(codiva.folder), codiva.file);
    for (const paradox::Field& field : {archive::hostExclusionField(), archive::hostNatureField()})
        if (!editor.hasField(field.name))
            editor.addField(field);
    // The nature an office gives each zero-rate VAT code of the demo.
    for (const auto& [code, nature] : {std::pair{"E10", "N4"}, {"N8", "N3"}, {"N41", "N3"}, {"FC15", "N1"}})
        editor.updateRecord({QString(code)}, {{archive::hostNatureField().name, QString(nature)}});
    editor.commit();
    for (const QString& backup : editor.backupFiles())
        QFile::remove(backup);

    firebird::Attachment db;
    db.connect(archivePath, {});
    firebird::Transaction transaction(db);
    if (!archive::codivaHasNatureColumn(transaction))
        archive::addCodivaNatureColumn(transaction);
}

} // namespace brivalo::demo
