/*
 * Lets the archive's CODIVA and the host's CODIVA.DB carry the 2017 nature. It checks for the
 * CLASSSP2017 column in Firebird and adds it, builds the CODIVA insert that carries the column,
 * and supplies the Paradox fields and fixed value lists the VAT code window offers. Both the added
 * column and the insert take their SQL type from natureColumn, so they match what new archives
 * create.
 */
#include "archive/tables/VatCodeTables.h"

#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::archive {
namespace {

// The column as new archives create it.
const ColumnDefinition& natureColumn() {
    // Takes CODIVA's registered CLASSSP2017 when the definition has it; otherwise it builds the
    // same VARCHAR(10) column the 2017 registration declares. The result is resolved once.
    static const ColumnDefinition column = [] {
        const ColumnDefinition* registered = codivaTable().column(kCodivaNatureColumn);
        return registered ? *registered
                          : ColumnDefinition{kCodivaNatureColumn, {}, ValueKind::Fixed, "VARCHAR(10)"};
    }();
    return column;
}

} // namespace

bool codivaHasNatureColumn(firebird::Transaction& transaction) {
    // Counts the system rows that name the field in CODIVA; any count above zero means the column
    // exists.
    firebird::Statement count(transaction, "SELECT\n   COUNT(*) AS TOT\nFROM\n   RDB$RELATION_FIELDS\nWHERE\n"
                                           "   (RDB$RELATION_NAME='CODIVA')\n"
                                           "   AND(RDB$FIELD_NAME=:CAMPO)");
    count.bind("CAMPO", QString(kCodivaNatureColumn));
    return count.scalar().toLongLong() > 0;
}

void addCodivaNatureColumn(firebird::Transaction& transaction) {
    try {
        transaction.attachment().executeImmediate(
            transaction, "ALTER TABLE CODIVA\nADD " + natureColumn().name + " " + natureColumn().sqlType);
        // Committed at once so that the ALTER takes effect. On a Firebird error the transaction is
        // rolled back only if it is still active, and the error is rethrown.
        transaction.commit();
    } catch (const firebird::Error&) {
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
}

const TableDefinition& codivaWithNatureTable() {
    static const TableDefinition table = [] {
        TableDefinition t = codivaTable();
        // Text kind, read from the host's field ClassSp2017, with the same SQL type as the archive
        // column.
        t.columns.push_back({kCodivaNatureColumn, "ClassSp2017", ValueKind::Text, natureColumn().sqlType});
        return t;
    }();
    return table;
}

paradox::Field hostExclusionField() {
    return paradox::Field::shortInt("EsclComunicazIva");
}

paradox::Field hostNatureField() {
    return paradox::Field::alpha("ClassSp2017", 10);
}

QStringList hostVatCodeFields() {
    return {hostExclusionField().name, hostNatureField().name};
}

QStringList vatClassifications() {
    return {"IVA NORMALE", "NON IMPONIB", "ESENTE", "IVA NON ESP", "ESCLUSO"};
}

QStringList vatNatures() {
    return {"", "N1", "N2", "N3", "N4", "N5", "N6", "N7"};
}

// Seven meanings against eight natures: meanings[i] goes with natures[i + 1], so index 0 pairs
// with "N1", because the empty nature has no meaning.
QStringList vatNatureMeanings() {
    return {"N1-Escluse ex art. 15",
            "N2-Non soggette",
            "N3-Non imponibili",
            "N4-Esenti",
            "N5-Regime del margine",
            "N6-Inversione contabile (Reverse charge)",
            "N7-IVA assolta in altro stato UE"};
}

} // namespace brivalo::archive
