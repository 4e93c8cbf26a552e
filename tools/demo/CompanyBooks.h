#pragma once
// The books of one demo company: customers and suppliers (Italian companies and
// persons, foreign and black-list subjects, fuel-card suppliers, some with wrong or
// missing tax codes on purpose), VAT codes, VAT types, causali, chart of accounts, and a
// stream of journal registrations over several years (sales and purchase invoices at
// several rates, exempt, non-taxable and excluded lines, credit notes, reverse charge,
// payments, and a share of registrations that lack what the lists need).

#include "DemoRandom.h"

#include "platform/text/Decimal.h"

#include <QDate>
#include <QString>
#include <vector>

namespace brivalo::demo {

struct Subject {
    QString codice, ragSoc, descrizioneSintetica, naturaGiuridica, indirizzo, cap, citta, provincia, nazione;
    QString codicePaese, telefono, email, pi, cf, piEstera, conto, info11, info13, note;
    bool naturalPerson = false;
    QString cognome, nome, sesso, comuneNascita, provinciaNascita, cadastralCode;
    QDate nascita;
};

struct VatCode {
    QString codice, tipoIva;
    text::Decimal aliquota;
    QString descrizioneRidotta, descrizioneEstesa;
    text::Decimal percIndetraibilita;
    QString plafond, cee;
    QString classificazione; // the classification the office would give it
};

struct Causale {
    QString codice, descrizione, tipoMovimento, tipoRegistroIva, nRegistroIva;
};

struct Account {
    QString codice, mastro, conto, sottoConto, descrizione, natura, tipo;
};

struct JournalLine {
    int nRiga = 0;
    QString conto, dareAvere, codiceIva, descrizione;
    text::Decimal imponibile, imposta, importoTotale;
    bool hasImponibile = false, hasImposta = false;
};

struct Registration {
    int codiceInterno = 0;
    QDate dataRegistrazione;
    int nRegistrazione = 0;
    QString esercizio, causale, descrizione, nDocumento;
    QDate dataDocumento;
    QString tipoRegistroIva, nRegistroIva, nProtocollo, codiceCliente, codiceFornitore;
    text::Decimal importo, imponibile;
    QString divisa;
    double cambio = 0; // 0: empty
    QString pagamento;
    int nRigaBollato = 0;
    std::vector<JournalLine> lines;
};

struct BooksOptions {
    uint64_t seed = 1;
    int registrations = 2000;
    int firstYear = 2021;
    int years = 4;
};

class CompanyBooks {
public:
    explicit CompanyBooks(const BooksOptions& options);

    const std::vector<Subject>& customers() const { return m_customers; }
    const std::vector<Subject>& suppliers() const { return m_suppliers; }
    const std::vector<VatCode>& vatCodes() const { return m_vatCodes; }
    const std::vector<Causale>& causali() const { return m_causali; }
    const std::vector<Account>& accounts() const { return m_accounts; }
    /// Customer and supplier codes the journal names that the host tables lack.
    static QString missingCustomerCode() { return "C99999"; }

    /// Generates the registrations one by one, in date order, calling sink for each.
    template <typename Sink> void forEachRegistration(Sink&& sink) {
        for (int i = 0; i < m_options.registrations; ++i)
            sink(makeRegistration(i));
    }

private:
    Subject makeCompany(const QString& code, bool customer);
    Subject makePerson(const QString& code);
    Subject makeForeign(const QString& code, bool blackList);
    Registration makeRegistration(int index);
    void addVatLines(Registration& r, bool sale, bool credit, const QString& counterpartAccount);

    BooksOptions m_options;
    DemoRandom m_random;
    std::vector<Subject> m_customers, m_suppliers;
    std::vector<VatCode> m_vatCodes;
    std::vector<Causale> m_causali;
    std::vector<Account> m_accounts;
    int m_year = 0, m_registrationNumber = 0, m_salesProtocol = 0, m_purchaseProtocol = 0;
};

} // namespace brivalo::demo
