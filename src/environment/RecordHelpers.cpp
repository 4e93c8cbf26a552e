#include "environment/RecordHelpers.h"

#include "environment/RecordMessages.h"
#include "environment/SchemaCatalog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/print/PrintLibrary.h"

#include <QLibrary>

namespace brivalo::environment {
namespace {

using namespace records;
using Notice = EnvironmentGuard::Notice;

/// An unexpected failure of a helper: the general message, with the database's explanation.
const Notice kFailed{ui::MessageKind::Error, kOperationFailed, true};

/// A table name given by a window, checked against the database ("INTO " in front is allowed).
QString checkedTable(RecordDataSet& dataSet, QString table) {
    table = table.trimmed();
    if (table.startsWith("INTO ", Qt::CaseInsensitive))
        table = table.mid(5).trimmed();
    if (table.isEmpty())
        table = dataSet.updateTableName();
    SchemaCatalog catalog(dataSet.database());
    if (!catalog.relationExists(table))
        throw firebird::Error("no table named " + table, 0, 0);
    return sqlIdentifier(table);
}

QString checkedKeyField(RecordDataSet& dataSet, const QString& table) {
    const QString key = dataSet.keyFieldName().toUpper();
    SchemaCatalog catalog(dataSet.database());
    if (key.isEmpty() || !catalog.hasField(QString(table).remove('"'), key))
        throw firebird::Error("no key field " + key + " in " + table, 0, 0);
    return sqlIdentifier(key);
}

QString checkedGenerator(firebird::Attachment& database, const QString& generator) {
    if (!SchemaCatalog(database).generatorExists(generator))
        throw firebird::Error("no generator named " + generator, 0, 0);
    return sqlIdentifier(generator);
}

qint64 nextGeneratorValue(firebird::Transaction& transaction, const QString& generator) {
    const QString name = checkedGenerator(transaction.attachment(), generator);
    return firebird::Statement(transaction, "SELECT GEN_ID(" + name + ",1) FROM RDB$DATABASE")
        .scalar()
        .toLongLong();
}

class DataSetRows : public print::PrintRows {
public:
    explicit DataSetRows(RecordDataSet& dataSet) : m_dataSet(dataSet) {}
    QStringList fieldNames() const override { return m_dataSet.fieldNames(); }
    int rowCount() override { return m_dataSet.recordCount(); }
    QVariant value(int row, int field) override { return m_dataSet.valueAt(row, field); }

private:
    RecordDataSet& m_dataSet;
};

} // namespace

void RecordHelpers::setSaved(SaveButton& button) const {
    button.setTag(0);
    button.setGlyph(m_glyphVerde);
}

void RecordHelpers::setChanged(SaveButton& button) const {
    button.setTag(1);
    button.setGlyph(m_glyphRosso);
}

void RecordHelpers::AggiornaTabella(RecordDataSet& dataSet, const RecordDataSet::Bookmark& bookmark,
                                    bool useBookmark) {
    m_guard.run("aggiornamento tabella", kFailed, [&] {
        dataSet.close();
        dataSet.transaction().restart();
        if (dataSet.isTable())
            dataSet.useFirstIndex();
        dataSet.open();
        if (useBookmark) {
            try {
                dataSet.gotoBookmark(bookmark);
            } catch (const std::exception&) {
                // the bookmarked record may be gone: the data set stays on its first record
            }
        }
    });
}

void RecordHelpers::ChiudiTransazione(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    m_guard.run("salvataggio", kFailed, [&] {
        if (dataSet.isOpen()) {
            dataSet.post();
            slot.bookmark = dataSet.bookmark();
            slot.valid = true;
        } else {
            slot.valid = false;
        }
        dataSet.close(); // a commit ends the data set's cursor
        dataSet.transaction().commit();
        setSaved(button);
    });
}

void RecordHelpers::ChiudiTransEAggiorna(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    ChiudiTransazione(dataSet, slot, button);
    AggiornaTabella(dataSet, slot.bookmark, slot.valid);
}

void RecordHelpers::Annulla(RecordDataSet& dataSet, BookmarkSlot& /*slot*/, SaveButton& button) {
    if (button.tag() != 1 || !ui().confirm(kConfirmUndo))
        return;
    setSaved(button);
    dataSet.cancelEdit();
    const RecordDataSet::Bookmark bookmark =
        dataSet.isOpen() ? dataSet.bookmark() : RecordDataSet::Bookmark{};
    AggiornaTabella(dataSet, bookmark, true);
}

bool RecordHelpers::Elimina(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    RecordDataSet::Bookmark bookmark;
    QVariant key;
    QString keyField;
    if (dataSet.isOpen()) {
        bookmark = dataSet.bookmark();
        keyField = dataSet.keyFieldName();
        key = dataSet.fieldValue(keyField);
    }
    AggiornaTabella(dataSet, bookmark, true);
    int records = 0;
    m_guard.run("cancellazione record", kFailed,
                [&] { records = dataSet.isOpen() ? dataSet.recordCount() : 0; });
    if (records == 0) {
        ui().information(kTableEmpty);
        return false;
    }
    if (!ui().confirm(kConfirmDelete))
        return false;
    bool found = false;
    m_guard.run("cancellazione record", kFailed,
                [&] { found = key.isValid() && dataSet.locate(keyField, key); });
    if (!found) {
        ui().warning(kAlreadyDeleted);
        return false;
    }
    const bool deleted = m_guard.run("cancellazione record", {ui::MessageKind::Warning, kCannotDelete}, [&] {
        dataSet.deleteCurrent();
        dataSet.close();
        dataSet.transaction().commit();
        slot.valid = false;
        setSaved(button);
    });
    AggiornaTabella(dataSet, bookmark, true);
    return deleted;
}

void RecordHelpers::Azzera(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                           SaveButton& button) {
    if (!ui().confirm(kConfirmEmpty))
        return;
    const bool emptied = m_guard.run("azzeramento tabella", {ui::MessageKind::Error, kCannotEmpty}, [&] {
        const RecordDataSet::Bookmark none;
        dataSet.close();
        dataSet.transaction().restart();
        const QString table = checkedTable(dataSet, tableName);
        firebird::Statement(dataSet.transaction(), "DELETE FROM " + table).execute();
        dataSet.transaction().commit();
        slot.valid = false;
        setSaved(button);
        AggiornaTabella(dataSet, none, false);
    });
    if (!emptied)
        m_guard.run("azzeramento tabella", [&] { dataSet.transaction().rollback(); });
}

void RecordHelpers::Chiudi(RecordDataSet& dataSet, SaveButton& button) {
    if (button.tag() != 1 || ui().confirm(kConfirmSave))
        return;
    m_guard.run("chiusura modifiche", kFailed, [&] {
        dataSet.cancelEdit();
        if (dataSet.transaction().isActive()) {
            dataSet.close();
            dataSet.transaction().restart(); // the changes are discarded
        }
    });
}

void RecordHelpers::AggiornamentoDaPulsante(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    if (button.tag() == 1) {
        if (ui().confirm(kSaveBeforeRefresh)) {
            m_guard.run("aggiornamento griglia", kFailed, [&] { dataSet.post(); });
        } else {
            m_guard.run("aggiornamento griglia", kFailed, [&] {
                dataSet.cancelEdit();
                dataSet.close();
                dataSet.transaction().restart();
            });
        }
        setSaved(button);
    }
    ChiudiTransEAggiorna(dataSet, slot, button);
}

bool RecordHelpers::EventoBeforeEditDataSet(RecordDataSet& dataSet, SaveButton& button,
                                            const QString& tableName) {
    const bool locked = m_guard.run("blocco record", {ui::MessageKind::Warning, kRecordLocked}, [&] {
        const QString table = checkedTable(dataSet, tableName);
        const QString key = checkedKeyField(dataSet, table);
        // A dummy update locks the row in this transaction: a second user editing it gets
        // a conflict at once (no-wait transactions).
        firebird::Statement lock(dataSet.transaction(),
                                 "UPDATE " + table + "\nSET " + key + "=?\nWHERE " + key + "=?");
        const QVariant value = dataSet.fieldValue(dataSet.keyFieldName());
        lock.bind(0, value);
        lock.bind(1, value);
        lock.execute();
    });
    if (locked)
        setChanged(button);
    return locked;
}

void RecordHelpers::NuovoIntSuLast(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    ChiudiTransEAggiorna(dataSet, slot, button);
    m_guard.run("nuovo record", kFailed, [&] {
        dataSet.last();
        const qint64 key = dataSet.fieldValue(dataSet.keyFieldName()).toLongLong() + 1;
        dataSet.appendRecord(dataSet.keyFieldName(), key);
    });
    ChiudiTransEAggiorna(dataSet, slot, button);
}

void RecordHelpers::NuovoIntSuMax(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                                  SaveButton& button) {
    ChiudiTransEAggiorna(dataSet, slot, button);
    m_guard.run("nuovo record", kFailed, [&] {
        const QString table = checkedTable(dataSet, tableName);
        const QString key = checkedKeyField(dataSet, table);
        const QVariant max =
            firebird::Statement(dataSet.transaction(), "SELECT MAX(" + key + ") FROM " + table).scalar();
        dataSet.appendRecord(dataSet.keyFieldName(), max.isValid() ? max.toLongLong() + 1 : qint64(1));
    });
    ChiudiTransEAggiorna(dataSet, slot, button);
}

void RecordHelpers::NuovoIntSuGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                                         SaveButton& button) {
    ChiudiTransEAggiorna(dataSet, slot, button);
    m_guard.run("nuovo record", kFailed, [&] {
        const qint64 key = nextGeneratorValue(dataSet.transaction(), generator);
        dataSet.appendRecord(dataSet.keyFieldName(), key);
        setChanged(button); // left uncommitted for the user to fill in
    });
}

