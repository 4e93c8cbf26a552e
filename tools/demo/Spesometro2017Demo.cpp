#include "Spesometro2017Demo.h"

#include "CompanyBooks.h"
#include "ItalianCodes.h"

#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/TableEditor.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

namespace brivalo::demo {

using firebird::Attachment;
using firebird::Statement;
using firebird::Transaction;

namespace {

// The 2017 nature an office gives each zero-rate VAT code of the demo.
QString natureOf(const QString& code) {
    if (code == "E10")
        return "N4";
    if (code == "N8" || code == "N41")
        return "N3";
    if (code == "FC15")
        return "N1";
    return {};
}

void writeVatCodes(Transaction& tr, const std::vector<VatCode>& codes) {
    Statement insert(
        tr, "UPDATE OR INSERT INTO CODIVA (CODICE, TIPOIVA, ALIQUOTA, DESCRIZIONERIDOTTA, "
            "DESCRIZIONEESTESA, PERCINDETRAIBILITA, GESTIONEPLAFOND, ESPORTAZIONECEE, CLASSIFICAZIONE, "
            "CLASSSP2017) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) MATCHING (CODICE)");
    for (const VatCode& v : codes) {
        const QVariantList values{v.codice,
                                  v.tipoIva,
                                  QVariant::fromValue(v.aliquota),
                                  v.descrizioneRidotta,
                                  v.descrizioneEstesa,
                                  v.percIndetraibilita.isZero() ? QVariant()
                                                                : QVariant::fromValue(v.percIndetraibilita),
                                  v.plafond,
                                  v.cee,
                                  v.classificazione,
                                  natureOf(v.codice).isEmpty() ? QVariant() : QVariant(natureOf(v.codice))};
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i, values[i]);
        insert.execute();
    }
}

void writeSettings(Transaction& tr, const QStringList& settings) {
    Statement insert(tr,
                     "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), ?, ?)");
    for (int i = 0; i < settings.size(); i += 2) {
        insert.bind(0, settings[i]);
        insert.bind(1, settings[i + 1]);
        insert.execute();
    }
}

// ---- the second company's additions -------------------------------------------------------

// A VAT code of the second company that nobody classified for 2017.
const VatCode kUnclassified{
    "FC7", "FC", text::Decimal(), "Escluso art.7", "Non soggetto art. 7 DPR 633/72", text::Decimal(),
    "0",   "0",  "ESCLUSO"};

struct ExtraSubject {
    const char* code;
    const char* ragSoc;
    QString pi, cf, piEstera;
    const char* paese;
};

struct ExtraPerson {
    const char* surname;
    const char* name;
    bool female;
    QDate birth;
    const char* cadastral;
    const char* place;
    const char* province;

