#include "grid/SearchDialogStore.h"

#include "environment/SchemaCatalog.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::grid {
namespace {

const char* kKeyLines =
    "\nWHERE (CodiceSituazione=:SITUAZIONE)\nAND (CodiceUtente=:UTENTE)\nAND (CodiceProgetto=:PROGETTO)";

void bindKey(firebird::Statement& st, int project, int situation, int user) {
    st.bind("SITUAZIONE", situation);
    st.bind("UTENTE", user);
    st.bind("PROGETTO", project);
}

/// A stored choice (the index of a radio group), within 0..count-1, else the default.
int choice(const QVariant& value, int count, int fallback) {
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok && n >= 0 && n < count ? n : fallback;
}

bool hasPosition(const firebird::Statement& st) {
    return st.value("POSX").isValid() && st.value("POSY").isValid();
}

bool hasOptions(const firebird::Statement& st) {
    return st.value("INFO3").isValid() && st.value("INFO4").isValid() && st.value("INFO1").isValid();
}

SearchDialogPlacement fromRow(const firebird::Statement& st) {
    SearchDialogPlacement p;
    if (hasPosition(st))
        p.position = QPoint(st.value("POSX").toInt(), st.value("POSY").toInt());
    p.kind = SearchKind(choice(st.value("INFO3"), 3, 0));
    p.upper = st.value("INFO4").toString().trimmed() != "0";
    p.ordering = SearchOrdering(choice(st.value("INFO1"), 3, 1));
    return p;
}

} // namespace

SearchDialogStore::SearchDialogStore(firebird::Attachment& database, QString table,
                                     const environment::TechnicalLog* log)
    : m_database(database), m_table(table.isEmpty() ? QString("STOPOS1") : std::move(table)), m_log(log) {}

QString SearchDialogStore::checkedTable() {
    if (!environment::SchemaCatalog(m_database).relationExists(m_table))
        throw firebird::Error("no position table named " + m_table, 0, 0);
    return environment::sqlIdentifier(m_table);
}

std::optional<SearchDialogPlacement> SearchDialogStore::read(int project, int situation, int user) {
    if (!m_database.isConnected())
        return std::nullopt;
    try {
        firebird::Transaction tr(m_database);
        firebird::Statement st(tr, "SELECT * FROM " + checkedTable() + kKeyLines);
        bindKey(st, project, situation, user);
        if (!st.next())
            return std::nullopt;
        if (!hasPosition(st) && !hasOptions(st))
            return std::nullopt; // a window's row without the dialog's values
        return fromRow(st);
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("lettura opzioni di ricerca della griglia", e.technical());
        return std::nullopt;
    }
}

bool SearchDialogStore::save(int project, int situation, int user, const SearchDialogPlacement& placement) {
    if (!m_database.isConnected())
        return false;
    try {
        const QString table = checkedTable();
        firebird::Transaction tr(m_database);
        bool exists = false;
        {
            firebird::Statement st(tr, "SELECT * FROM " + table + kKeyLines);
            bindKey(st, project, situation, user);
            if (st.next()) {
                exists = true;
                SearchDialogPlacement stored = fromRow(st);
                if (!placement.position)
                    stored.position.reset();
                if (stored == placement && hasOptions(st))
                    return false;
            }
        }
        const bool position = placement.position.has_value();
        const QString positionColumns = position ? "PosX, PosY, " : "";
        firebird::Statement write(
            tr, exists ? "UPDATE " + table + "\nSET " + (position ? "PosX=:POSX, PosY=:POSY, " : "") +
                             "Info3=:INFO3, Info4=:INFO4, Info1=:INFO1" + kKeyLines
                       : "INSERT INTO " + table + " (CodiceProgetto, CodiceSituazione, CodiceUtente, " +
                             positionColumns +
                             "Info3, Info4, Info1)\nVALUES (:PROGETTO, :SITUAZIONE, :UTENTE, " +
                             (position ? ":POSX, :POSY, " : "") + ":INFO3, :INFO4, :INFO1)");
        bindKey(write, project, situation, user);
        if (position) {
            write.bind("POSX", placement.position->x());
            write.bind("POSY", placement.position->y());
        }
        write.bind("INFO3", QString::number(int(placement.kind)));
        write.bind("INFO4", placement.upper ? "1" : "0");
        write.bind("INFO1", QString::number(int(placement.ordering)));
        write.execute();
        tr.commit();
        return true;
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("salvataggio opzioni di ricerca della griglia", e.technical());
        return false;
    }
}

} // namespace brivalo::grid