void RecordHelpers::NuovoIntSuGenSQL(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                                     const QString& tableName, SaveButton& button) {
    slot.valid = false;
    ChiudiTransEAggiorna(dataSet, slot, button);
    m_guard.run("nuovo record", kFailed, [&] {
        const qint64 key = nextGeneratorValue(dataSet.transaction(), generator);
        const QString table = checkedTable(dataSet, tableName);
        const QString field = checkedKeyField(dataSet, table);
        dataSet.close();
        firebird::Statement insert(dataSet.transaction(),
                                   "INSERT INTO " + table + "(" + field + ")\nVALUES (?)");
        insert.bind(0, key);
        insert.execute();
    });
    slot.valid = false;
    ChiudiTransEAggiorna(dataSet, slot, button);
    if (dataSet.isOpen())
        dataSet.first();
}

bool RecordHelpers::CreaGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                                   SaveButton& button) {
    const bool created = m_guard.run("creazione generatore", [&] {
        if (!isPlainIdentifier(generator))
            throw firebird::Error("not a generator name: " + generator, 0, 0);
        dataSet.close();
        dataSet.database().executeImmediate(dataSet.transaction(), "CREATE GENERATOR " + generator);
    });
    if (!created)
        return false;
    ChiudiTransEAggiorna(dataSet, slot, button);
    return true;
}

