#include "grid/GridEngine.h"

#include "environment/SchemaCatalog.h"
#include "environment/TechnicalLog.h"
#include "grid/ArchiveQuery.h"
#include "grid/ArchiveTable.h"
#include "grid/GridTexts.h"
#include "grid/LayoutStore.h"
#include "grid/MemoryDataSet.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/UserInterface.h"

#include <QRegularExpression>

namespace brivalo::grid {
namespace {

using environment::sqlIdentifier;

constexpr qint64 kSecondSortColour = 11842803; // red 243, green 180, blue 180
constexpr qint64 kFurtherSortColour = 7841023; // red 255, green 164, blue 119

} // namespace

GridEngine::GridEngine(ui::UserInterface& ui, QObject* parent) : QObject(parent), m_ui(&ui) {}

GridEngine::~GridEngine() {
    if (m_dataSet)
        m_dataSet->setOpenHandlers(m_previousHandlers);
}

void GridEngine::setSQLIniziale(const QStringList& lines) {
    m_sqlIniziale = lines;
}

void GridEngine::setTabellaAspettoGriglia(const QString& table) {
    m_tabellaAspettoGriglia = table;
    m_layoutStore.reset();
}

void GridEngine::setDatabaseImpostazioni(firebird::Attachment* database) {
    m_databaseImpostazioni = database;
    m_layoutStore.reset();
}

int GridEngine::TipoTabella() const {
    return m_dataSet ? int(m_dataSet->kind()) : -1;
}

void GridEngine::setSorgenteDati(GridDataSet* dataSet) {
    if (m_dataSet)
        m_dataSet->setOpenHandlers(m_previousHandlers);
    m_dataSet = dataSet;
    m_previousHandlers = {};
    m_layoutStore.reset();
    m_sort = {};
    m_searchClause.reset();
    m_searchTarget.reset();
    m_searchLeftClosed = false;
    if (!dataSet) {
        emit columnsChanged();
        return;
    }
    m_previousHandlers = dataSet->openHandlers();
    dataSet->setOpenHandlers({[this] { beforeOpen(); }, [this] { afterOpen(); }});
    if (m_tabellaAspettoGriglia.isEmpty())
        m_tabellaAspettoGriglia = "STOASP1";
    if (m_tabellaPosizioneFinestre.isEmpty())
        m_tabellaPosizioneFinestre = "STOPOS1";
    if (m_tabellaAspettoGriglie.isEmpty())
        m_tabellaAspettoGriglie = "SETGRID";
    m_settings = {};
    m_positionsDisabled = false;
    if (firebird::Attachment* db = settingsDatabase()) {
        const GridSettingsStore::Loaded loaded =
            GridSettingsStore(*db, m_tabellaAspettoGriglie, m_log).load(m_utente, m_codiceProgetto);
        m_settings = loaded.settings;
        m_positionsDisabled = loaded.positionsDisabled;
    }
    emit columnsChanged();
    emit titleColoursChanged();
}

firebird::Attachment* GridEngine::settingsDatabase() const {
    if (m_databaseImpostazioni)
        return m_databaseImpostazioni;
    if (auto* archive = qobject_cast<ArchiveDataSet*>(m_dataSet.data()))
        return &archive->transaction().attachment();
    return nullptr;
}

LayoutStore* GridEngine::layoutStore() {
    firebird::Attachment* db = settingsDatabase();
    if (!db || !db->isConnected())
        return nullptr;
    if (!m_layoutStore || m_layoutStoreDatabase != db) {
        m_layoutStore = std::make_unique<LayoutStore>(*db, m_tabellaAspettoGriglia);
        m_layoutStoreDatabase = db;
    }
    return m_layoutStore.get();
}

// ---- opening --------------------------------------------------------------------------

bool GridEngine::isCustomField(const QString& field) const {
    return m_campiPersonalizzati.contains(field, Qt::CaseInsensitive);
}

QString GridEngine::expressionOf(const QString& field, const QString& origin) const {
    const int custom = int(m_campiPersonalizzati.indexOf(QRegularExpression(
        "^" + QRegularExpression::escape(field) + "$", QRegularExpression::CaseInsensitiveOption)));
    if (custom >= 0 && custom < m_campiPersonalizzatiDecodifica.size())
        return m_campiPersonalizzatiDecodifica[custom];
    if (!origin.isEmpty())
        return origin.toUpper();
    return field;
}

std::optional<SortEntry> GridEngine::entryForColumn(int column) const {
    if (column < 0 || column >= m_columns.size())
        return std::nullopt;
    const GridColumn& c = m_columns.at(column);
    return SortEntry{c.name, expressionOf(c.name, c.origin), c.field, 1};
}

const QStringList& GridEngine::baseOrigins() {
    const QString text = m_sqlIniziale.join('\n');
    auto it = m_baseOrigins.find(text);
    if (it != m_baseOrigins.end())
        return *it;
    QStringList origins;
    auto* query = qobject_cast<ArchiveQuery*>(m_dataSet.data());
    if (query && !text.trimmed().isEmpty()) {
        try {
            firebird::Statement described(query->transaction(), text);
            for (const firebird::ColumnInfo& c : described.columns())
                if (!c.relation.isEmpty() && query->catalog().hasField(c.relation, c.name))
                    origins << sqlIdentifier(c.relation) + "." + sqlIdentifier(c.name);
        } catch (const firebird::Error& e) {
            if (m_log)
                m_log->write("descrizione SQL iniziale della griglia", e.technical());
        }
    }
    return *m_baseOrigins.insert(text, origins);
}

QString GridEngine::sortOrderLine() {
    if (m_sort.isEmpty())
        return {};
    QStringList parts;
    const QStringList& origins = baseOrigins();
    for (const SortEntry& entry : m_sort.entries()) {
        // Only expressions the window wrote or the database described reach the statement.
        if (!isCustomField(entry.field) && !origins.contains(entry.expression))
            continue;
        parts << entry.expression + (entry.direction == 2 ? " DESC" : "");
    }
    return parts.isEmpty() ? QString() : "ORDER BY " + parts.join(',');
}

QString GridEngine::primaryKeyOrderLine() {
    auto* query = qobject_cast<ArchiveQuery*>(m_dataSet.data());
    if (!query || m_nomeTabella.isEmpty())
        return {};
    QStringList keys;
    try {
        for (const QString& field : query->catalog().primaryKeyFields(m_nomeTabella))
            keys << sqlIdentifier(m_nomeTabella) + "." + sqlIdentifier(field.simplified().remove(' '));
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("chiave primaria della tabella " + m_nomeTabella, e.technical());
    }
    return keys.isEmpty() ? QString() : "ORDER BY " + keys.join(',');
}

void GridEngine::beforeOpen() {
    m_rowsOfThisOpening.reset();
    if (m_previousHandlers.beforeOpen)
        m_previousHandlers.beforeOpen();
    auto* query = qobject_cast<ArchiveQuery*>(m_dataSet.data());
    if (!query || m_searchDialogOpen)
        return; // a search sets its own ordering while its dialog is open
    if (!m_orderBy) {
        query->setOrderBy({});
        return;
    }
    if (m_sort.mode() == GridSort::Mode::Undetermined) {
        std::vector<LayoutRow> rows;
        try {
            if (LayoutStore* store = layoutStore())
                rows = store->read(layoutKey());
        } catch (const firebird::Error& e) {
            if (m_log)
                m_log->write("lettura aspetto griglia", e.technical());
        }
        m_sort = GridSort::fromLayout(rows, [this](const LayoutRow& row) -> std::optional<SortEntry> {
            return SortEntry{row.nomeCampo.toUpper(), expressionOf(row.nomeCampo, row.origine), -1, 1};
        });
        m_rowsOfThisOpening = std::move(rows); // the layout applied after the opening
    }
    QString line = sortOrderLine();
    if (line.isEmpty() && !m_searchClause)
        line = primaryKeyOrderLine();
    query->setOrderBy(line);
}

void GridEngine::afterOpen() {
    if (m_previousHandlers.afterOpen)
        m_previousHandlers.afterOpen();
    if (!m_dataSet)
        return;
    if (!m_columns.sameFields(m_dataSet->fields()))
        m_columns.reset(m_dataSet->fields());
    applyStoredLayout(false); // the data set announces its opening to the observers next
    if (m_searchTarget) {
        const int column = m_columns.indexOfField(m_searchTarget->field);
        if (column >= 0)
            emit columnRequested(column);
    }
    if (auto* table = qobject_cast<ArchiveTable*>(m_dataSet.data())) {
        try {
            m_campiIndicizzati = table->indexDefinitions().join(';');
        } catch (const firebird::Error& e) {
            if (m_log)
                m_log->write("indici della tabella " + table->tableName(), e.technical());
        }
    }
    emit titleColoursChanged();
    if (m_positionsDisabled && m_situazione > 0) {
        m_situazione = -m_situazione;
        saveLayout();
    }
}

// ---- layout ---------------------------------------------------------------------------

void GridEngine::saveLayout() {
    if (!isOpen() || m_columns.isEmpty())
        return;
    try {
        if (LayoutStore* store = layoutStore())
            store->saveIfChanged(layoutKey(), m_columns.toRows(m_sort));
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("salvataggio aspetto griglia", e.technical());
    }
}

void GridEngine::loadLayout() {
    applyStoredLayout(true);
}

void GridEngine::applyStoredLayout(bool announce) {
    if (!isOpen())
        return;
    m_columns.reset(m_dataSet->fields());
    std::vector<LayoutRow> rows;
    if (m_rowsOfThisOpening) {
        rows = std::move(*m_rowsOfThisOpening);
        m_rowsOfThisOpening.reset();
    } else {
        try {
            if (LayoutStore* store = layoutStore())
                rows = store->read(layoutKey());
        } catch (const firebird::Error& e) {
            if (m_log)
                m_log->write("lettura aspetto griglia", e.technical());
        }
    }
    m_columns.apply(rows);
    if (auto* memory = qobject_cast<MemoryDataSet*>(m_dataSet.data())) {
        if (m_sort.mode() == GridSort::Mode::Undetermined)
            m_sort = GridSort::fromLayout(rows, [](const LayoutRow& row) -> std::optional<SortEntry> {
                return SortEntry{row.nomeCampo.toUpper(), row.nomeCampo.toUpper(), -1, 1};
            });
        if (m_sort.mode() == GridSort::Mode::Single && !m_sort.isEmpty() &&
            memory->table().fieldIndex(m_sort.entries().front().field) >= 0) {
            const SortEntry& entry = m_sort.entries().front();
            memory->table().sortOn(entry.field,
                                   {.caseInsensitive = true, .descending = entry.direction == 2});
            if (announce)
                memory->refresh();
        }
    }
    if (announce) {
        emit columnsChanged();
        emit titleColoursChanged();
    }
}

void GridEngine::moveColumn(int from, int to) {
    m_columns.move(from, to);
    emit columnsChanged();
    emit titleColoursChanged();
}

void GridEngine::resizeColumn(int column, int width) {
    m_columns.setWidth(column, width);
}

void GridEngine::halveColumn(int column) {
    m_columns.halveWidth(column);
    emit columnsChanged();
}

// ---- sort -------------------------------------------------------------------------------

bool GridEngine::isIndexed(const QString& field) const {
    for (const QString& name : m_campiIndicizzati.split(';', Qt::SkipEmptyParts))
        if (name.trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool GridEngine::columnAllowed(int column) {
    if (column < 0 || column >= m_columns.size())
        return false;
    if (m_tabellaPiccola || m_settings.searchOnAnyField || TipoTabella() == int(GridDataSet::Kind::Memory))
        return true;
    if (isIndexed(m_columns.at(column).name))
        return true;
    m_ui->warning(texts::kNotIndexed);
    return false;
}

void GridEngine::reportFailure(const QString& context, const std::exception& e) {
    if (const auto* fb = dynamic_cast<const firebird::Error*>(&e)) {
        if (m_log)
            m_log->write(context, fb->technical());
        m_ui->error(QString(texts::kReadFailed) + "\n" + fb->userMessage());
    } else {
        if (m_log)
            m_log->write(context, QString::fromUtf8(e.what()));
        m_ui->error(texts::kReadFailed);
    }
}

void GridEngine::reopenQuery(const QStringList& sql, const QVariantList& parameters) {
    auto* query = qobject_cast<ArchiveQuery*>(m_dataSet.data());
    if (!query)
        return;
    query->close();
    query->setSql(sql);
    query->setParameters(parameters);
    query->open();
}

void GridEngine::titleDoubleClicked(int column, bool ctrl) {
    if (!isOpen())
        return;
    const std::optional<SortEntry> clicked = entryForColumn(column);
    if (!clicked || !columnAllowed(column))
        return; // a refused column leaves the sort as it was
    const GridSort previous = m_sort;
    m_sort = m_sort.afterTitleClick(*clicked, ctrl);
    saveLayout();
    QStringList fieldNames;
    for (const SortEntry& entry : m_sort.entries())
        fieldNames << entry.field;
    const bool descending = !m_sort.isEmpty() && m_sort.entries().front().direction == 2;
    try {
        switch (m_dataSet->kind()) {
        case GridDataSet::Kind::Query: {
            QStringList sql = m_sqlIniziale;
            QVariantList parameters;
            if (m_searchClause) {
                sql << m_searchClause->text;
                parameters = m_searchClause->parameters;
            }
            reopenQuery(sql, parameters);
            const int at = m_columns.indexOfField(clicked->field);
            if (at >= 0)
                emit columnRequested(at);
            break;
        }
        case GridDataSet::Kind::Memory: {
            auto* memory = static_cast<MemoryDataSet*>(m_dataSet.data());
            memory->table().sortOn(fieldNames.join(';'), {.caseInsensitive = true, .descending = descending});
            memory->refresh();
            break;
        }
        case GridDataSet::Kind::Table: {
            auto* table = static_cast<ArchiveTable*>(m_dataSet.data());
            table->setIndexFieldNames(fieldNames.join(';'), descending);
            table->close();
            table->open();
            break;
        }
        }
    } catch (const std::exception& e) {
        reportFailure("ordinamento della griglia", e);
        m_sort = previous;
        saveLayout();
    }
    emit titleColoursChanged();
}

// ---- search -----------------------------------------------------------------------------

std::optional<SearchTarget> GridEngine::beginSearch(int column) {
    emit OnInizioRicerca();
    const bool query = TipoTabella() == int(GridDataSet::Kind::Query);
    if (!isOpen() || column < 0 || column >= m_columns.size() || (query && !columnAllowed(column))) {
        emit OnFineRicerca();
        return std::nullopt;
    }
    if (query)
        saveLayout();
    const GridColumn& c = m_columns.at(column);
    SearchTarget target;
    target.column = column;
    target.field = c.name;
    target.expression = expressionOf(c.name, c.origin);
    if (c.field >= 0 && c.field < int(m_dataSet->fields().size())) {
        target.fieldClass = m_dataSet->fields()[size_t(c.field)].fieldClass;
        target.fieldSize = m_dataSet->fields()[size_t(c.field)].size;
    }
    if (TipoTabella() == int(GridDataSet::Kind::Table))
        target.expression = sqlIdentifier(c.name);
    target.title = "Ricerca su " + c.caption;
    m_searchTarget = target;
    m_searchDialogOpen = true;
    return target;
}

void GridEngine::search(const SearchRequest& request) {
    if (!m_searchTarget || !isOpen())
        return;
    const SearchTarget& target = *m_searchTarget;
    m_lastSearch = request;
    try {
        switch (m_dataSet->kind()) {
        case GridDataSet::Kind::Query: {
            auto* query = static_cast<ArchiveQuery*>(m_dataSet.data());
            if (!request.searchesSomething(target.fieldClass)) {
                m_searchClause.reset();
                query->close();
                query->setOrderBy({});
                reopenQuery(m_sqlIniziale, {});
                return;
            }
            const std::optional<SqlCondition> condition =
                searchCondition(searchConjunction(m_sqlIniziale), target.expression, target.fieldClass,
                                request, target.fieldSize);
            if (!condition)
                return; // not a value of this field (letters in a number): nothing to search yet
            QString order = searchOrderLine(target.expression, target.fieldClass, request);
            if (request.ordering == SearchOrdering::None &&
                (m_sort.mode() != GridSort::Mode::Multi || m_orderBy))
                order = sortOrderLine();
            query->close();
            query->setOrderBy(order);
            reopenQuery(m_sqlIniziale + QStringList{condition->text}, condition->parameters);
            m_searchClause = condition;
            break;
        }
        case GridDataSet::Kind::Table: {
            auto* table = static_cast<ArchiveTable*>(m_dataSet.data());
            table->close();
            m_searchClause =
                searchCondition("WHERE", target.expression, target.fieldClass, request, target.fieldSize);
            table->setFilter(m_searchClause);
            table->setIndexFieldNames(target.field, request.ordering == SearchOrdering::Descending);
            table->open();
            table->first();
            break;
        }
        case GridDataSet::Kind::Memory: {
            auto* memory = static_cast<MemoryDataSet*>(m_dataSet.data());
            memtable::MemTable& table = memory->table();
            if (!request.searchesSomething(target.fieldClass)) {
                table.clearFilter();
            } else {
                const int field = table.fieldIndex(target.field);
                const FieldClass fieldClass = target.fieldClass;
                table.setFilter([field, fieldClass, request](const memtable::MemTable::RecordView& record) {
                    return recordMatches(record.value(field), fieldClass, request);
                });
                if (request.ordering != SearchOrdering::None)
                    table.sortOn(target.field,
                                 {.caseInsensitive = request.upper,
                                  .descending = request.ordering == SearchOrdering::Descending});
            }
            memory->refresh();
            memory->setCurrentRow(0);
            break;
        }
        }
    } catch (const std::exception& e) {
        // A search that could not open leaves the data set closed: cancelling it opens the
        // data set again without the search.
        m_searchLeftClosed = !isOpen();
        reportFailure("ricerca nella griglia", e);
    }
}

void GridEngine::dropSearch() {
    m_searchLeftClosed = false;
    try {
        switch (m_dataSet->kind()) {
        case GridDataSet::Kind::Query:
            m_searchClause.reset();
            reopenQuery(m_sqlIniziale, {});
            break;
        case GridDataSet::Kind::Table: {
            auto* table = static_cast<ArchiveTable*>(m_dataSet.data());
            m_searchClause.reset();
            table->close();
            table->setFilter(std::nullopt);
            table->open();
            break;
        }
        case GridDataSet::Kind::Memory: {
            auto* memory = static_cast<MemoryDataSet*>(m_dataSet.data());
            memory->table().clearFilter();
            memory->refresh();
            break;
        }
        }
    } catch (const std::exception& e) {
        reportFailure("annullamento ricerca nella griglia", e);
    }
}

void GridEngine::endSearch(bool cancelled) {
    m_searchDialogOpen = false;
    if (cancelled && (isOpen() || m_searchLeftClosed)) {
        dropSearch();
    }
    emit OnFineRicerca();
    if (TipoTabella() == int(GridDataSet::Kind::Query)) {
        m_searchTarget.reset();
        loadLayout();
    }
}

void GridEngine::cancelSearch() {
    emit OnInizioRicerca();
    saveLayout();
    if (isOpen() || m_searchLeftClosed) {
        dropSearch();
    }
    emit OnFineRicerca();
}

// ---- colours ---------------------------------------------------------------------------

QColor GridEngine::titleColour(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    const QString& field = m_columns.at(column).name;
    const int entry = m_sort.indexOf(field);
    if (entry >= 0) {
        if (m_sort.mode() != GridSort::Mode::Multi || entry == 0)
            return colourFromWindows(m_settings.sortTitleColour);
        return colourFromWindows(entry == 1 ? kSecondSortColour : kFurtherSortColour);
    }
    if (TipoTabella() != int(GridDataSet::Kind::Memory) && isIndexed(field))
        return colourFromWindows(m_settings.indexedTitleColour);
    return {};
}

QColor GridEngine::columnColour(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    return colourFromWindows(m_columns.at(column).colour);
}

// ---- menu --------------------------------------------------------------------------------

QString GridEngine::queryToolTable() const {
    if (!m_nomeTabella.isEmpty())
        return m_nomeTabella;
    if (TipoTabella() == int(GridDataSet::Kind::Table))
        return static_cast<ArchiveTable*>(m_dataSet.data())->tableName();
    if (TipoTabella() == int(GridDataSet::Kind::Query)) {
        static const QRegularExpression quoted("FROM\\s*\"([^\"]+)\"",
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = quoted.match(m_sqlIniziale.join('\n'));
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

bool GridEngine::canOpenQueryTool() const {
    return isOpen() && !queryToolTable().isEmpty();
}

void GridEngine::print() {
    if (TipoTabella() != int(GridDataSet::Kind::Query)) {
        m_ui->warning(texts::kWrongViewForPrint);
        return;
    }
    saveLayout();
    GridPrintRequest request;
    request.project = m_codiceProgetto;
    request.situation = Situazione();
    request.user = m_utente;
    request.tableName = m_nomeTabella;
    if (auto* query = qobject_cast<ArchiveQuery*>(m_dataSet.data())) {
        request.sql = query->executedSql();
        request.parameters = query->parameters();
    }
    // What the grid shows, as it shows it: the stored layout may be under another
    // situation code (positions not kept) or not written at all.
    for (const GridColumn& c : m_columns.all())
        if (c.visible)
            request.columns.push_back({c.name, c.caption, c.width});
    request.binDir = m_binDir;
    request.settingsDatabase = settingsDatabase();
    if (m_printHandler)
        m_printHandler(request);
    else
        m_ui->information(texts::kNotAvailableYet);
}

void GridEngine::searchAllFields(const QString& text) {
    emit OnInizioRicerca();
    saveLayout();
    auto* query = qobject_cast<ArchiveQuery*>(m_dataSet.data());
    if (!query || !isOpen())
        return;
    // Every field the archive describes (its origin), containing the text; the text is a
    // bound value, once per field.
    QStringList lines{searchConjunction({m_sqlIniziale.join(' ')}) + "("};
    QVariantList parameters;
    for (const GridField& field : m_dataSet->fields()) {
        if (field.origin.isEmpty())
            continue;
        lines << (parameters.isEmpty() ? "(" : "OR(") + field.origin + " CONTAINING ?)";
        parameters << text.toUpper();
    }
    if (parameters.isEmpty())
        return;
    lines << ")";
    m_searchClause.reset();
    try {
        reopenQuery(m_sqlIniziale + lines, parameters);
    } catch (const std::exception& e) {
        reportFailure("ricerca generica nella griglia", e);
    }
}

void GridEngine::resetLayout() {
    if (!m_dataSet)
        return;
    try {
        if (LayoutStore* store = layoutStore())
            store->remove(layoutKey());
    } catch (const firebird::Error& e) {
        reportFailure("ripristino aspetto griglia", e);
        return;
    }
    // Only the grid's layout goes: the window's saved position (which may share the key of
    // the search dialog's row) stays.
    m_sort = {};
    m_searchTarget.reset();
    if (isOpen()) {
        dropSearch();
        applyStoredLayout(true);
    }
    saveLayout();
    emit titleColoursChanged();
}

void GridEngine::openQueryTool() {
    if (m_queryToolHandler)
        m_queryToolHandler();
    else
        m_ui->information(texts::kNotAvailableYet);
}

void GridEngine::customizeLayout() {
    saveLayout();
    if (m_layoutDialogHandler) {
        m_layoutDialogHandler();
        loadLayout();
    } else {
        m_ui->information(texts::kNotAvailableYet);
    }
}

} // namespace brivalo::grid
