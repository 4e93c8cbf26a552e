#include "PolyvalentDemo.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QStringList>

namespace brivalo::demo {

void addPolyvalentSettings(const QString& archivePath) {
    firebird::Attachment archive;
    archive.connect(archivePath, {});
    firebird::Transaction transaction(archive);
    firebird::Statement insert(
        transaction, "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), ?, ?)");
    const QStringList settings = {"QuadroFA", "1", "QuadroBL", "1", "TipoComunicazione", "O"};
    for (int i = 0; i < settings.size(); i += 2) {
        insert.bind(0, settings[i]);
        insert.bind(1, settings[i + 1]);
        insert.execute();
    }
    transaction.commit();
}

} // namespace brivalo::demo
