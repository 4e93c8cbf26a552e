/*
 * Edits a definition's field table to add or remove a side-by-side block. Adding freezes the shown
 * rows up to the first lock, then appends a kUnion header for the main table and a copy of those
 * rows. Removing deletes the last lock row and every row after the lock before it. When no kUnion
 * lock is left, it clears side-by-side mode and unfreezes the frozen rows.
 */
#include "query_tool/SideBySide.h"

#include "query_tool/QueryToolTexts.h"

namespace brivalo::query_tool::sidebyside {

QString AggiungiUnioneQuery(QueryDefinition& definition) {
    FieldTable& table = definition.TabIntTmp();
    if (!table.hasShownColumn())
        return texts::kChooseShownColumn;
    // The copy is taken before freezing, so the appended block keeps the original Shown marks
    // rather than Frozen ones.
    const FieldTable kept = table;
    // The loops include the lock row itself, so the block copied is everything up to and including
    // the first lock.
    const int firstLock = table.nextLock(0);
    for (int i = 0; i <= firstLock; ++i)
        if (table.at(i).Mostra == mostra::Shown)
            table.at(i).Mostra = mostra::Frozen;
    table.append(definition.mainTable(), mostra::LeftJoinHeader, texts::kUnion);
    const int keptLock = kept.nextLock(0);
    for (int i = 0; i <= keptLock; ++i) {
        const FieldRow& r = kept.at(i);
        table.append(r.Nome, r.Mostra, r.Mostra == mostra::Lock ? QString(texts::kUnion) : r.Condizione);
    }
    definition.setSideBySide(true);
    return {};
}

void EliminaUltimaQueryAffiancata(QueryDefinition& definition) {
    FieldTable& table = definition.TabIntTmp();
    for (int i = table.size() - 1; i >= 0; --i)
        if (table.at(i).Mostra == mostra::Lock) {
            table.removeAt(i);
            break;
        }
    int i = table.size() - 1;
    while (i >= 0 && table.at(i).Mostra != mostra::Lock)
        table.removeAt(i--);
    // If no lock remains, or the remaining one is not marked kUnion, no added block is left.
    if (i < 0 || table.at(i).Condizione != texts::kUnion) {
        definition.setSideBySide(false);
        for (int k = 0; k < table.size(); ++k)
            if (table.at(k).Mostra == mostra::Frozen)
                table.at(k).Mostra = mostra::Shown;
    }
}

} // namespace brivalo::query_tool::sidebyside
