#pragma once
// The archive the grid and query benchmarks read: a new company archive at `path` with `rows`
// journal registrations (PNOTA, primary key only, no other index), deterministic (a fixed
// seed), sales to customers "C00000".."C02999" and purchases from suppliers "F00000"..; with
// `customers` > 0 the customer table holds that many customers too, for joins.

#include <QString>

namespace brivalo::bench {

void createJournalArchive(const QString& path, qint64 rows, int customers = 0);

} // namespace brivalo::bench
