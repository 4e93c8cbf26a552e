#pragma once
// A company archive for the query tool's tests: the host fixture's archive with the
// journal, customers and suppliers of the archive schema and a small table of five columns
// (ARTICOLI: text, a long text, an amount named CONSUMO, a date), a few rows in each, and a
// procedure and a generator that a condition must not reach. The tool's session is opened
// on it as a window's opener would.

#include "query_tool/QuerySession.h"
#include "support/HostFixture.h"

#include <memory>

namespace brivalo::testing {

class QueryArchive {
public:
    QueryArchive();

    HostFixture& fixture() { return m_fixture; }
    query_tool::QueryToolRequest request(const QString& table) const;
    /// A new session of the tool on the archive.
    std::unique_ptr<query_tool::QuerySession> session(const QString& table = "PNOTA") const;
    /// The first column of the first row of a statement, as text.
    QString scalar(const QString& sql) const;
    void execute(const QStringList& statements) const;

private:
    HostFixture m_fixture;
};

} // namespace brivalo::testing
