/*
 * Loads what the 2017 check needs from CODIVA, namely whether the nature column exists and how
 * many codes are unclassified, then answers which unclassified codes the marked registrations use.
 * The unclassified condition is built for each query from the column flag, so archives without the
 * column test the rate alone.
 */
#include "spesometro_2017/VatCodeTable.h"

#include "archive/tables/Spesometro2017Tables.h"
#include "environment/SchemaCatalog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include <QSet>

namespace brivalo::spesometro2017 {
namespace {

QString unclassifiedCondition(bool natureColumn) {
    return natureColumn ? "(COALESCE(CODIVA.ALIQUOTA,0)=0)AND(COALESCE(CODIVA.CLASSSP2017,'')='')"
                        : "(COALESCE(CODIVA.ALIQUOTA,0)=0)";
}

} // namespace

VatCodeTable VatCodeTable::load(firebird::Transaction& transaction) {
    VatCodeTable table;
    // Checked in the schema catalog before any query names the column, since such a query would
    // fail where the column is absent.
    table.m_natureColumn =
        environment::SchemaCatalog(transaction.attachment()).hasField("CODIVA", archive::kCodivaNatureColumn);
    firebird::Statement count(transaction, "SELECT COUNT(*) FROM CODIVA WHERE " +
                                               unclassifiedCondition(table.m_natureColumn));
    table.m_unclassified = count.scalar().toInt();
    return table;
}

LineFacts VatCodeTable::lineFacts() const {
    // The condition is passed only when some code is unclassified; otherwise an empty string is
    // passed.
    return {true, anyUnclassified() ? unclassifiedCondition(m_natureColumn) : QString()};
}

QStringList VatCodeTable::unclassifiedInUse(firebird::Transaction& transaction,
                                            const std::vector<SelectedRegistration>& registrations) const {
    QStringList marked;
    for (const SelectedRegistration& r : registrations)
        if (r.hasMarkedVatCodeLine)
            marked << r.codiceInterno;
    // A few hundred registrations per statement, their codes bound.
    constexpr qsizetype kBatch = 200;
    QSet<QString> codes;
    // Registrations go in groups of kBatch: 450 marked ones give statements of 200, 200 and 50;
    // none marked gives no statement and an empty list.
    for (qsizetype from = 0; from < marked.size(); from += kBatch) {
        const QStringList batch = marked.mid(from, kBatch);
        QStringList markers;
        markers.fill("?", batch.size());
        firebird::Statement read(transaction, "SELECT DISTINCT CODIVA.CODICE FROM PNOTAMOV JOIN CODIVA ON "
                                              "(PNOTAMOV.CODICEIVA=CODIVA.CODICE) WHERE " +
                                                  unclassifiedCondition(m_natureColumn) +
                                                  " AND PNOTAMOV.CODICEREGISTRAZIONE IN (" +
                                                  markers.join(",") + ")");
        for (qsizetype i = 0; i < batch.size(); ++i)
            read.bind(int(i), batch[i]);
        read.execute();
        while (read.next())
            codes.insert(read.text(0));
    }
    QStringList sorted(codes.begin(), codes.end());
    sorted.sort();
    return sorted;
}

} // namespace brivalo::spesometro2017
