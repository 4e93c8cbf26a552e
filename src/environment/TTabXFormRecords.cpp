// The record editing helpers and generators of the environment (TTabXForm).

#include "environment/RecordMessages.h"
#include "environment/SchemaCatalog.h"
#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/print/PrintLibrary.h"
#include "platform/text/HostFormat.h"

#include <QLibrary>

namespace brivalo::environment {
namespace {

using namespace records;

void setSaved(SaveButton& button, const QString& glyph) {
    button.setTag(0);
    button.setGlyph(glyph);
}

void setChanged(SaveButton& button, const QString& glyph) {
    button.setTag(1);
    button.setGlyph(glyph);
}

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

/// Runs the database steps of a helper: a failure becomes a message for the user and a
/// line of the technical log, never an exception for the window. False after a failure.
template <typename Steps>
bool guarded(const TechnicalLog& log, ui::UserInterface& ui, const QString& context, Steps&& steps) {
    try {
        steps();
        return true;
    } catch (const firebird::Error& e) {
        log.write(context, e.technical());
        ui.error(QString(kOperationFailed) + "\n" + e.userMessage());
    } catch (const std::exception& e) {
        log.write(context, QString::fromUtf8(e.what()));
        ui.error(kOperationFailed);
    }
    return false;
}

} // namespace

void TTabXForm::AggiornaTabella(RecordDataSet& dataSet, const RecordDataSet::Bookmark& bookmark,
                                bool useBookmark) {
    guarded(m_log, *m_ui, "aggiornamento tabella", [&] {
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

void TTabXForm::ChiudiTransazione(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    guarded(m_log, *m_ui, "salvataggio", [&] {
        if (dataSet.isOpen()) {
            dataSet.post();
            slot.bookmark = dataSet.bookmark();
            slot.valid = true;
        } else {
            slot.valid = false;
        }
        dataSet.close(); // a commit ends the data set's cursor
        dataSet.transaction().commit();
        setSaved(button, m_glyphVerde);
    });
}

void TTabXForm::ChiudiTransEAggiorna(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    ChiudiTransazione(dataSet, slot, button);
    AggiornaTabella(dataSet, slot.bookmark, slot.valid);
}

void TTabXForm::Annulla(RecordDataSet& dataSet, BookmarkSlot& /*slot*/, SaveButton& button) {
    if (button.tag() != 1 || !m_ui->confirm(kConfirmUndo))
        return;
    setSaved(button, m_glyphVerde);
    dataSet.cancelEdit();
    const RecordDataSet::Bookmark bookmark =
        dataSet.isOpen() ? dataSet.bookmark() : RecordDataSet::Bookmark{};
    AggiornaTabella(dataSet, bookmark, true);
}

bool TTabXForm::Elimina(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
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
    guarded(m_log, *m_ui, "cancellazione record",
            [&] { records = dataSet.isOpen() ? dataSet.recordCount() : 0; });
    if (records == 0) {
        m_ui->information(kTableEmpty);
        return false;
    }
    if (!m_ui->confirm(kConfirmDelete))
        return false;
    bool found = false;
    guarded(m_log, *m_ui, "cancellazione record",
            [&] { found = key.isValid() && dataSet.locate(keyField, key); });
    if (!found) {
        m_ui->warning(kAlreadyDeleted);
        return false;
    }
    try {
        dataSet.deleteCurrent();
        dataSet.close();
        dataSet.transaction().commit();
        slot.valid = false;
        setSaved(button, m_glyphVerde);
    } catch (const std::exception& e) {
        m_log.write("cancellazione record", QString::fromUtf8(e.what()));
        m_ui->warning(kCannotDelete);
        AggiornaTabella(dataSet, bookmark, true);
        return false;
    }
    AggiornaTabella(dataSet, bookmark, true);
    return true;
}

void TTabXForm::Azzera(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                       SaveButton& button) {
    if (!m_ui->confirm(kConfirmEmpty))
        return;
    try {
        const RecordDataSet::Bookmark none;
        dataSet.close();
        dataSet.transaction().restart();
        const QString table = checkedTable(dataSet, tableName);
        firebird::Statement(dataSet.transaction(), "DELETE FROM " + table).execute();
        dataSet.transaction().commit();
        slot.valid = false;
        setSaved(button, m_glyphVerde);
        AggiornaTabella(dataSet, none, false);
    } catch (const std::exception& e) {
        m_log.write("azzeramento tabella", QString::fromUtf8(e.what()));
        m_ui->error(kCannotEmpty);
        try {
            dataSet.transaction().rollback();
        } catch (const firebird::Error&) {
        }
    }
}

void TTabXForm::Chiudi(RecordDataSet& dataSet, SaveButton& button) {
    if (button.tag() != 1 || m_ui->confirm(kConfirmSave))
        return;
    guarded(m_log, *m_ui, "chiusura modifiche", [&] {
        dataSet.cancelEdit();
        if (dataSet.transaction().isActive()) {
            dataSet.close();
            dataSet.transaction().restart(); // the changes are discarded
        }
    });
}

void TTabXForm::AggiornamentoDaPulsante(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    if (button.tag() == 1) {
        if (m_ui->confirm(kSaveBeforeRefresh)) {
            guarded(m_log, *m_ui, "aggiornamento griglia", [&] { dataSet.post(); });
            setSaved(button, m_glyphVerde);
        } else {
            guarded(m_log, *m_ui, "aggiornamento griglia", [&] {
                dataSet.cancelEdit();
                dataSet.close();
                dataSet.transaction().restart();
            });
            setSaved(button, m_glyphVerde);
        }
    }
    ChiudiTransEAggiorna(dataSet, slot, button);
}

bool TTabXForm::EventoBeforeEditDataSet(RecordDataSet& dataSet, SaveButton& button,
                                        const QString& tableName) {
    try {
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
    } catch (const std::exception& e) {
        m_log.write("blocco record", QString::fromUtf8(e.what()));
        m_ui->warning(kRecordLocked);
        return false;
    }
    setChanged(button, m_glyphRosso);
    return true;
}

void TTabXForm::NuovoIntSuLast(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
    ChiudiTransEAggiorna(dataSet, slot, button);
    guarded(m_log, *m_ui, "nuovo record", [&] {
        dataSet.last();
        const qint64 key = dataSet.fieldValue(dataSet.keyFieldName()).toLongLong() + 1;
        dataSet.appendRecord(dataSet.keyFieldName(), key);
    });
    ChiudiTransEAggiorna(dataSet, slot, button);
}

void TTabXForm::NuovoIntSuMax(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                              SaveButton& button) {
    ChiudiTransEAggiorna(dataSet, slot, button);
    guarded(m_log, *m_ui, "nuovo record", [&] {
        const QString table = checkedTable(dataSet, tableName);
        const QString key = checkedKeyField(dataSet, table);
        const QVariant max =
            firebird::Statement(dataSet.transaction(), "SELECT MAX(" + key + ") FROM " + table).scalar();
        dataSet.appendRecord(dataSet.keyFieldName(), max.isValid() ? max.toLongLong() + 1 : qint64(1));
    });
    ChiudiTransEAggiorna(dataSet, slot, button);
}

void TTabXForm::NuovoIntSuGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                                     SaveButton& button) {
    ChiudiTransEAggiorna(dataSet, slot, button);
    guarded(m_log, *m_ui, "nuovo record", [&] {
        const qint64 key = nextGeneratorValue(dataSet.transaction(), generator);
        dataSet.appendRecord(dataSet.keyFieldName(), key);
        setChanged(button, m_glyphRosso); // left uncommitted for the user to fill in
    });
}

void TTabXForm::NuovoIntSuGenSQL(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                                 const QString& tableName, SaveButton& button) {
    slot.valid = false;
    ChiudiTransEAggiorna(dataSet, slot, button);
    guarded(m_log, *m_ui, "nuovo record", [&] {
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

bool TTabXForm::CreaGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                               SaveButton& button) {
    try {
        if (!isPlainIdentifier(generator))
            throw firebird::Error("not a generator name: " + generator, 0, 0);
        dataSet.close();
        dataSet.database().executeImmediate(dataSet.transaction(), "CREATE GENERATOR " + generator);
    } catch (const std::exception& e) {
        m_log.write("creazione generatore", QString::fromUtf8(e.what()));
        return false;
    }
    ChiudiTransEAggiorna(dataSet, slot, button);
    return true;
}

bool TTabXForm::SetGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, qint64 value,
                              const QString& generator, SaveButton& button) {
    bool done = false;
    try {
        const QString name = checkedGenerator(dataSet.database(), generator);
        dataSet.close();
        dataSet.database().executeImmediate(dataSet.transaction(),
                                            "SET GENERATOR " + name + " TO " + QString::number(value));
        done = true;
    } catch (const std::exception& e) {
        m_log.write("impostazione generatore", QString::fromUtf8(e.what()));
    }
    ChiudiTransEAggiorna(dataSet, slot, button);
    return done;
}

bool TTabXForm::CheckGeneratore(RecordDataSet& dataSet, const QString& generator) {
    try {
        return SchemaCatalog(dataSet.database()).generatorExists(generator);
    } catch (const firebird::Error& e) {
        m_log.write("verifica generatore", e.technical());
        return false;
    }
}

QString TTabXForm::ValoreGeneratore(const QString& generator) {
    try {
        firebird::Transaction transaction(IBDatabase1());
        const qint64 value = nextGeneratorValue(transaction, generator);
        transaction.commit();
        return QString::number(value);
    } catch (const firebird::Error& e) {
        m_log.write("valore generatore " + generator, e.technical());
        return {};
    }
}

void TTabXForm::AvviaFunzXDll(const QString& libraryFile, const QString& functionName, int argument) {
    // The library stays loaded: what it started may still be running.
    QLibrary library(libraryFile);
    if (!library.load())
        return;
    using Function = void (*)(int32_t);
    if (auto function = reinterpret_cast<Function>(library.resolve(functionName.toLatin1().constData())))
        function(int32_t(argument));
}

void TTabXForm::LanciaStampaConDll(const QString& title, const QString& reportName, RecordDataSet& dataSet) {
    // SetV changes only entries that exist: the two are created when the store lacks them.
    for (const auto& [name, value] :
         {std::pair{QString("TitoloStampa"), title}, {QString("NomeReport"), reportName}})
        if (!SetV(name, value))
            InserisciTesto("LST", name, value);
    const print::PrintParameters parameters{{"TitoloStampa", GetV("TitoloStampa")},
                                            {"NomeReport", GetV("NomeReport")}};
    std::shared_ptr<print::PrintLibrary> library = m_printLibrary;
    if (!library)
        library = print::createPrintLibrary();
    DataSetRows rows(dataSet);
    const print::PrintResult result = library->printDataSet(!dataSet.isTable(), rows, parameters);
    switch (result.outcome) {
    case print::PrintOutcome::Printed:
        break;
    case print::PrintOutcome::NotAvailable:
        m_log.write("stampa " + reportName, result.technical);
        m_ui->warning(result.message);
        break;
    case print::PrintOutcome::Failed:
        m_log.write("stampa " + reportName, result.technical);
        m_ui->error(kPrintLibraryError);
        break;
    }
}

} // namespace brivalo::environment
