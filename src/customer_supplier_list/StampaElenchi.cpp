/*
 * Reads one consolidated year into the two in-memory tables the print library takes, then runs the
 * print from the export window. Each data row has a single wide layout: NUMEROPAGINA, the
 * declarant fields, the counterpart columns, then whatever columns ELCFTOT has. A page fills only
 * its own slice of that row. StampaElenchi::Stampa restarts the transaction, checks the year, asks
 * for confirmation, reads the pages, ensures a report definition exists, passes the print values
 * to the environment writer and prints. Database and file errors go to the optional technical log.
 */
#include "customer_supplier_list/StampaElenchi.h"

#include "customer_supplier_list/EcfFile.h"
#include "customer_supplier_list/ListReportDefinition.h"
#include "customer_supplier_list/ListYear.h"
#include "environment/TechnicalLog.h"
#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace brivalo::customer_supplier_list {

namespace {

/// A setting as the page shows it: a single blank when empty.
QString orBlank(const QString& value) {
    // Gives the printed page a single blank in place of an empty value.
    return value.isEmpty() ? QString(" ") : value;
}

/// Day, month and year of a date setting; single blanks when the setting is empty or not a date.
QStringList dateParts(const QString& setting) {
    // An empty setting or one that text::textToDate cannot read yields three blanks.
    const QDate date = text::textToDate(setting.trimmed());
    if (!date.isValid())
        return {" ", " ", " "};
    // A date of 5 March 1970 gives "05", "03" and "1970".
    return {date.toString("dd"), date.toString("MM"), date.toString("yyyy")};
}

} // namespace

const QStringList& ListPrintPages::declarantFields() {
    // The order is the row's order: entry i goes to column 1 + i. The twenty entries put the
    // counterpart slice at column 21.
    static const QStringList fields = {"SOGGDITTACF",
                                       "SOGGDITTAPI",
                                       "SOGGDITTANOME",
                                       "SOGGDITTACOGNOME",
                                       "SOGGDITTADENOMINAZIONE",
                                       "SOGGDITTACOMUNESTATONASCITA",
                                       "SOGGDITTAPROVINCIANASCITA",
                                       "SOGGDITTADATANASCITAGIORNO",
                                       "SOGGDITTADATANASCITAMESE",
                                       "SOGGDITTADATANASCITAANNO",
                                       "SOGGDITTASESSO",
                                       "SOGGDITTACOMUNESEDE",
                                       "SOGGDITTAPROVINCIASEDE",
                                       "OBBLIGATOCF",
                                       "INTERMEDIARIOCF",
                                       "INTERMEDIARIOISCRCAF",
                                       "INTERMEDIARIOIMPEGNOPRES",
                                       "INTERMEDIARIODATAIMPEGNOGIORNO",
                                       "INTERMEDIARIODATAIMPEGNOMESE",
                                       "INTERMEDIARIODATAIMPEGNOANNO"};
    return fields;
}

const QStringList& ListPrintPages::counterpartColumns() {
    // The columns of the file's elements, then the kind of counterpart.
    static const QStringList columns = EcfContent::elementColumns() + QStringList{"TIPO"};
    return columns;
}

ListPrintPages ListPrintPages::read(firebird::Transaction& transaction, const QString& year,
                                    const files::FieldValues& declarant) {
    // Executed first so that its column names can size the row layout. Its rows are fetched only
    // for the last pages.
    firebird::Statement totals(transaction, "SELECT * FROM ELCFTOT WHERE ANNO=:ANNO");
    totals.bind("ANNO", year);
    totals.execute();
    QStringList totalsColumns;
    for (int c = 0; c < totals.columnCount(); ++c)
        totalsColumns << totals.column(c).name;

    const QStringList fields =
        QStringList{"NUMEROPAGINA"} + declarantFields() + counterpartColumns() + totalsColumns;
    // The slice starts: with 20 declarant fields the counterpart slice starts at 21, and the
    // totals slice starts after the element columns and TIPO.
    const int counterpartStart = 1 + int(declarantFields().size());
    const int totalsStart = counterpartStart + int(counterpartColumns().size());
    ListPrintPages out{print::MemoryRows({"NUMEROPAGINA", "TITOLO"}, {}), print::MemoryRows(fields, {})};
    // Numbers each page as lastPage() + 1, which is the current row count of `pages`. It pads the
    // row to full width and writes that number into column 0, so both tables grow together.
    auto addPage = [&](const QString& title, QVariantList row) {
        const int number = out.lastPage() + 1;
        out.pages.append({number, title});
        row.resize(fields.size());
        row[0] = number;
        out.contents.append(std::move(row));
    };

    // Page 1: the declarant and the year.
    QVariantList first(fields.size());
    // The two dates are shown split into day, month and year.
    QMap<QString, QString> dateFields;
    // Each date setting is replaced by its GIORNO, MESE and ANNO fields, which match names in
    // declarantFields().
    for (const QString date : {"SOGGDITTADATANASCITA", "INTERMEDIARIODATAIMPEGNO"}) {
        const QStringList parts = dateParts(declarant.value(date).toString());
        dateFields.insert(date + "GIORNO", parts[0]);
        dateFields.insert(date + "MESE", parts[1]);
        dateFields.insert(date + "ANNO", parts[2]);
    }
    for (int i = 0; i < declarantFields().size(); ++i) {
        const QString& name = declarantFields()[i];
        // The split date parts take priority, and every other field reads the setting of the same
        // name, with a blank when empty.
        first[1 + i] =
            dateFields.contains(name) ? dateFields.value(name) : orBlank(declarant.value(name).toString());
    }
    // Searching from totalsStart means only a totals column named ANNO receives the year. When
    // ELCFTOT has no such column, page 1 carries no year.
    const int yearField = int(fields.indexOf("ANNO", totalsStart));
    if (yearField >= 0)
        first[yearField] = year;
    addPage(kDeclarantTitle, std::move(first));

    // One page per counterpart, customers ("C") first.
    firebird::Statement counterparts(transaction,
                                     "SELECT " + counterpartColumns().join(',') +
                                         " FROM ELCLIFOR WHERE ANNO=:ANNO ORDER BY TIPO, PROGRESSIVO");
    counterparts.bind("ANNO", year);
    counterparts.execute();
    // Customers come before suppliers only because "C" sorts first in the ORDER BY TIPO.
    while (counterparts.next()) {
        QVariantList row(fields.size());
        for (int c = 0; c < counterpartColumns().size(); ++c) {
            QString value = text::valueToText(counterparts.value(c));
            // Positions 1 and 2 of the counterpart columns get a blank when empty. The other
            // columns keep the text as valueToText gives it.
            if (c == 1 || c == 2) // CODICEFISCALE, PARTITAIVA
                value = orBlank(value);
            row[counterpartStart + c] = value;
        }
        const QString title =
            counterparts.text(int(counterpartColumns().size()) - 1) == "C" ? "CLIENTE" : "FORNITORE";
        addPage(title, std::move(row));
    }

    // The last page: the year's totals.
    while (totals.next()) {
        QVariantList row(fields.size());
        for (int c = 0; c < totalsColumns.size(); ++c)
            row[totalsStart + c] = text::valueToText(totals.value(c));
        addPage(kTotalsTitle, std::move(row));
    }
    return out;
}

