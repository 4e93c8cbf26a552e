/*
 * Builds the rows of a grid print by running the parameter block's SQL on the archive of the given
 * user. An environment bound to the active window is set to the user number and checked for a user
 * name. It then reads the user's "Archivio" parameter and connects to that archive. The statement
 * runs in a transaction of its own, and each result row becomes a list of display texts under the
 * column names.
 */
#include "GridRows.h"

#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/QtUserInterface.h"

#include <QApplication>
#include <stdexcept>

namespace brivalo::print::module {

ReportData readGridRows(int user, const ParameterBlock& block) {
    ui::QtUserInterface ui(QApplication::activeWindow());
    environment::TTabXForm environment(environment::HostSettings::fromApplication(), ui);
    environment.SetUserPerNum(user);
    if (environment.GetNomeUser().isEmpty())
        throw std::runtime_error(QString("utente %1 sconosciuto").arg(user).toStdString());
    const QString archive = environment.CaricaParametro("Archivio");
    if (archive.isEmpty())
        throw std::runtime_error(
            QString("l'archivio dell'utente %1 non è impostato nei parametri").arg(user).toStdString());
    environment.IBDatabase1().disconnect();
    if (!environment.ConnettiDatabase0(archive))
        throw std::runtime_error(("impossibile aprire l'archivio " + archive).toStdString());

    // A Firebird snapshot (concurrency) transaction that is read-only and fails at once on a lock
    // conflict instead of waiting.
    firebird::Transaction transaction(environment.IBDatabase1(),
                                      firebird::TransactionParameters::fromNames(
                                          {"isc_tpb_concurrency", "isc_tpb_nowait", "isc_tpb_read"}));
    firebird::Statement statement(transaction, block.sql);
    // Binds only as many values as both sides have: extra values are ignored, and markers beyond
    // the values get no bind call.
    for (int i = 0; i < block.sqlParameters.size() && i < statement.parameterCount(); ++i)
        statement.bind(i, block.sqlParameters[i]);
    statement.execute();
    ReportData data;
    for (const firebird::ColumnInfo& column : statement.columns())
        data.fields << column.name;
    while (statement.next()) {
        QStringList row;
        for (int c = 0; c < statement.columnCount(); ++c) {
            const QVariant value = statement.value(c);
            // Byte-array values print as the text "(BLOB)"; all other values use the host's value
            // formatting.
            row << (value.typeId() == QMetaType::QByteArray ? QString("(BLOB)") : text::valueToText(value));
        }
        data.rows.push_back(row);
    }
    // The cursor is closed before the commit.
    statement.closeCursor();
    transaction.commit();
    return data;
}

} // namespace brivalo::print::module
