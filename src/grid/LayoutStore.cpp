#include "grid/LayoutStore.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::grid {
namespace {

const char* kKeyLines =
    "WHERE (CodiceSituazione=:SITUAZIONE)\nAND (CodiceUtente=:UTENTE)\nAND (CodiceProgetto=:PROGETTO)";

void bindKey(firebird::Statement& st, const LayoutKey& key) {
    st.bind("SITUAZIONE", key.situation);
    st.bind("UTENTE", key.user);
    st.bind("PROGETTO", key.project);
}

QVariant optionalInt(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

LayoutStore::LayoutStore(firebird::Attachment& database, QString table)
    : m_database(database), m_table(table.isEmpty() ? QString(kDefaultTable) : std::move(table)),
      m_catalog(database) {}

bool LayoutStore::isAvailable() {
    // Our own table name goes into the statement as it is (a missing table fails the
    // statement, which the callers report); any other name is checked first.
    if (!m_available)
        m_available =
            m_database.isConnected() && (m_table == kDefaultTable || m_catalog.relationExists(m_table));
    return *m_available;
}

QString LayoutStore::quotedTable() const {
    return '"' + QString(m_table).replace('"', "\"\"") + '"';
}

std::vector<LayoutRow> LayoutStore::read(const LayoutKey& key) {
    std::vector<LayoutRow> rows;
    if (!isAvailable())
        return rows;
    firebird::Transaction tr(m_database);
    firebird::Statement st(tr, "SELECT * FROM " + quotedTable() + "\n" + kKeyLines + "\nORDER BY Posizione");
    bindKey(st, key);
    while (st.next()) {
        LayoutRow row;
        row.nomeCampo = st.text(st.columnIndex("NOMECAMPO"));
        row.larghezza = st.value("LARGHEZZA").toInt();
        row.posizione = st.value("POSIZIONE").toInt();
        row.nomeColonna = st.text(st.columnIndex("NOMECOLONNA"));
        const QVariant ord = st.value("ORDINAMENTO");
        if (ord.isValid())
            row.ordinamento = ord.toInt();
        const QVariant visible = st.value("VISIBILE");
        row.visibile = visible.isValid() ? visible.toInt() : 1;
        row.coloreColonna = st.value("COLORECOLONNA").toLongLong();
        row.origine = st.text(st.columnIndex("ORIGINE"));
        rows.push_back(row);
    }
    tr.commit();
    return rows;
}

std::vector<LayoutRow> LayoutStore::fitted(std::vector<LayoutRow> rows) {
    if (!m_database.isConnected())
        return rows;
    auto cut = [this](QString& text, const char* column) {
        if (std::optional<int> length = m_catalog.characterLength(m_table, column);
            length && text.size() > *length)
            text.truncate(*length);
    };
    for (LayoutRow& row : rows) {
        row.nomeCampo = row.nomeCampo.toUpper();
        cut(row.nomeCampo, "NOMECAMPO");
        row.nomeColonna.truncate(25);
        cut(row.nomeColonna, "NOMECOLONNA");
        row.origine = row.origine.toUpper();
        cut(row.origine, "ORIGINE");
    }
    return rows;
}

void LayoutStore::write(const LayoutKey& key, const std::vector<LayoutRow>& rows) {
    if (!isAvailable())
        return;
    const std::vector<LayoutRow> stored = fitted(rows);
    firebird::Transaction tr(m_database);
    {
        firebird::Statement remove(tr, "DELETE FROM " + quotedTable() + "\n" + kKeyLines);
        bindKey(remove, key);
        remove.execute();
    }
    firebird::Statement insert(
        tr, "INSERT INTO " + quotedTable() +
                "(\nCODICEPROGETTO,\nCODICESITUAZIONE,\nCODICEUTENTE,\nNOMECAMPO,\nLARGHEZZA,\n"
                "POSIZIONE,\nNOMECOLONNA,\nORDINAMENTO,\nVISIBILE,\nCOLORECOLONNA,\nORIGINE\n)\n"
                "VALUES(\n:PROGETTO,\n:SITUAZIONE,\n:UTENTE,\n:NOMECAMPO,\n:LARGHEZZA,\n"
                ":POSIZIONE,\n:NOMECOLONNA,\n:ORDINAMENTO,\n:VISIBILE,\n:COLORECOLONNA,\n:ORIGINE\n)");
    for (const LayoutRow& row : stored) {
        bindKey(insert, key);
        insert.bind("NOMECAMPO", row.nomeCampo);
        insert.bind("LARGHEZZA", row.larghezza);
        insert.bind("POSIZIONE", row.posizione);
        insert.bind("NOMECOLONNA", row.nomeColonna);
        insert.bind("ORDINAMENTO", optionalInt(row.ordinamento));
        insert.bind("VISIBILE", row.visibile);
        insert.bind("COLORECOLONNA", row.coloreColonna);
        insert.bind("ORIGINE", row.origine.isEmpty() ? QVariant() : QVariant(row.origine));
        insert.execute();
    }
    tr.commit();
}

bool LayoutStore::saveIfChanged(const LayoutKey& key, const std::vector<LayoutRow>& rows) {
    if (!isAvailable())
        return false;
    if (read(key) == fitted(rows))
        return false;
    write(key, rows);
    return true;
}

void LayoutStore::remove(const LayoutKey& key) {
    if (!isAvailable())
        return;
    firebird::Transaction tr(m_database);
    firebird::Statement st(tr, "DELETE FROM " + quotedTable() + "\n" + kKeyLines);
    bindKey(st, key);
    st.execute();
    tr.commit();
}

} // namespace brivalo::grid
