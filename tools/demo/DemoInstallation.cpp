#include "DemoInstallation.h"

#include "CompanyBooks.h"
#include "ItalianCodes.h"
#include "PolyvalentDemo.h"
#include "SourceTables.h"
#include "Spesometro2017Demo.h"
#include "SpesometroYear.h"
#include "VatCodeTables.h"

#include "archive/CompanyArchiveBuilder.h"
#include "archive/HostSchema.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace brivalo::demo {

using firebird::Attachment;
using firebird::Statement;
using firebird::Transaction;

namespace {

struct DemoCompany {
    CompanyIdentity identity;
    QString user, password;
    int userNumber;
    int registrations;
};

QString hostForm(const QString& nativeFolder) {
    return text::hostPath(QDir(nativeFolder).absolutePath()) + "\\";
}

void run(Attachment& db, const QStringList& statements) {
    for (const QString& sql : statements) {
        Transaction tr(db);
        Statement(tr, sql).execute();
        tr.commit();
    }
}

void createUserDatabase(const QString& path, const QString& hostFolder,
                        const std::vector<DemoCompany>& companies, const QString& root) {
    Attachment db;
    db.create(path, {});
    run(db, archive::HostSchema::userDatabase());
    Transaction tr(db);
    Statement user(tr, "INSERT INTO UTENTI (CODICE, NOMEUTENTE, PWDUTENTE, DITTA, PROFILOSICUREZZA) "
                       "VALUES (?, ?, ?, ?, ?)");
    Statement parameter(tr, "INSERT INTO TABQUANDOR (UTENTE, INTESTAZIONE, PARAMETRO, VALORE, PROGRESSIVO) "
                            "VALUES (?, ?, ?, ?, ?)");
    for (const DemoCompany& c : companies) {
        user.bind(0, c.userNumber);
        user.bind(1, c.user);
        user.bind(2, c.password);
        user.bind(3, c.identity.name);
        user.bind(4, 1);
        user.execute();
        const QStringList values = {"Archivio",
                                    hostForm(root + "/archivi/" + c.identity.code) + "archivio.fdb",
                                    "Directory bin",
                                    hostFolder,
                                    "Directory di lavoro",
                                    hostForm(root + "/lavoro/" + c.identity.code),
                                    "Directory tabelle temporanee",
                                    hostForm(root + "/temp")};
        for (int i = 0; i < values.size(); i += 2) {
            parameter.bind(0, c.userNumber);
            parameter.bind(1, c.identity.name);
            parameter.bind(2, values[i]);
            parameter.bind(3, values[i + 1]);
            parameter.bind(4, i / 2 + 1);
            parameter.execute();
        }
    }
    Statement slot(tr, "INSERT INTO TOLVELOGFUNZ (IDFINESTRA, FUNZIONE) VALUES (?, ?)");
    for (int id = 1; id <= 20; ++id) {
        slot.bind(0, id);
        slot.bind(1, QString("Finestra %1").arg(id));
        slot.execute();
    }
    tr.commit();
}

void createArchive(const QString& path, const DemoCompany& company, const QString& agendaPath,
                   const QString& exportFolder) {
    // Empty archive tables as the host leaves them (the exchange rate still a float, which
    // the acquisition window upgrades).
    archive::CompanyArchiveOptions options;
    options.hostColumnTypes = true;
    archive::CompanyArchiveBuilder(options).create(path);
    Attachment db;
    db.connect(path, {});

    const CompanyIdentity& id = company.identity;
    const QStringList settings = {"SOGGDITTACF",
                                  id.cf,
                                  "SOGGDITTAPI",
                                  id.pi,
                                  "SOGGDITTADENOMINAZIONE",
                                  id.name,
                                  "SOGGDITTACOMUNESEDE",
                                  id.city,
                                  "SOGGDITTAPROVINCIASEDE",
                                  "BO",
                                  "SOGGDITTACODICEATTIVITA",
                                  "412000",
                                  "SOGGDITTATELEFONO",
                                  "051123456",
                                  "SOGGDITTAEMAIL",
                                  "info@" + id.code.toLower() + ".example.it",
                                  "INTERMEDIARIOCF",
                                  "RSSMRA70A01A944U",
                                  "INTERMEDIARIOIMPEGNOPRES",
                                  "1",
                                  "INTERMEDIARIODATAIMPEGNO",
                                  "15/02/2025",
                                  "RiconoscimentoCli",
                                  "0",
                                  "SiglaCli",
                                  "IT",
                                  "RiconoscimentoFor",
                                  "0",
                                  "SiglaFor",
                                  "IT",
                                  "SiglaFor2",
                                  "SC",
                                  "ConvNull",
                                  "1",
                                  "CAUSALE1",
                                  "GC",
                                  "CAUSALE2",
                                  "",
                                  "ABILITAACQNOCLIFOR",
                                  "1",
                                  "ImportoSpesometro",
                                  "3000",
                                  "AnnoSpesometroDefault",
                                  "2024",
                                  "AggregaGruppi",
                                  "0",
                                  "NessunaSoglia",
                                  "0",
                                  "PercorsoFileECF",
                                  hostForm(exportFolder),
                                  "ArchivioVantrel",
                                  text::hostPath(agendaPath)};
    Transaction tr(db);
    Statement tabx(tr, "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), ?, ?)");
    for (int i = 0; i < settings.size(); i += 2) {
        tabx.bind(0, settings[i]);
        tabx.bind(1, settings[i + 1].isEmpty() ? QVariant() : QVariant(settings[i + 1]));
        tabx.execute();
    }
    Statement memo(tr, "INSERT INTO TABX (CODICE, NOME, MEMO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), ?, ?)");
    memo.bind(0, "RifCliForBL");
    memo.bind(1, "SM;CH;MC");
    memo.execute();
    tr.commit();
}

// The agenda of the contact product: the natural persons among the customers, most with
// their personal data, a few with names that differ from the books.
void createAgenda(const QString& path, const std::vector<CompanyBooks>& books) {
    Attachment db;
    db.create(path, {});
    run(db, archive::HostSchema::agendaArchive());
    Transaction tr(db);
    Statement person(tr, "INSERT INTO CLIENTI VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    int code = 0;
    for (const CompanyBooks& b : books)
        for (const Subject& s : b.customers()) {
            if (!s.naturalPerson || ++code % 5 == 0)
                continue;
            const bool differs = code % 17 == 0;
            QVariantList values{code,
                                s.cf,
                                differs ? s.cognome + "I" : s.cognome,
                                s.nome,
                                s.sesso,
                                s.nascita,
                                s.comuneNascita,
                                s.provinciaNascita};
            for (int i = 0; i < values.size(); ++i)
                person.bind(i, values[i]);
            person.execute();
        }
    Statement town(tr, "INSERT INTO CFCODICICATASTALI VALUES (?, ?, ?)");
    const QStringList towns = {"H501", "ROMA",     "RM", "F205", "MILANO",  "MI", "L219", "TORINO",  "TO",
                               "F839", "NAPOLI",   "NA", "A944", "BOLOGNA", "BO", "D612", "FIRENZE", "FI",
                               "A662", "BARI",     "BA", "G224", "PADOVA",  "PD", "D704", "FORLI'",  "FC",
                               "A345", "L'AQUILA", "AQ"};
    for (int i = 0; i < towns.size(); i += 3) {
        town.bind(0, towns[i]);
        town.bind(1, towns[i + 1]);
        town.bind(2, towns[i + 2]);
        town.execute();
    }
    tr.commit();
}

} // namespace

DemoSummary DemoInstallation::create(const DemoOptions& options,
                                     const std::function<void(const QString&)>& progress) {
    auto say = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const QString root = QDir(options.output).absolutePath();
    QDir(root).removeRecursively();
    for (const char* sub :
         {"host/user", "host/Log", "host/Report", "host/Grafica", "archivi", "lavoro", "agenda", "temp"})
        if (!QDir().mkpath(root + "/" + sub))
            throw std::runtime_error(("Impossibile creare la cartella " + root + "/" + sub).toStdString());

    std::vector<DemoCompany> companies;
    const CompanyIdentity identities[] = {
        {"D001", "ROSSI COSTRUZIONI SRL", "", "", "VIA DELL'INDUSTRIA 12", "BOLOGNA"},
        {"D002", "L'ARTIGIANA ALIMENTARI SNC", "", "", "VIA ROMA 3", "PADOVA"},
        {"D003", "BIANCHI SERVIZI SPA", "", "", "CORSO ITALIA 80", "MILANO"},
    };
    const QStringList users = {"MARIO", "LUCIA", "PAOLO"};
    const int count = std::clamp(options.companies, 1, 3);
    for (int i = 0; i < count; ++i) {
        DemoCompany c{identities[i], users[i], "", i + 1,
                      i == 0 ? options.registrations : std::max(200, options.registrations / 4)};
        c.identity.pi = partitaIva(QString("%1").arg(1234560 + i * 7), "037");
        c.identity.cf = c.identity.pi;
        companies.push_back(c);
    }

    DemoSummary summary;
    summary.hostFolder = root + "/host";
    const QString hostFolder = hostForm(summary.hostFolder);
    const QString agendaPath = root + "/agenda/vantrel.fdb";
    try {
        say("Database utenti");
        createUserDatabase(summary.hostFolder + "/user/user.fdb", hostFolder, companies, root);
        std::vector<CompanyBooks> allBooks;
        for (size_t i = 0; i < companies.size(); ++i) {
            const DemoCompany& c = companies[i];
            say("Ditta " + c.identity.code + " - " + c.identity.name);
            BooksOptions bo;
            bo.seed = options.seed + i * 7919;
            bo.registrations = c.registrations;
            allBooks.emplace_back(bo);
            const QString working = root + "/lavoro/" + c.identity.code;
            summary.lines += writeSourceTables(working, allBooks.back(), c.identity);
            summary.registrations += c.registrations;
            const QString archive = root + "/archivi/" + c.identity.code + "/archivio.fdb";
            QDir().mkpath(QFileInfo(archive).absolutePath());
            // The telematic files of the company go to export/<company>/.
            const QString exportFolder = root + "/export/" + c.identity.code;
            QDir().mkpath(exportFolder);
            createArchive(archive, c, agendaPath, exportFolder);
            prepareVatCodeTables(working, archive);
            // The second company also keeps a year of the 2011-2012 communication.
            if (i == 1)
                addSpesometroYear(archive, exportFolder);
            summary.archives << archive;
            summary.workingFolders << working;
        }
        say("Agenda");
        createAgenda(agendaPath, allBooks);
        say("Spesometro 2017");
        QStringList codes;
        for (const DemoCompany& c : companies)
            codes << c.identity.code;
        prepareSpesometro2017({root, codes, summary.archives, summary.workingFolders, &allBooks, agendaPath});
        // The second company also sends the 2013 polyvalent communication of its 2012.
        if (summary.archives.size() > 1)
            addPolyvalentSettings(summary.archives[1]);
    } catch (const firebird::Error& e) {
        throw std::runtime_error(
            ("Errore del database durante la creazione della demo: " + e.technical()).toStdString());
    } catch (const paradox::ParadoxError& e) {
        throw std::runtime_error(
            ("Errore nella scrittura delle tabelle Paradox: " + QString::fromUtf8(e.what())).toStdString());
    }
    return summary;
}

} // namespace brivalo::demo
