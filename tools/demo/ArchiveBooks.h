#pragma once
// The books of a demo company written straight into a company archive, as the acquisition
// would leave them (customers, suppliers, the journal and its lines, with the stored-value
// conventions and protocol "0" stored as NULL), for benchmarks and tests that need a large
// acquired archive without acquiring it first.

#include "CompanyBooks.h"

namespace brivalo::firebird {
class Attachment;
}

namespace brivalo::demo {

struct ArchiveBooksSummary {
    qint64 customers = 0;
    qint64 suppliers = 0;
    qint64 registrations = 0;
    qint64 lines = 0;
};

struct ArchiveBooksOptions {
    /// Put before every customer, supplier and registration code, so that the rows never meet
    /// those a later acquisition brings ("S" gives "SC00001").
    QString codePrefix = {};
    /// Gives a registration without document date its registration date, as an office
    /// completes its books before a communication.
    bool completeDocumentDates = false;
};

/// Writes the books into the archive's CLIENTI, FORNITO, PNOTA and PNOTAMOV in one
/// transaction. Throws firebird::Error.
ArchiveBooksSummary writeArchiveBooks(firebird::Attachment& archive, CompanyBooks& books,
                                      const ArchiveBooksOptions& options = {});

} // namespace brivalo::demo
