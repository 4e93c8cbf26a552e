#pragma once
// Builds a company archive, or the tables of one, from the schema: the host's own tables
// (HostSchema) and the registered archive tables (ArchiveSchema), with their indexes, and
// on request primary keys on their key columns and the column types the host's archives
// may still have. The library never creates these tables in an office's archive: the demo
// installation, the tests and the benchmarks build their archives here, so the DDL of a
// company archive is written in one place.

#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::firebird {
class Attachment;
}

namespace brivalo::archive {

struct CompanyArchiveOptions {
    /// TABX with its generator, STOPOS1, STOASP1 and SETGRID.
    bool hostTables = true;
    /// The archive tables to create, by name; every registered table when not given.
    std::optional<QStringList> tables = std::nullopt;
    /// Each table's indexes (the acquisitions' lookups use them).
    bool indexes = true;
    /// A primary key on each table's key columns (the grids order by it).
    bool primaryKeys = false;
    /// The column types the host's own archives may still have (PNOTA.CAMBIO as a float).
    bool hostColumnTypes = false;
};

class CompanyArchiveBuilder {
public:
    explicit CompanyArchiveBuilder(CompanyArchiveOptions options = {}) : m_options(std::move(options)) {}

    /// The DDL statements in order, each to be committed before the next one uses its
    /// object. Throws std::invalid_argument for a table name the schema does not know.
    QStringList statements() const;
    /// Creates the database file and its tables; throws firebird::Error.
    void create(const QString& nativePath) const;
    /// Adds the tables to an archive that exists; throws firebird::Error.
    void addTo(const QString& nativePath) const;
    void addTo(firebird::Attachment& database) const;

private:
    CompanyArchiveOptions m_options;
};

} // namespace brivalo::archive
