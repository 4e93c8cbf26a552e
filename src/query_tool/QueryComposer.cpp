/*
 * Turns the field table of a query definition into SQL text, each name checked against the
 * archive's metadata. composeAll splits the table into blocks and calls Interroga once per block.
 * Interroga collects the block's join headers with joinsOf, resolves each column through
 * columnReference or keyReference, and builds every filter with conditionTerm, which yields a form
 * with bound values and an inline form holding the same values as literals. Any unknown name,
 * repeated alias or forbidden call stops the composition with a CompositionError.
 */
#include "query_tool/QueryComposer.h"

#include "query_tool/ConditionText.h"

#include <QRegularExpression>
#include <set>

namespace brivalo::query_tool {
namespace {

/// Characters of a plain condition's value as a parameter: the condition and its two "%".
constexpr int kContainsLength = FieldTable::kConditionLength + 2;

// The rows that continue a "conditions first" join's section; the first row of another kind, such
// as the next header, ends it.
bool inConditionsFirstSection(int mostraValue) {
    return mostraValue == mostra::Hidden || mostraValue == mostra::Shown || mostraValue == mostra::Frozen ||
           mostraValue == mostra::JoinKey;
}

} // namespace

// Only a name that starts with an upper-case letter and holds nothing but upper-case letters,
// digits, "_" and "$" stays bare. "Nome" becomes "\"Nome\"" and an inner quote is doubled.
QString QueryComposer::identifier(const QString& name) {
    static const QRegularExpression plain("^[A-Z][A-Z0-9_$]*$");
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace('"', "\"\"");
    return "\"" + quoted + "\"";
}

// Rows whose condition is a CALC or an extraction supply an item, so the WHERE and ON loops skip
// them as filters.
bool QueryComposer::isColumnCondition(const QString& condition) {
    return !EstraiCalc(condition).isEmpty() || !EstraiExtract(condition).isEmpty();
}

// Refuses a generator move and any word that names one of the archive's stored procedures.
void QueryComposer::checkCallsNothing(const QString& condition) const {
    if (movesGenerator(condition))
        throw CompositionError("Una condizione non può muovere un generatore (GEN_ID, NEXT VALUE FOR).");
    const QStringList& procedures = m_definition.metadata().procedures();
    for (const QString& word : identifiersOf(condition))
        if (procedures.contains(word))
            throw CompositionError(QString("Una condizione non può chiamare la procedura %1.").arg(word));
}

// Only headers inside the block are collected; each keeps its row index so keyReference can limit
// itself to joins above a given row.
std::vector<QueryComposer::Join> QueryComposer::joinsOf(int first, int last) const {
    const FieldTable& table = m_definition.TabIntTmp();
    std::vector<Join> joins;
    std::set<QChar> aliases;
    for (int i = first; i <= last; ++i) {
        const FieldRow& r = table.at(i);
        if (!r.isJoinHeader())
            continue;
        const auto header = JoinHeaderName::parse(r.Nome);
        if (!header || !m_definition.metadata().tableExists(header->table))
            throw CompositionError(QString("Tabella collegata sconosciuta: %1.").arg(r.Nome));
        if (!aliases.insert(header->alias).second || QString(header->alias) == kMainAlias)
            throw CompositionError(QString("La lettera %1 indica due tabelle collegate.").arg(header->alias));
        joins.push_back({*header, i});
    }
    return joins;
}

QString QueryComposer::columnReference(int row, const std::vector<Join>& joins) const {
    const FieldRow& r = m_definition.TabIntTmp().at(row);
    // A bare name is a column of the main table, given as "XX.name"; a qualified one must belong
    // to a join whose header lies above this row.
    if (!r.isQualified()) {
        if (!m_definition.metadata().column(m_definition.mainTable(), r.Nome))
            throw CompositionError(
                QString("Campo sconosciuto nella tabella %1: %2.").arg(m_definition.mainTable(), r.Nome));
        return QString(kMainAlias) + "." + identifier(r.Nome);
    }
    return keyReference(r.Nome, joins, row);
}

// "A.X" of a table joined before `upTo`, or a main-table column.
QString QueryComposer::keyReference(const QString& name, const std::vector<Join>& joins, int upTo) const {
    // A name with a dot as its second character is "alias.column"; anything else is a main-table
    // column.
    if (name.size() > 1 && name.at(1) == '.') {
        const QChar alias = name.at(0);
        const QString column = name.mid(2);
        // Joins are searched from the last one back, so the nearest earlier header with that
        // letter decides; if it lacks the column the loop breaks and throws rather than trying an
        // older join.
        for (auto it = joins.rbegin(); it != joins.rend(); ++it) {
            if (it->row >= upTo || it->header.alias != alias)
                continue;
            if (!m_definition.metadata().column(it->header.table, column))
                break;
            return QString(alias) + "." + identifier(column);
        }
        throw CompositionError(QString("Campo sconosciuto: %1.").arg(name));
    }
    if (!m_definition.metadata().column(m_definition.mainTable(), name))
        throw CompositionError(
            QString("Campo sconosciuto nella tabella %1: %2.").arg(m_definition.mainTable(), name));
    return QString(kMainAlias) + "." + identifier(name);
}

SqlText QueryComposer::conditionTerm(int row, const std::vector<Join>& joins) const {
    const FieldRow& r = m_definition.TabIntTmp().at(row);
    const QString condition = lineBreaksToBlanks(r.Condizione).trimmed();
    const QString name = columnReference(row, joins);
    // A condition in parentheses is SQL: the row's own column is qualified with its alias first,
    // then main-table columns with XX.
    if (condition.startsWith('(')) {
        checkCallsNothing(condition);
        QString text = condition;
        if (r.isQualified()) // the row's own column first: it belongs to its table
            text = qualifyColumns(text, {r.Nome.mid(2)}, r.Nome.left(1));
        text = qualifyColumns(text, m_definition.mainColumns(), kMainAlias);
        const LiftedLiterals lifted = liftLiterals(convertQuotedDates(text));
        return {lifted.text, lifted.inlineText, lifted.values};
    }
    // A plain text: the column contains it, without regard to case.
    const QString value = "%" + storedText(condition) + "%";
    const auto type = m_definition.DeterminaTipoCampo(row);
    const QString bound = QString("UPPER(CAST(? AS VARCHAR(%1)))").arg(kContainsLength);
    const QString written = "UPPER(" + sqlLiteral(value) + ")";
    // Long text columns are compared as they are; other types are first cast to CHARACTER(256).
    if (type && type->group() == TypeGroup::LongText)
        return {"(UPPER(" + name + ") LIKE " + bound + ")",
                "(UPPER(" + name + ") LIKE " + written + ")",
                {value}};
    const QString cast = "(UPPER (CAST(" + name + " AS CHARACTER(256)) ) LIKE ";
    return {cast + bound + ")", cast + written + ")", {value}};
}

ComposedStatement QueryComposer::Interroga(int first, int last) const {
    const FieldTable& table = m_definition.TabIntTmp();
    if (!m_definition.metadata().tableExists(m_definition.mainTable()))
        throw CompositionError(QString("Tabella sconosciuta: %1.").arg(m_definition.mainTable()));
    // The range is clamped to the table; an empty result ends with the "Nessun campo" error.
    first = std::max(0, first);
    last = std::min(last, table.size() - 1);
    const std::vector<Join> joins = joinsOf(first, last);
    const QStringList mainColumns = m_definition.mainColumns();

    // 1. the items
    std::vector<Item> items;
    bool grouping = false;
    for (int i = first; i <= last; ++i) {
        const FieldRow& r = table.at(i);
        // A row can give two items: its shown column and its calculated or extracted text.
        if (r.isShown()) {
            const QString reference = columnReference(i, joins);
            items.push_back({reference, reference});
        }
        if (!r.isColumn())
            continue;
        const QString condition = lineBreaksToBlanks(r.Condizione);
        QString text = EstraiCalc(condition);
        if (!text.isEmpty() && isProceduralCalc(text))
            continue; // worked out after the run, not by the server
        if (text.isEmpty())
            text = EstraiExtract(condition);
        if (text.isEmpty())
            continue;
        checkCallsNothing(text);
        text = qualifyColumns(replaceSetMarker(text, m_definition.mainTable()), mainColumns, kMainAlias);
        const bool aggregate = callsAggregate(text);
        grouping = grouping || aggregate;
        // An aggregate item gets an empty grouping text, so GROUP BY does not repeat it.
        items.push_back({text, aggregate ? QString() : withoutAlias(text)});
    }
    if (items.empty())
        throw CompositionError("Nessun campo da mostrare.");

    ComposedStatement statement;
    statement.addLine("SELECT");
    for (size_t k = 0; k < items.size(); ++k)
        statement.addLine(items[k].text + (k + 1 < items.size() ? "," : ""));

    // 2. the tables
    statement.addLine("FROM ");
    std::vector<SqlText> from{"\"" + m_definition.mainTable() + "\" " + kMainAlias + " "};
    std::set<int> conditionsFirst; // rows whose conditions went into an ON clause
    for (size_t j = 0; j < joins.size(); ++j) {
        const Join& join = joins[j];
        const FieldRow& header = table.at(join.row);
        const bool right = header.Mostra == mostra::RightJoinHeader;
        SqlText on("(");
        int keys = 0;
        int i = join.row + 1;
        // The key rows are the JoinKey rows right after the header, joined into "(k1) AND (k2)".
        for (; i <= last && table.at(i).Mostra == mostra::JoinKey; ++i) {
            const FieldRow& key = table.at(i);
            if (key.Nome.size() < 3 || key.Nome.at(0) != join.header.alias || key.Nome.at(1) != '.' ||
                !m_definition.metadata().column(join.header.table, key.Nome.mid(2)))
                throw CompositionError(QString("Campo di collegamento sconosciuto: %1.").arg(key.Nome));
            if (keys++ > 0)
                on += ") AND (";
            // The other side is resolved with upTo set to the header's row, so a key can only
            // point at the main table or at a join above it.
            on += QString(join.header.alias) + "." + identifier(key.Nome.mid(2)) + "=" +
                  keyReference(key.Condizione.trimmed(), joins, join.row);
        }
        if (keys == 0)
            throw CompositionError(
                QString("La tabella %1 non ha campi di collegamento.").arg(join.header.table));
        if (!right && header.Condizione == kConditionsFirst) {
            // Every row of the section is marked, even one with no filter, so the WHERE loop never
            // repeats it.
            for (int k = join.row + 1; k <= last && inConditionsFirstSection(table.at(k).Mostra); ++k) {
                const FieldRow& r = table.at(k);
                conditionsFirst.insert(k);
                if (!r.isColumn() || r.Condizione.trimmed().isEmpty() || isColumnCondition(r.Condizione))
                    continue;
                on += ") AND (";
                on += conditionTerm(k, joins);
            }
        }
        on += ")";
        // Each join after the first wraps everything before it in parentheses. With two joins this
        // gives "(main LEFT JOIN B ON (...)) LEFT JOIN C ON (...)".
        if (j > 0) {
            from.front() = SqlText("(") + from.front();
            from.back() += ")";
        }
        from.push_back(QString(right ? "RIGHT JOIN " : "LEFT JOIN ") + "\"" + join.header.table + "\"  " +
                       join.header.alias);
        from.push_back(SqlText("ON (") + on + ")");
    }
    for (const SqlText& line : from)
        statement.addLine(line);

    // 3. the conditions
    std::vector<SqlText> terms;
    for (int i = first; i <= last; ++i) {
        const FieldRow& r = table.at(i);
        // Filters of rows already used in an ON clause are skipped.
        if (!r.isColumn() || conditionsFirst.count(i) || r.Condizione.trimmed().isEmpty() ||
            isColumnCondition(r.Condizione))
            continue;
        terms.push_back(conditionTerm(i, joins));
    }
    if (!terms.empty()) {
        statement.addLine("WHERE ");
        for (size_t k = 0; k < terms.size(); ++k)
            statement.addLine(SqlText("(") + terms[k] + (k + 1 < terms.size() ? ") and" : ")"));
    }

    // 4. the grouping
    QStringList groups;
    for (const Item& item : items)
        if (!item.grouping.isEmpty())
            groups << item.grouping;
    // GROUP BY appears only when some item aggregates and at least one item is not an aggregate.
    if (grouping && !groups.isEmpty()) {
        statement.addLine("GROUP BY");
        for (qsizetype k = 0; k < groups.size(); ++k)
            statement.addLine(groups[k] + (k + 1 < groups.size() ? "," : ""));
    }
    return statement;
}

std::vector<std::pair<int, int>> QueryComposer::blocks() const {
    const FieldTable& table = m_definition.TabIntTmp();
    // A query that is not side by side is one block; an empty table gives 0..-1, which Interroga
    // rejects.
    if (!m_definition.sideBySide())
        return {{0, table.size() - 1}};
    std::vector<std::pair<int, int>> list;
    int start = 0;
    while (start < table.size()) {
        const int lock = table.nextLock(start);
        if (lock < 0) {
            list.emplace_back(start, table.size() - 1);
            break;
        }
        list.emplace_back(start, lock);
        // Example: a lock at row 4 gives the block 0..4, and the next block starts at row 6.
        start = lock + 2; // the header of the next block is not part of it
    }
    return list;
}

// A CompositionError in any block stops the whole composition.
ComposedStatement QueryComposer::composeAll() const {
    ComposedStatement all;
    for (const auto& [first, last] : blocks())
        all.append(Interroga(first, last), kBlockSeparator);
    return all;
}

} // namespace brivalo::query_tool
