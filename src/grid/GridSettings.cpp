#include "grid/GridSettings.h"

#include "environment/SchemaCatalog.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::grid {

QColor colourFromWindows(qint64 value) {
    if (value <= 0 || value > 0xFFFFFF)
        return {};
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 colourToWindows(const QColor& colour) {
    if (!colour.isValid())
        return 0;
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

GridSettingsStore::GridSettingsStore(firebird::Attachment& database, QString table,
                                     const environment::TechnicalLog* log)
    : m_database(database), m_table(table.isEmpty() ? QString(kDefaultTable) : std::move(table)), m_log(log) {
}

GridSettings GridSettingsStore::read(int user, int project) {
    GridSettings settings;
    if (!m_database.isConnected())
        return settings;
    try {
        if (m_table != kDefaultTable && !environment::SchemaCatalog(m_database).relationExists(m_table))
            return settings;
        firebird::Transaction tr(m_database);
        firebird::Statement st(tr, "SELECT * FROM \"" + QString(m_table).replace('"', "\"\"") +
                                       "\"\nWHERE (CodiceUtente=:UTENTE)\nAND (CodiceProgetto=:PROGETTO)");
        st.bind("UTENTE", user);
        st.bind("PROGETTO", project);
        if (st.next())
            settings = fromRow(st);
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("lettura impostazioni griglia", e.technical());
    }
    return settings;
}

GridSettings GridSettingsStore::fromRow(const firebird::Statement& st) const {
    GridSettings settings;
    auto colour = [&](const char* column, qint64 fallback) {
        const qint64 v = st.value(column).toLongLong();
        return v == 0 ? fallback : v;
    };
    settings.selectedRecordColour = colour("COLORERECORDSELEZ", 0);
    settings.indexedTitleColour = colour("COLORECAMPIINDIC", GridSettings::kYellow);
    settings.sortTitleColour = colour("COLORECAMPOORD", GridSettings::kRed);
    settings.searchAsYouType = st.value("ABILITATIMERRIC").toInt() == 1;
    settings.searchOnAnyField = st.value("ABILITARICF5SEMPRE").toInt() == 1;
    return settings;
}

GridSettingsStore::Loaded GridSettingsStore::load(int user, int project) {
    return {read(user, project), positionsDisabled(user)};
}

bool GridSettingsStore::positionsDisabled(int user) {
    if (!m_database.isConnected())
        return false;
    try {
        firebird::Transaction tr(m_database);
        firebird::Statement st(
            tr, "SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME='DisabilitaMemPosGriglie'\n  AND\n"
                "  UTENTE=:UTENTE");
        st.bind("UTENTE", user);
        return st.next() && st.text(0).trimmed() == "1";
    } catch (const firebird::Error&) {
        return false; // no TABX or no such column: positions are kept
    }
}

} // namespace brivalo::grid
