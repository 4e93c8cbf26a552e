#pragma once
// The record editing helpers and generators of the environment: the same behaviour for
// every editing window around a data set of the archive: commit and refresh keeping the
// current record, undo, delete and empty with confirmations, a row lock before editing,
// new integer keys. The save button shows the state (Tag 1 and the red glyph while there
// are unsaved changes). They never throw, except that EventoBeforeEditDataSet returns
// false to cancel the edit.

#include "environment/Connections.h"
#include "environment/HostUsers.h"
#include "environment/ParameterStore.h"
#include "environment/RecordDataSet.h"
#include "environment/SaveButton.h"

#include <memory>

namespace brivalo::print {
class PrintLibrary;
}

namespace brivalo::environment {

class RecordHelpers {
public:
    /// The glyphs are the files of the saved (green) and changed (red) states.
    RecordHelpers(Connections& connections, const HostUsers& users, ParameterStore& store,
                  const EnvironmentGuard& guard, const QString& glyphVerde, const QString& glyphRosso)
        : m_connections(connections), m_users(users), m_store(store), m_guard(guard),
          m_glyphVerde(glyphVerde), m_glyphRosso(glyphRosso) {}

    void AggiornaTabella(RecordDataSet& dataSet, const RecordDataSet::Bookmark& bookmark, bool useBookmark);
    void ChiudiTransazione(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void ChiudiTransEAggiorna(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void Annulla(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    bool Elimina(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void Azzera(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName, SaveButton& button);
    void Chiudi(RecordDataSet& dataSet, SaveButton& button);
    void AggiornamentoDaPulsante(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    bool EventoBeforeEditDataSet(RecordDataSet& dataSet, SaveButton& button, const QString& tableName);
    void NuovoIntSuLast(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void NuovoIntSuMax(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                       SaveButton& button);
    void NuovoIntSuGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                              SaveButton& button);
    void NuovoIntSuGenSQL(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                          const QString& tableName, SaveButton& button);
    bool CreaGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                        SaveButton& button);
    bool SetGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, qint64 value, const QString& generator,
                       SaveButton& button);
    bool CheckGeneratore(RecordDataSet& dataSet, const QString& generator);
    QString ValoreGeneratore(const QString& generator);
    void AvviaFunzXDll(const QString& libraryFile, const QString& functionName, int argument);
    void LanciaStampaConDll(const QString& title, const QString& reportName, RecordDataSet& dataSet);
    /// The print library LanciaStampaConDll calls: the print module loaded by name, unless
    /// another is given (tests).
    void setPrintLibrary(std::shared_ptr<print::PrintLibrary> library) { m_printLibrary = std::move(library); }
    /// The print library the windows call: the one given, or the print module.
    std::shared_ptr<print::PrintLibrary> printLibrary() const;
    /// A value handed to the print library through the store; the entry is created
    /// (section "LST") when the store lacks it, since SetV changes only existing entries.
    void setPrintValue(const QString& name, const QString& value);

private:
    ui::UserInterface& ui() const { return m_guard.ui(); }
    void setSaved(SaveButton& button) const;
    void setChanged(SaveButton& button) const;

    Connections& m_connections;
    const HostUsers& m_users;
    ParameterStore& m_store;
    const EnvironmentGuard& m_guard;
    const QString& m_glyphVerde;
    const QString& m_glyphRosso;
    std::shared_ptr<print::PrintLibrary> m_printLibrary;
};

} // namespace brivalo::environment