bool RecordHelpers::SetGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, qint64 value,
                                  const QString& generator, SaveButton& button) {
    const bool done = m_guard.run("impostazione generatore", [&] {
        const QString name = checkedGenerator(dataSet.database(), generator);
        dataSet.close();
        dataSet.database().executeImmediate(dataSet.transaction(),
                                            "SET GENERATOR " + name + " TO " + QString::number(value));
    });
    ChiudiTransEAggiorna(dataSet, slot, button);
    return done;
}

bool RecordHelpers::CheckGeneratore(RecordDataSet& dataSet, const QString& generator) {
    return m_guard.valueOr("verifica generatore", false,
                           [&] { return SchemaCatalog(dataSet.database()).generatorExists(generator); });
}

QString RecordHelpers::ValoreGeneratore(const QString& generator) {
    return m_guard.valueOr("valore generatore " + generator, QString(), [&] {
        firebird::Transaction transaction(m_connections.archive(1));
        const qint64 value = nextGeneratorValue(transaction, generator);
        transaction.commit();
        return QString::number(value);
    });
}

void RecordHelpers::AvviaFunzXDll(const QString& libraryFile, const QString& functionName, int argument) {
    // The library stays loaded: what it started may still be running.
    QLibrary library(libraryFile);
    if (!library.load())
        return;
    using Function = void (*)(int32_t);
    if (auto function = reinterpret_cast<Function>(library.resolve(functionName.toLatin1().constData())))
        function(int32_t(argument));
}

std::shared_ptr<print::PrintLibrary> RecordHelpers::printLibrary() const {
    return m_printLibrary ? m_printLibrary
                          : std::shared_ptr<print::PrintLibrary>(print::createPrintLibrary());
}

void RecordHelpers::setPrintValue(const QString& name, const QString& value) {
    if (!m_store.SetV(name, value))
        m_store.Inserisci("LST", name, {}, value, {}, {}, {}, {}, m_users.userText());
}

void RecordHelpers::LanciaStampaConDll(const QString& title, const QString& reportName,
                                       RecordDataSet& dataSet) {
    setPrintValue("TitoloStampa", title);
    setPrintValue("NomeReport", reportName);
    const print::PrintParameters parameters{{"TitoloStampa", m_store.GetV("TitoloStampa")},
                                            {"NomeReport", m_store.GetV("NomeReport")}};
    const std::shared_ptr<print::PrintLibrary> library = printLibrary();
    DataSetRows rows(dataSet);
    const print::PrintResult result = library->printDataSet(!dataSet.isTable(), rows, parameters);
    switch (result.outcome) {
    case print::PrintOutcome::Printed:
        break;
    case print::PrintOutcome::NotAvailable:
        m_guard.log().write("stampa " + reportName, result.technical);
        ui().warning(result.message);
        break;
    case print::PrintOutcome::Failed:
        m_guard.log().write("stampa " + reportName, result.technical);
        ui().error(kPrintLibraryError);
        break;
    }
}

} // namespace brivalo::environment
