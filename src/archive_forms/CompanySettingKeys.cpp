#include "archive_forms/CompanySettingKeys.h"

namespace brivalo::archive_forms {
namespace {

using K = SettingKind;
using P = SettingPage;

CompanySettingKey text(const QString& key, P page, const QString& group, const QString& caption,
                       int maxLength, const QString& label) {
    return {key, page, group, caption, K::Text, label, maxLength};
}
CompanySettingKey upper(const QString& key, P page, const QString& group, const QString& caption,
                        int maxLength, const QString& label, FieldCheck check = FieldCheck::None) {
    return {key, page, group, caption, K::Text, label, maxLength, true, false, check};
}
CompanySettingKey date(const QString& key, P page, const QString& group, const QString& caption,
                       const QString& label) {
    return {key, page, group, caption, K::Date, label, 10};
}
CompanySettingKey check(const QString& key, P page, const QString& group, const QString& caption,
                        const QString& label) {
    return {key, page, group, caption, K::Check, label};
}

std::vector<CompanySettingKey> makeKeys() {
    const QString company = "Dati anagrafici Ditta";
    const QString obligated = "Dati soggetto obbligato";
    const QString intermediary = "Dati intermediario";
    const QString customers = "Criterio riconoscimento clienti esteri/esclusi da presentazione";
    const QString suppliers = "Criterio riconoscimento fornitori esteri/esclusi da presentazione";
    const QString fuelCards = "Criterio riconoscimento fornitori senza PI/CF (es: schede carb.)";
    const QString quadroBL = "Criterio riconoscimento clienti/fornitori quadro BL";
    const QString causali = "Esclusione Causali";
    const QString criteria = "Criteri di Acquisione";
    const QString quadri = "Quadri spesometro 2013";
    const QString communication = "Tipologia comunicazione";
    const QString subject = "Soggetto tenuto alla comunicazione";
    const QString sigla = "Sigla Di Riferimento Per CODICEPAESE";
    const QString ofSubject = " del soggetto tenuto alla comunicazione";

    std::vector<CompanySettingKey> keys = {
        // the company
        upper("SOGGDITTACF", P::Anagrafiche, company, "Cod. Fiscale", 16, "Cod. Fiscale della Ditta",
              FieldCheck::FiscalCode),
        {"SOGGDITTAPI", P::Anagrafiche, company, "Partita IVA", K::Text, "Partita IVA della Ditta", 11, false,
         false, FieldCheck::VatNumber},
        text("SOGGDITTACOGNOME", P::Anagrafiche, company, "Cognome", 32, "Cognome"),
        text("SOGGDITTANOME", P::Anagrafiche, company, "Nome", 32, "Nome"),
        text("SOGGDITTADENOMINAZIONE", P::Anagrafiche, company, "Ragione Sociale", 64, "Ragione Sociale"),
        text("SOGGDITTACOMUNESTATONASCITA", P::Anagrafiche, company, "Comune o Stato Nascita", 40,
             "Comune o Stato Di Nascita"),
        text("SOGGDITTAPROVINCIANASCITA", P::Anagrafiche, company, "Provincia", 2, "Provincia di Nascita"),
        date("SOGGDITTADATANASCITA", P::Anagrafiche, company, "Data Di Nascita", "Data Di Nascita"),
        {"SOGGDITTASESSO", P::Anagrafiche, company, "Sesso", K::Sex, "Sesso", 1, true},
        text("SOGGDITTACOMUNESEDE", P::Anagrafiche, company, "Comune Sede Legale", 40, "Comune Di Sede"),
        text("SOGGDITTAPROVINCIASEDE", P::Anagrafiche, company, "Provincia", 2, "Provincia Sede"),
        text("SOGGDITTACODICEATTIVITA", P::Anagrafiche, company, "Codice attività", 6, "Codice attività"),
        {"SOGGDITTATELEFONO", P::Anagrafiche, company, "Telefono", K::Text, "Telefono", 12, false, true},
        {"SOGGDITTAFAX", P::Anagrafiche, company, "Fax", K::Text, "Fax", 12, false, true},
        text("SOGGDITTAEMAIL", P::Anagrafiche, company, "Indirizzo e-mail", 50, "e-mail"),
        // the obligated subject and the intermediary
        upper("OBBLIGATOCF", P::Anagrafiche, obligated, "Cod. Fiscale", 16,
              "Codice Fiscale del Soggetto Obbligato", FieldCheck::FiscalCode),
        upper("INTERMEDIARIOCF", P::Anagrafiche, intermediary, "Cod. Fisc. Intermediario", 16,
              "Codice Fiascale dell'Intermediario", FieldCheck::FiscalCode),
        text("INTERMEDIARIOISCRCAF", P::Anagrafiche, intermediary, "N. Iscrizione Albo C.A.F.", 16,
             "N. Iscrizione C.A.F. dell'intermediario"),
        text("INTERMEDIARIOIMPEGNOPRES", P::Anagrafiche, intermediary, "Impegno Presentazione", 64,
             "Impegno Presentazione dell'intermediario"),
        date("INTERMEDIARIODATAIMPEGNO", P::Anagrafiche, intermediary, "Data Impegno",
             "Data Impegno dell'intermediario"),
        // the spesometro's threshold and year, the groups
        text("ImportoSpesometro", P::OpzSpesometro, {}, "Importo operazioni rilevanti", 0,
             "Importo Spesometro"),
        text("AnnoSpesometroDefault", P::OpzSpesometro, {}, "Anno default", 0, "Anno default"),
        check("AggregaGruppi", P::OpzSpesometro, {}, "Aggrega gruppi", "Aggrega gruppi"),
        // customers and suppliers
        {"RiconoscimentoCli", P::OpzAllCliFor, customers, customers, K::Recognition,
         "Riconoscimento Cliente"},
        text("SiglaCli", P::OpzAllCliFor, customers, sigla, 4, "Sigla Cliente"),
        {"RiconoscimentoFor", P::OpzAllCliFor, suppliers, suppliers, K::Recognition,
         "Riconoscimento Fornitore"},
        text("SiglaFor", P::OpzAllCliFor, suppliers, sigla, 4, "sigla Fornitore"),
        text("SiglaFor2", P::OpzAllCliFor, fuelCards, sigla, 4, "sigla Fornitore"),
        // the two lists
        {"RifCliForBL", P::OpzAllCliFor, quadroBL, sigla, K::Memo,
         "sigla Sigla Di Riferimento Per CODICEPAESE", 128},
        {"RegIvaEsclusi",
         P::OpzSpesometro,
         {},
         "Elenco registri IVA esclusi",
         K::Memo,
         "sigla Elenco registri IVA esclusi"},
        check("ConvNull", P::OpzAllCliFor, {}, "Converti in NULL il valore 0 nel campo NProtocollo",
              "Conversione in NULL"),
        text("CAUSALE1", P::OpzAllCliFor, causali, "Causale 1", 0, "Esclusione 1 Causale"),
        text("CAUSALE2", P::OpzAllCliFor, causali, "Causale 2", 0, "Esclusione 2 Causale"),
        check("ABILITAACQNOCLIFOR", P::OpzAllCliFor, criteria,
              "Abilita funzione di acquisizione della Prima Nota non relativa agli",
              "di abilitazione per l'acquisizione della Prima Nota che non tiene conto delle regole per gli "
              "allegati clienti fornitori"),
    };
    for (const char* q : {"FA", "SA", "BL", "FE", "FR", "NE", "NR", "DF", "FN", "SE", "TU"})
        keys.push_back(check(QString("Quadro") + q, P::OpzSpesometro, quadri, QString("Quadro ") + q,
                             QString("Quadro ") + q));
    keys.push_back(check("NessunaSoglia", P::OpzSpesometro, {}, "Nessuna soglia operazioni rilevanti",
                         "Nessuna soglia operazioni rilevanti"));
    const P s = P::SoggettoComunicazione;
    const std::vector<CompanySettingKey> communicating = {
        upper("CFSoggCom", s, subject, "Cod. Fiscale", 16, "Codice fiscale" + ofSubject,
              FieldCheck::FiscalCode),
        text("CodiceCaricaSoggCom", s, subject, "Codice Carica", 2, "Codice carica" + ofSubject),
        date("DataIniProcSoggCom", s, subject, "Data Inizio Procedura", "data inizio procedura" + ofSubject),
        date("DataFineProcSoggCom", s, subject, "Data Fine Procedura", "data fine procedura" + ofSubject),
        text("CognomeSoggCom", s, subject, "Cognome", 32, "cognome" + ofSubject),
        text("NomeSoggCom", s, subject, "Nome", 32, "nome" + ofSubject),
        text("ComuneNascitaSoggCom", s, subject, "Comune o Stato Nascita", 40,
             "comune o stato nascita" + ofSubject),
        text("ProvNascitaSoggCom", s, subject, "Provincia", 2, "provincia nascita" + ofSubject),
        date("DataNascitaSoggCom", s, subject, "Data Di Nascita", "data nascita" + ofSubject),
        {"SessoSoggCom", s, subject, "Sesso", K::Sex, "sesso" + ofSubject, 1, true},
        text("RagSocSoggCom", s, subject, "Ragione Sociale", 64, "ragione sociale" + ofSubject),
    };
    keys.insert(keys.end(), communicating.begin(), communicating.end());
    keys.push_back({"TipoComunicazione", P::OpzSpesometro, communication, communication, K::Communication,
                    "Tipo comunicazione"});
    keys.push_back(text("ProtComunicazDaSost", P::OpzSpesometro, communication,
                        "Protocollo comunicaz. da sost.", 17, "protocollo comunicazione da sostituire"));
    keys.push_back(text("ProtDocDaSost", P::OpzSpesometro, communication, "Protocollo doc. da sostituire", 6,
                        "protocollo documento da sostituire"));
    return keys;
}

} // namespace

const std::vector<CompanySettingKey>& companySettingKeys() {
    static const std::vector<CompanySettingKey> keys = makeKeys();
    return keys;
}

const CompanySettingKey* companySettingKey(const QString& key) {
    for (const CompanySettingKey& k : companySettingKeys())
        if (k.key == key)
            return &k;
    return nullptr;
}

std::vector<environment::CompanySetting> companySettingsOfTheWindow() {
    std::vector<environment::CompanySetting> settings;
    for (const CompanySettingKey& k : companySettingKeys())
        settings.push_back({"TBX", k.key, k.isMemo()});
    return settings;
}

QString pageCaption(SettingPage page) {
    switch (page) {
    case SettingPage::Anagrafiche:
        return "Anagrafiche";
    case SettingPage::OpzAllCliFor:
        return "Opz. All. Cli. For.";
    case SettingPage::OpzSpesometro:
        return "Opz. Spesometro";
    case SettingPage::SoggettoComunicazione:
        return "Soggetto comunicazione";
    }
    return {};
}

} // namespace brivalo::archive_forms