StampaElenchi::StampaElenchi(firebird::Transaction& transaction, ExportParameters parameters,
                             QString reportName, ui::UserInterface& ui, print::PrintLibrary& library,
                             const environment::TechnicalLog* technicalLog, EnvironmentWriter environment)
    : m_transaction(transaction), m_parameters(std::move(parameters)), m_reportName(std::move(reportName)),
      m_ui(ui), m_library(library), m_technicalLog(technicalLog), m_environment(std::move(environment)) {}

void StampaElenchi::technical(const QString& context, const QString& cause) const {
    // Without a technical log the causes are dropped, and only the user messages in Stampa remain.
    if (m_technicalLog)
        m_technicalLog->write(context, cause);
}

QString StampaElenchi::reportDefinition() {
    // The definition is a file of the installation; one that lacks it gets the standard
    // definition, written where the installation keeps it (or, when that folder cannot be
    // written, into the temporary folder), so that the list prints anywhere.
    const QString native = text::nativePath(m_reportName);
    // An empty name or an existing file is returned unchanged. The existence check uses the native
    // form of the path.
    if (m_reportName.isEmpty() || QFileInfo(native).isFile())
        return m_reportName;
    const QByteArray bytes = standardListReportDefinition().serialize();
    // Tries the installation folder first and then the temporary folder. The first folder that
    // writes returns the new file's host path. A FileError is logged and the next folder is tried.
    for (const QString& folder : {QFileInfo(native).absolutePath(), QDir::tempPath()}) {
        try {
            QDir().mkpath(folder);
            files::OutputFile file(folder, QFileInfo(native).fileName());
            file.write(bytes);
            file.commit();
            return text::hostPath(file.path());
        } catch (const files::FileError& e) {
            technical("definizione della stampa elenchi", e.detail());
        }
    }
    // Reached when both folders failed. The configured name is returned as it is.
    return m_reportName;
}

bool StampaElenchi::Stampa(const QString& anno) {
    try {
        // A failed restart is only logged, and the year check below still runs on the transaction.
        m_transaction.restart(); // reads what was consolidated since the window opened
    } catch (const firebird::Error& e) {
        technical("inizio stampa elenchi", e.technical());
    }
    // When checkConsolidatedYear refuses the year, nothing is read or printed.
    if (!checkConsolidatedYear(m_transaction, m_parameters.archivio, anno, m_ui, m_technicalLog,
                               "controlli della stampa elenchi"))
        return false;
    if (!m_ui.confirm("Procedere con la stampa?"))
        return false;
    ListPrintPages pages;
    try {
        // Reading happens only after the user confirms, so a cancel touches ELCFTOT and ELCLIFOR
        // only through the check.
        pages = ListPrintPages::read(m_transaction, anno, m_parameters.declarant);
    } catch (const firebird::Error& e) {
        technical("stampa elenchi", e.technical());
        m_ui.error(e.userMessage());
        return false;
    }
    // NUMEROPAGINA is the field whose change starts a new page. Intero1 carries the page count,
    // which is the declarant page plus one per counterpart and per totals row.
    const print::PrintParameters values{{"CampoVariazioniSaltoPagina", "NUMEROPAGINA"},
                                        {"NomeReport", reportDefinition()},
                                        {"TitoloStampa", kTitle},
                                        {"Intero1", QString::number(pages.lastPage())}};
    // Each print value is also written to the window's environment when a writer was given.
    if (m_environment)
        for (auto it = values.begin(); it != values.end(); ++it)
            m_environment(it.key(), it.value());
    const print::PrintResult result = m_library.printPages(pages.pages, pages.contents, values);
    switch (result.outcome) {
    case print::PrintOutcome::Printed:
        return true;
    // A library that cannot print gives its own message as a warning. An outright failure shows
    // kPrintError instead.
    case print::PrintOutcome::NotAvailable:
        // The user learns why nothing was printed.
        technical("stampa elenchi", result.technical);
        m_ui.warning(result.message);
        return false;
    case print::PrintOutcome::Failed:
        technical("stampa elenchi", result.technical);
        m_ui.error(kPrintError);
        return false;
    }
    // Reached only when the outcome matches none of the three cases.
    return false;
}

} // namespace brivalo::customer_supplier_list
