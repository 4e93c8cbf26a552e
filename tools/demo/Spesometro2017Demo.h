#pragma once
// What the demo adds for the 2017 communication, after the companies and the agenda are
// written: in every company archive the VAT codes as the tables acquisition and the VAT
// classification leave them (each zero rate with its 2017 nature) and the export window's
// settings (output folder <demo>/export/<company>/, taxpayer activity, intermediary,
// agenda archive); and, for the second company, a few more subjects and September 2024
// registrations in its source tables (with an agenda record) that the data check and the
// name tools have to report: a supplier who is a natural person, a VAT code without
// nature, a registration without customer or supplier and one without VAT code (both
// acquired only without checks), two customers with one fiscal code and two VAT numbers,
// a foreign VAT number that is cut, a company's fiscal code without VAT number, a name
// that only the agenda can give, a one-word name, and one person as customer and supplier.

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::demo {

class CompanyBooks;

struct Spesometro2017DemoInput {
    QString root;               // the demo's native folder
    QStringList companyCodes;   // "D001", ...
    QStringList archives;       // native paths, one per company
    QStringList workingFolders; // native, one per company
    const std::vector<CompanyBooks>* books;
    QString agendaPath; // native
};

void prepareSpesometro2017(const Spesometro2017DemoInput& input);

} // namespace brivalo::demo
