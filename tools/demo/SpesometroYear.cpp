#include "SpesometroYear.h"

#include "ArchiveBooks.h"
#include "CompanyBooks.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <stdexcept>

namespace brivalo::demo {

void addSpesometroYear(const QString& archivePath, const QString& exportFolder,
                       const SpesometroYearOptions& options) {
    if (!QDir().mkpath(exportFolder))
        throw std::runtime_error(("Impossibile creare la cartella " + exportFolder).toStdString());
    firebird::Attachment archive;
    archive.connect(archivePath, {});

    BooksOptions books;
    books.seed = options.seed;
    books.registrations = options.registrations;
    books.firstYear = options.year;
    books.years = 1;
    CompanyBooks year(books);
    writeArchiveBooks(archive, year, {"S", true});

    firebird::Transaction transaction(archive);
    firebird::Statement update(transaction, "UPDATE TABX SET TESTO=? WHERE NOME=?");
    const QStringList settings = {
        "AggregaGruppi",         "1",
        "AnnoSpesometroDefault", QString::number(options.year),
        "PercorsoFileECF",       text::hostPath(QDir(exportFolder).absolutePath()) + "\\"};
    for (int i = 0; i < settings.size(); i += 2) {
        update.bind(0, settings[i + 1]);
        update.bind(1, settings[i]);
        update.execute();
    }
    transaction.commit();
}

} // namespace brivalo::demo
