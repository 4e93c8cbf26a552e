#pragma once
// The tables the host suite owns and the library expects: in the user database
// (UTENTI, TABQUANDOR, TOLVELOGFUNZ) and in each company archive (TABX with its
// generator, the window positions STOPOS1, the grid layouts STOASP1 and settings
// SETGRID), and the agenda archive of the suite's contact product (its persons CLIENTI
// and the cadastral codes CFCODICICATASTALI). The library never creates them in a real
// installation; the demo installation and the tests create them from here (a company
// archive through CompanyArchiveBuilder).

#include <QStringList>

namespace brivalo::archive {

struct HostSchema {
    /// DDL statements of the user database, each to be committed before use.
    static QStringList userDatabase();
    /// DDL statements of the host-owned tables of a company archive.
    static QStringList companyArchive();
    /// DDL statements of the agenda archive of the contact product.
    static QStringList agendaArchive();
};

} // namespace brivalo::archive