    QString cf() const { return codiceFiscale(surname, name, female, birth, cadastral); }
};

const ExtraPerson kVerdi{"VERDI", "ANNA", true, {1975, 4, 12}, "F205", "MILANO", "MI"};
const ExtraPerson kNeri{"NERI", "LUIGI", false, {1962, 11, 3}, "G224", "PADOVA", "PD"};
const ExtraPerson kGiallo{"GIALLO", "FABIO", false, {1988, 7, 30}, "A944", "BOLOGNA", "BO"};
const ExtraPerson kRossi{"ROSSI", "MARIA", true, {1970, 1, 20}, "H501", "ROMA", "RM"};
const ExtraPerson kBianchi{"BIANCHI", "LUCA", false, {1981, 9, 9}, "L219", "TORINO", "TO"};

std::vector<ExtraSubject> extraCustomers() {
    const QString alfaCf = partitaIva("9000001", "037");
    return {
        {"C90001", "VERDI ANNA", {}, kVerdi.cf(), {}, "IT"},
        {"C90002", "STUDIO MEDICO NERI LUIGI", {}, kNeri.cf(), {}, "IT"},
        {"C90003", "GIALLO", {}, kGiallo.cf(), {}, "IT"},
        {"C90004", "ALFA IMPIANTI SRL", alfaCf, alfaCf, {}, "IT"},
        {"C90005", "ALFA IMPIANTI SRL SEDE DI ROVIGO", partitaIva("9000002", "037"), alfaCf, {}, "IT"},
        {"C90006", "MUELLER HANDELS GMBH", {}, {}, "DE 1234.5678.9012.3", "DE"},
        {"C90007", "ASSOCIAZIONE CULTURALE LA CORTE", {}, partitaIva("9123456", "037"), {}, "IT"},
        {"C90008", "ROSSI MARIA", {}, kRossi.cf(), {}, "IT"},
        {"C90011", "VERDI A.", {}, kVerdi.cf(), {}, "IT"},
    };
}

std::vector<ExtraSubject> extraSuppliers() {
    return {
        {"F90001", "BIANCHI LUCA", {}, kBianchi.cf(), {}, "IT"},
        {"F90002", "ROSSI MARIA", {}, kRossi.cf(), {}, "IT"},
    };
}

struct ExtraRegistration {
    int code;
    QDate date;
    const char* customer;
    const char* supplier;
    const char* vatCode; // "0": no VAT code
};

const ExtraRegistration kRegistrations[] = {
    {90001, {2024, 9, 2}, "C90001", "", "22"},   {90002, {2024, 9, 3}, "C90002", "", "22"},
    {90003, {2024, 9, 4}, "C90003", "", "22"},   {90004, {2024, 9, 5}, "C90004", "", "22"},
    {90005, {2024, 9, 6}, "C90005", "", "22"},   {90006, {2024, 9, 9}, "C90006", "", "N41"},
    {90007, {2024, 9, 10}, "C90007", "", "E10"}, {90008, {2024, 9, 11}, "C90008", "", "22"},
    {90009, {2024, 9, 12}, "", "F90001", "22"},  {90010, {2024, 9, 13}, "", "F90002", "22"},
    {90011, {2024, 9, 16}, "C90004", "", "FC7"}, {90012, {2024, 9, 17}, "", "", "22"},
    {90013, {2024, 9, 18}, "C90004", "", "0"},   {90014, {2024, 5, 15}, "C90011", "", "22"},
};

// Inserts rows into a source table of the working folder, leaving no backup behind.
void insertRows(const QString& working, const archive::SourceTableLayout& layout,
                const QList<QVariantMap>& rows) {
    const QString folder = working + "/" + QString(layout.folder).replace('\\', '/');
    paradox::TableEditor editor = paradox::TableEditor::open(folder, layout.file);
    for (const QVariantMap& row : rows)
        editor.insertRecord(row);
    editor.commit();
    for (const QString& backup : editor.backupFiles())
        QFile::remove(backup);
}

QVariantMap subjectRow(const ExtraSubject& s, bool customer) {
    QVariantMap row{{"Codice", s.code},       {"RagSoc", s.ragSoc},
                    {"CodicePaese", s.paese}, {"Nazione", QString(s.paese) == "IT" ? "ITALIA" : "GERMANIA"},
                    {"Citta", "ROVIGO"},      {"Cap", "45100"},
                    {"Provincia", "RO"},      {"Conto", customer ? "0201000" : "0301000"},
                    {"AllegatoIva", "1"}};
    for (const auto& [field, value] : {std::pair{"Pi", s.pi}, {"Cf", s.cf}, {"PiEstera", s.piEstera}})
        if (!value.isEmpty())
            row.insert(field, value);
    return row;
}

void writeExtraSources(const QString& working) {
    using namespace archive;
    QList<QVariantMap> customers, suppliers, headers, lines;
    for (const ExtraSubject& s : extraCustomers())
        customers << subjectRow(s, true);
    for (const ExtraSubject& s : extraSuppliers())
        suppliers << subjectRow(s, false);
    int number = 9000;
    for (const ExtraRegistration& r : kRegistrations) {
        const bool sale = QString(r.supplier).isEmpty();
        const double taxable = 1000.0 + (r.code % 100) * 10;
        const double tax = QString(r.vatCode) == "22" ? taxable * 0.22 : 0;
        QVariantMap header{{"CodiceInterno", r.code},
                           {"DataRegistrazione", r.date},
                           {"NRegistrazione", ++number},
                           {"Esercizio", "2024"},
                           {"Causale", sale ? "FV" : "FA"},
                           {"DescrizioneSupplementare", "Fattura " + QString::number(number)},
                           {"NDocumento", QString("S%1/2024").arg(number)},
                           {"DataDocumento", r.date},
                           {"TipoRegistroIva", sale ? "V" : "A"},
                           {"NRegistroIva", "1"},
                           {"NProtocollo", number},
                           {"Importo", taxable + tax},
                           {"Imponibile", taxable},
                           {"Divisa", "EUR"}};
        if (sale && !QString(r.customer).isEmpty())
            header.insert("CodiceCliente", r.customer);
        if (!sale)
            header.insert("CodiceFornitore", r.supplier);
        headers << header;
        lines << QVariantMap{{"CodiceInterno", r.code},
                             {"NRiga", 1},
                             {"Conto", sale ? "0201000" : "0301000"},
                             {"DareAvere", sale ? "D" : "A"},
                             {"ImportoTotale", taxable + tax}}
              << QVariantMap{{"CodiceInterno", r.code},
                             {"NRiga", 2},
                             {"Conto", sale ? "0501001" : "0601001"},
                             {"DareAvere", sale ? "A" : "D"},
                             {"Imponibile", taxable},
                             {"CodiceIva", r.vatCode},
                             {"Imposta", tax},
                             {"ImportoTotale", taxable}};
    }
    insertRows(working, clientiSource(), customers);
    insertRows(working, fornitoSource(), suppliers);
    insertRows(working, pnotaSource(), headers);
    insertRows(working, pnotamovSource(), lines);
    insertRows(working, codivaSource(),
               {QVariantMap{{"Codice", kUnclassified.codice},
                            {"TipoIva", kUnclassified.tipoIva},
                            {"Aliquota", 0.0},
                            {"DescrizioneRidotta", kUnclassified.descrizioneRidotta},
                            {"DescrizioneEstesa", kUnclassified.descrizioneEstesa}}});
}

// The agenda knows the person whose company name is that of a surgery.
void writeAgendaPerson(const QString& agendaPath) {
    Attachment db;
    db.connect(agendaPath, {});
    Transaction tr(db);
    Statement person(tr, "INSERT INTO CLIENTI VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariantList values{90002, kNeri.cf(),  kNeri.surname, kNeri.name,
                              "M",   kNeri.birth, kNeri.place,   kNeri.province};
    for (int i = 0; i < values.size(); ++i)
        person.bind(i, values[i]);
    person.execute();
    tr.commit();
}

} // namespace

void prepareSpesometro2017(const Spesometro2017DemoInput& input) {
    for (qsizetype i = 0; i < input.archives.size(); ++i) {
        const QString exportFolder = input.root + "/export/" + input.companyCodes[i];
        QDir().mkpath(exportFolder);
        Attachment db;
        db.connect(input.archives[i], {});
        Transaction tr(db);
        std::vector<VatCode> codes = (*input.books)[size_t(i)].vatCodes();
        if (i == 1)
            codes.push_back(kUnclassified);
        writeVatCodes(tr, codes);
        writeSettings(tr, {"Spe17_PercorsoFiles", text::hostPath(exportFolder) + "\\",
                           "Spe17_TipoAttivitaContribuente", i == 1 ? "7" : "9", "Spe17_CFIncaricato",
                           "RSSMRA70A01A944U", "Spe17_MailDestinazione", "invii@studio.example.it",
                           "Spe17_CorrezioneVantrel", "1", "Spe17_ArchivioVantrel",
                           text::hostPath(input.agendaPath)});
        tr.commit();
    }
    if (input.workingFolders.size() > 1) {
        writeExtraSources(input.workingFolders[1]);
        writeAgendaPerson(input.agendaPath);
    }
}

} // namespace brivalo::demo
