/*
 * Checks the year text the windows take, and checks in the archive that the year has been
 * consolidated before its file or printout is read. checkConsolidatedYear runs its tests in a
 * fixed order and stops at the first one that fails, with one message to the user. It turns a
 * database error into a logged technical text and an error box, so callers only ever get true or
 * false.
 */
#include "customer_supplier_list/ListYear.h"

#include "customer_supplier_list/EcfFile.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"

#include "platform/text/HostFormat.h"
#include <QFileInfo>

#include <QRegularExpression>

namespace brivalo::customer_supplier_list {

std::optional<int> listYear(const QString& text) {
    static const QRegularExpression fourDigits("^[0-9]{4}$");
    // The pattern rejects short forms such as "24". The date test then rejects any four digits
    // that the host's date reading does not accept as 1 January of that year.
    if (!fourDigits.match(text).hasMatch() || !text::textToDate("01/01/" + text).isValid())
        return std::nullopt;
    return text.toInt();
}

bool isConsolidated(firebird::Transaction& transaction, const QString& year) {
    firebird::Statement query(transaction, "SELECT 1 FROM RDB$DATABASE WHERE\n"
                                           "EXISTS (SELECT 1 FROM ELCLIFOR WHERE ANNO=:ANNO)\n"
                                           "OR EXISTS (SELECT 1 FROM ELCFTOT WHERE ANNO=:ANNO)");
    query.bind("ANNO", year);
    // The query yields one row holding 1 when either table has the year, and no row otherwise. An
    // invalid scalar therefore means neither table has it.
    return query.scalar().isValid();
}

bool checkConsolidatedYear(firebird::Transaction& transaction, const QString& archivio, const QString& year,
                           ui::UserInterface& ui, const environment::TechnicalLog* technicalLog,
                           const QString& context) {
    if (year.isEmpty()) {
        ui.information("Si prega di impostare un anno");
        return false;
    }
    // The archive path is in host form and is converted to a native path before testing that it
    // names an existing file.
    if (archivio.isEmpty() || !QFileInfo(text::nativePath(archivio)).isFile()) {
        ui.warning("Posizione archivio impostata non valida");
        return false;
    }
    if (!listYear(year)) {
        ui.information("Si prega di impostare un anno valido");
        return false;
    }
    try {
        if (!isConsolidated(transaction, year)) {
            ui.information("L'anno impostato non è ancora stato consolidato");
            return false;
        }
        // The year needs exactly one totals row. Zero rows and two or more rows each fail with
        // their own message, e.g. a year with ELCLIFOR rows but no ELCFTOT row.
        const int totals = EcfContent::totalsRows(transaction, year);
        if (totals != 1) {
            ui.warning(QString(totals == 0 ? "I totali dell'anno non sono presenti nell'archivio"
                                           : "L'anno ha più di una riga di totali nell'archivio") +
                       ": annullare il consolidamento dell'anno e ripeterlo");
            return false;
        }
    } catch (const firebird::Error& e) {
        // The technical log is optional; the user gets the error message either way.
        if (technicalLog)
            technicalLog->write(context, e.technical());
        ui.error(e.userMessage());
        return false;
    }
    return true;
}

} // namespace brivalo::customer_supplier_list
