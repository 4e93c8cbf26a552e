#include "CompanyBooks.h"

#include "ItalianCodes.h"

#include <cmath>

namespace brivalo::demo {

using text::Decimal;

namespace {

struct Town {
    const char* name;
    const char* province;
    const char* cap;
    const char* cadastral;
};

const Town kTowns[] = {{"ROMA", "RM", "00100", "H501"},    {"MILANO", "MI", "20100", "F205"},
                       {"TORINO", "TO", "10100", "L219"},  {"NAPOLI", "NA", "80100", "F839"},
                       {"BOLOGNA", "BO", "40100", "A944"}, {"FIRENZE", "FI", "50100", "D612"},
                       {"BARI", "BA", "70100", "A662"},    {"PADOVA", "PD", "35100", "G224"},
                       {"FORLI'", "FC", "47121", "D704"},  {"L'AQUILA", "AQ", "67100", "A345"}};

const QStringList kSurnames = {"ROSSI",     "BIANCHI", "ESPOSITO", "ROMANO",  "COLOMBO", "RICCI",
                               "MARINO",    "GRECO",   "BRUNO",    "GALLO",   "CONTI",   "D'ANGELO",
                               "DELL'ORTO", "FERRARI", "RUSSO",    "FONTANA", "SANTORO", "MARIANI",
                               "RINALDI",   "CARUSO",  "LOMBARDI"};
const QStringList kMaleNames = {"MARIO",  "LUCA",      "GIUSEPPE", "MARCO",
                                "ANDREA", "FRANCESCO", "NICOLO'",  "PAOLO"};
const QStringList kFemaleNames = {"LUCIA", "GIULIA", "FRANCESCA", "CHIARA",
                                  "ANNA",  "SARA",   "ELENA",     "MARTINA"};
const QStringList kActivities = {"COSTRUZIONI", "ALIMENTARI",           "TRASPORTI",   "IMPIANTI ELETTRICI",
                                 "MOBILI",      "INFORMATICA",          "AUTORICAMBI", "EDILIZIA",
                                 "TESSILE",     "L'ARTIGIANA DEL LEGNO"};
const QStringList kForms = {"SRL", "SPA", "SNC", "SAS", "SRLS", "COOP"};
const QStringList kStreets = {"VIA ROMA",     "VIA GARIBALDI", "CORSO ITALIA", "VIA DELL'INDUSTRIA",
                              "PIAZZA DUOMO", "VIA MAZZINI",   "VIALE EUROPA"};

struct Country {
    const char* code;
    const char* name;
};
const Country kForeign[] = {
    {"FR", "FRANCIA"}, {"DE", "GERMANIA"}, {"ES", "SPAGNA"}, {"AT", "AUSTRIA"}, {"US", "STATI UNITI"}};
const Country kBlackList[] = {{"SM", "SAN MARINO"}, {"CH", "SVIZZERA"}, {"MC", "MONACO"}};

Decimal cents(qint64 value) {
    return Decimal(value, 2);
}

// VAT of an amount at a rate, rounded to cents with halves away from zero.
Decimal vatOf(const Decimal& imponibile, const Decimal& rate) {
    return (imponibile * rate * Decimal(1, 2)).rounded(2);
}

} // namespace

CompanyBooks::CompanyBooks(const BooksOptions& options) : m_options(options), m_random(options.seed) {
    m_vatCodes = {
        {"22", "NI", Decimal(22, 0), "IVA 22%", "Aliquota ordinaria 22%", Decimal(), "0", "0", "IVA NORMALE"},
        {"10", "NI", Decimal(10, 0), "IVA 10%", "Aliquota ridotta 10%", Decimal(), "0", "0", "IVA NORMALE"},
        {"4", "NI", Decimal(4, 0), "IVA 4%", "Aliquota minima 4%", Decimal(), "0", "0", "IVA NORMALE"},
        {"5", "NI", Decimal(5, 0), "IVA 5%", "Aliquota 5%", Decimal(), "0", "0", "IVA NORMALE"},
        {"E10", "ES", Decimal(), "Esente art.10", "Operazioni esenti art. 10 DPR 633/72", Decimal(), "0", "0",
         "ESENTE"},
        {"N8", "NS", Decimal(), "N.I. art.8", "Non imponibile art. 8 c.1 lett. a) - esportazioni", Decimal(),
         "1", "0", "NON IMPONIB"},
        {"N41", "NS", Decimal(), "N.I. art.41",
         "Non imponibile art. 41 DL 331/93 - cessioni intracomunitarie", Decimal(), "0", "1", "NON IMPONIB"},
        {"FC15", "FC", Decimal(), "Escluso art.15", "Escluso art. 15 DPR 633/72", Decimal(), "0", "0",
         "ESCLUSO"},
        {"RC22", "RC", Decimal(22, 0), "Rev.charge 22%", "Inversione contabile art. 17 c.6 22%", Decimal(),
         "0", "0", "IVA NON ESP"},
        {"22I", "NI", Decimal(22, 0), "22% indetr.40%", "Aliquota 22% indetraibile al 40%", Decimal(40, 0),
         "0", "0", "IVA NORMALE"},
    };
    m_causali = {{"FV", "FATTURA DI VENDITA", "V", "V", "1"},
                 {"NC", "NOTA CREDITO A CLIENTE", "V", "V", "1"},
                 {"FA", "FATTURA DI ACQUISTO", "A", "A", "1"},
                 {"NA", "NOTA CREDITO DA FORNITORE", "A", "A", "1"},
                 {"RC", "ACQUISTO REVERSE CHARGE", "A", "A", "2"},
                 {"SC", "SCHEDA CARBURANTE", "A", "A", "1"},
                 {"IN", "INCASSO DA CLIENTE", "G", "", ""},
                 {"PA", "PAGAMENTO A FORNITORE", "G", "", ""},
                 {"GC", "GIROCONTO", "G", "", ""},
                 {"AF", "AUTOFATTURA", "V", "V", "3"}};
    m_accounts = {{"0101001", "01", "01", "001", "CASSA CONTANTI", "A", "G"},
                  {"0102001", "01", "02", "001", "BANCA C/C", "A", "G"},
                  {"0201000", "02", "01", "000", "CLIENTI", "A", "C"},
                  {"0301000", "03", "01", "000", "FORNITORI", "P", "F"},
                  {"0401001", "04", "01", "001", "IVA SU VENDITE", "P", "G"},
                  {"0401002", "04", "01", "002", "IVA SU ACQUISTI", "A", "G"},
                  {"0501001", "05", "01", "001", "RICAVI DI VENDITA", "R", "G"},
                  {"0501002", "05", "01", "002", "RICAVI PER PRESTAZIONI", "R", "G"},
                  {"0601001", "06", "01", "001", "ACQUISTI DI MERCI", "C", "G"},
                  {"0601002", "06", "01", "002", "CARBURANTI E LUBRIFICANTI", "C", "G"},
                  {"0601003", "06", "01", "003", "SERVIZI DI TERZI", "C", "G"}};

    const int customerCount = std::max(40, m_options.registrations / 25);
    const int supplierCount = std::max(30, m_options.registrations / 40);
    for (int i = 1; i <= customerCount; ++i) {
        const QString code = QString("C%1").arg(i, 5, 10, QChar('0'));
        const int kind = m_random.below(100);
        Subject s = kind < 58   ? makeCompany(code, true)
                    : kind < 84 ? makePerson(code)
                    : kind < 93 ? makeForeign(code, false)
                                : makeForeign(code, true);
        m_customers.push_back(s);
    }
    for (int i = 1; i <= supplierCount; ++i) {
        const QString code = QString("F%1").arg(i, 5, 10, QChar('0'));
        const int kind = m_random.below(100);
        Subject s = kind < 80   ? makeCompany(code, false)
                    : kind < 92 ? makeForeign(code, false)
                                : makeForeign(code, true);
        m_suppliers.push_back(s);
    }
    // Fuel cards: suppliers without tax codes, recognised by their country code.
    for (int i = 0; i < 2; ++i) {
        Subject& s = m_suppliers[size_t(i)];
        s.ragSoc = i == 0 ? "SCHEDE CARBURANTI VARIE" : "DISTRIBUTORI STRADALI DIVERSI";
        s.pi.clear();
        s.cf.clear();
        s.piEstera.clear();
        s.codicePaese = "SC";
        s.nazione = "ITALIA";
    }
    // Deliberate faults the acquisition must report.
    auto spoil = [&](std::vector<Subject>& list, int every, auto change) {
        for (size_t i = 3; i < list.size(); i += size_t(every))
            change(list[i]);
    };
    spoil(m_customers, 29, [](Subject& s) { // wrong check digit
        if (s.pi.size() == 11)
            s.pi[10] = QChar('0' + (s.pi[10].unicode() - '0' + 1) % 10);
    });
    spoil(m_customers, 37, [](Subject& s) { // lower case codice fiscale
        if (s.cf.size() == 16)
            s.cf = s.cf.toLower();
    });
    spoil(m_customers, 41, [](Subject& s) { // neither partita IVA nor codice fiscale
        if (s.codicePaese == "IT") {
            s.pi.clear();
            s.cf.clear();
        }
    });
    spoil(m_customers, 23, [](Subject& s) { s.info13 = "NOSPESOMETRO"; });
    spoil(m_suppliers, 31, [](Subject& s) { s.info11 = "<NOSP>"; });
    spoil(m_suppliers, 43, [](Subject& s) { // partita IVA of the wrong length
        if (s.pi.size() == 11)
            s.pi.chop(1);
    });
}

Subject CompanyBooks::makeCompany(const QString& code, bool customer) {
    Subject s;
    const Town& town = kTowns[m_random.below(int(std::size(kTowns)))];
    s.codice = code;
    s.ragSoc = m_random.pick(kSurnames) + " " + m_random.pick(kActivities) + " " + m_random.pick(kForms);
    s.descrizioneSintetica = s.ragSoc.left(20);
    s.naturaGiuridica = s.ragSoc.section(' ', -1);
    s.indirizzo = m_random.pick(kStreets) + " " + QString::number(m_random.between(1, 200));
    s.cap = town.cap;
    s.citta = town.name;
    s.provincia = town.province;
    s.nazione = "ITALIA";
    s.codicePaese = "IT";
    s.telefono = "0" + m_random.digits(9);
    s.email = "amministrazione@" + code.toLower() + ".example.it";
    const QString offices[] = {"001", "015", "037", "058", "096", "100", "120", "121", "999"};
    s.pi = partitaIva(m_random.digits(6) + QChar('1' + m_random.below(9)), offices[m_random.below(9)]);
    s.cf = m_random.chance(70) ? s.pi : QString();
    s.conto = customer ? "0201000" : "0301000";
    return s;
}

Subject CompanyBooks::makePerson(const QString& code) {
    Subject s;
    const Town& home = kTowns[m_random.below(int(std::size(kTowns)))];
    const Town& birth = kTowns[m_random.below(int(std::size(kTowns)))];
    const bool female = m_random.chance(50);
    s.codice = code;
    s.naturalPerson = true;
    s.cognome = m_random.pick(kSurnames);
    s.nome = female ? m_random.pick(kFemaleNames) : m_random.pick(kMaleNames);
    s.sesso = female ? "F" : "M";
    s.nascita = QDate(m_random.between(1940, 2000), m_random.between(1, 12), m_random.between(1, 28));
    s.comuneNascita = birth.name;
    s.provinciaNascita = birth.province;
    s.cadastralCode = birth.cadastral;
    s.ragSoc = s.cognome + " " + s.nome;
    s.descrizioneSintetica = s.ragSoc.left(20);
    s.indirizzo = m_random.pick(kStreets) + " " + QString::number(m_random.between(1, 200));
    s.cap = home.cap;
    s.citta = home.name;
    s.provincia = home.province;
    s.nazione = "ITALIA";
    s.codicePaese = "IT";
    s.telefono = "3" + m_random.digits(9);
    s.cf = codiceFiscale(s.cognome, s.nome, female, s.nascita, s.cadastralCode);
    s.conto = "0201000";
    return s;
}

Subject CompanyBooks::makeForeign(const QString& code, bool blackList) {
    Subject s;
    const Country& c = blackList ? kBlackList[m_random.below(int(std::size(kBlackList)))]
                                 : kForeign[m_random.below(int(std::size(kForeign)))];
    s.codice = code;
    s.ragSoc = m_random.pick(kSurnames) + " " + QString(c.name).left(3) + " TRADING " +
               (blackList ? "SA" : m_random.pick({"GMBH", "SARL", "SL", "LLC"}));
    s.descrizioneSintetica = s.ragSoc.left(20);
    s.indirizzo = "STREET " + QString::number(m_random.between(1, 99));
    s.citta = "CITTA ESTERA";
    s.nazione = c.name;
    s.codicePaese = c.code;
    s.piEstera = m_random.chance(75) ? QString(c.code) + m_random.digits(9) : QString();
    s.conto = code.startsWith('C') ? "0201000" : "0301000";
    return s;
}

void CompanyBooks::addVatLines(Registration& r, bool sale, bool credit, const QString& counterpartAccount) {
    // One or two taxable lines at the company's usual rates, now and then an exempt,
    // non-taxable or excluded one; amounts spread from tens to tens of thousands of euros.
    const int lineCount = m_random.chance(25) ? 2 : 1;
    Decimal totalImponibile, totalImposta;
    int nRiga = 1;
    std::vector<JournalLine> vatLines;
    for (int i = 0; i < lineCount; ++i) {
        const int pickCode = m_random.below(100);
        QString code;
        if (r.causale == "RC")
            code = "RC22";
        else if (r.causale == "SC")
            code = "22I";
        else if (pickCode < 60)
            code = "22";
        else if (pickCode < 72)
            code = "10";
        else if (pickCode < 78)
            code = "4";
        else if (pickCode < 80)
            code = "5";
        else if (pickCode < 88)
            code = "E10";
        else if (pickCode < 94)
            code = sale ? "N8" : "N41";
        else
            code = "FC15";
        const VatCode* vat = nullptr;
        for (const VatCode& v : m_vatCodes)
            if (v.codice == code)
                vat = &v;
        // Log-uniform amount between 20 and 60,000 euros.
        const double euros = 20.0 * std::pow(3000.0, double(m_random.below(10000)) / 10000.0);
        const Decimal imponibile = cents(qint64(euros * 100));
        const Decimal imposta = vatOf(imponibile, vat->aliquota);
        JournalLine line;
        line.conto = sale ? (m_random.chance(70) ? "0501001" : "0501002")
                          : (r.causale == "SC" ? "0601002" : (m_random.chance(60) ? "0601001" : "0601003"));
        line.dareAvere = (sale != credit) ? "A" : "D";
        line.codiceIva = code;
        line.imponibile = imponibile;
        line.imposta = imposta;
        line.importoTotale = imponibile;
        line.hasImponibile = line.hasImposta = true;
        line.descrizione = sale ? "Vendita merce" : "Acquisto beni e servizi";
        vatLines.push_back(line);
        totalImponibile += imponibile;
        totalImposta += imposta;
    }
    const Decimal total = totalImponibile + totalImposta;
    JournalLine counterpart;
    counterpart.nRiga = nRiga++;
    counterpart.conto = counterpartAccount;
    counterpart.dareAvere = (sale != credit) ? "D" : "A";
    counterpart.importoTotale = total;
    counterpart.descrizione = r.descrizione;
    counterpart.codiceIva = m_random.chance(50) ? "0" : QString();
    r.lines.push_back(counterpart);
    for (JournalLine& l : vatLines) {
        l.nRiga = nRiga++;
        r.lines.push_back(l);
    }
    if (!totalImposta.isZero()) {
        JournalLine vat;
        vat.nRiga = nRiga++;
        vat.conto = sale ? "0401001" : "0401002";
        vat.dareAvere = (sale != credit) ? "A" : "D";
        vat.importoTotale = totalImposta;
        vat.imposta = totalImposta;
        vat.hasImposta = true;
        vat.descrizione = "IVA";
        r.lines.push_back(vat);
    }
    r.importo = total;
    r.imponibile = totalImponibile;
}

Registration CompanyBooks::makeRegistration(int index) {
    Registration r;
    const int total = std::max(1, m_options.registrations);
    const qint64 span =
        QDate(m_options.firstYear, 1, 2).daysTo(QDate(m_options.firstYear + m_options.years - 1, 12, 30));
    r.dataRegistrazione = QDate(m_options.firstYear, 1, 2).addDays(span * index / total);
    if (r.dataRegistrazione.year() != m_year) {
        m_year = r.dataRegistrazione.year();
        m_registrationNumber = m_salesProtocol = m_purchaseProtocol = 0;
    }
    r.codiceInterno = index + 1;
    r.nRegistrazione = ++m_registrationNumber;
    r.esercizio = QString::number(m_year);
    r.nRigaBollato = index * 3 + 1;
    r.pagamento = m_random.pick({"RD", "BB30", "RB60", "RB90", ""});

    const int kind = m_random.below(100);
    const bool sale = kind < 52;
    const bool purchase = kind >= 52 && kind < 84;
    if (sale || purchase) {
        const bool credit = m_random.chance(8);
        const std::vector<Subject>& people = sale ? m_customers : m_suppliers;
        const Subject& who = people[size_t(m_random.below(int(people.size())))];
        if (sale) {
            r.causale = credit ? "NC" : "FV";
            r.codiceCliente = who.codice;
        } else {
            r.causale = credit ? "NA" : (who.codicePaese == "SC" ? "SC" : (m_random.chance(5) ? "RC" : "FA"));
            r.codiceFornitore = who.codice;
        }
        r.tipoRegistroIva = sale ? "V" : "A";
        r.nRegistroIva = r.causale == "RC" ? "2" : "1";
        r.nProtocollo = QString::number(sale ? ++m_salesProtocol : ++m_purchaseProtocol);
        r.nDocumento = sale ? QString("%1/%2").arg(m_salesProtocol).arg(m_year) : "FT" + m_random.digits(5);
        r.dataDocumento = r.dataRegistrazione.addDays(-m_random.below(sale ? 1 : 20));
        r.descrizione = sale ? (credit ? "Nota di credito n. " + r.nDocumento : "Fattura n. " + r.nDocumento)
                             : "Fattura fornitore " + who.ragSoc.left(30);
        if (credit && m_random.chance(30)) {
            r.descrizione += " *VAR AP*";
            r.dataDocumento = r.dataDocumento.addYears(-1);
        }
        if (who.codicePaese == "US" && m_random.chance(60)) {
            r.divisa = "USD";
            r.cambio = 1.0856;
        } else {
            r.divisa = "EUR";
        }
        addVatLines(r, sale, credit, who.conto.isEmpty() ? (sale ? "0201000" : "0301000") : who.conto);

        // A share of registrations lacks what the lists need.
        const int defect = m_random.below(1000);
        if (defect < 8)
            r.nProtocollo.clear();
        else if (defect < 12)
            r.dataDocumento = QDate();
        else if (defect < 15) {
            r.codiceCliente.clear();
            r.codiceFornitore.clear();
        } else if (defect < 18) {
            for (JournalLine& l : r.lines)
                l.codiceIva = "0";
        } else if (defect < 20 && sale)
            r.codiceCliente = missingCustomerCode();
        else if (defect < 26)
            r.nProtocollo = "0";
    } else {
        // Payments, collections and transfers: no VAT register.
        r.causale = m_random.pick({"IN", "PA", "GC"});
        r.descrizione = r.causale == "GC" ? "Giroconto tra conti" : "Movimento finanziario";
        if (r.causale == "IN")
            r.codiceCliente = m_customers[size_t(m_random.below(int(m_customers.size())))].codice;
        if (r.causale == "PA")
            r.codiceFornitore = m_suppliers[size_t(m_random.below(int(m_suppliers.size())))].codice;
        if (m_random.chance(20))
            r.nProtocollo = "0";
        const Decimal amount = cents(m_random.between(1000, 2000000));
        r.importo = amount;
        JournalLine a, b;
        a.nRiga = 1;
        a.conto = "0102001";
        a.dareAvere = r.causale == "PA" ? "A" : "D";
        a.importoTotale = amount;
        b.nRiga = 2;
        b.conto = r.causale == "IN" ? "0201000" : r.causale == "PA" ? "0301000" : "0101001";
        b.dareAvere = a.dareAvere == "A" ? "D" : "A";
        b.importoTotale = amount;
        r.lines = {a, b};
    }
    if (m_random.chance(3))
        r.descrizione += " - rif. l'ordine del cliente";
    return r;
}

} // namespace brivalo::demo
