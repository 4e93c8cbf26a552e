/*
 * Keeps customers and suppliers in memory as two vectors of records, each with hash indexes that
 * hold positions into its vector: by code, by fiscal code, by VAT number and by the triple of
 * fiscal fields. Only add fills the indexes, whether load calls it or another caller does. Lookups
 * trim trailing blanks from the key with comparedText and return pointers into the vectors. add
 * may move the records, so pointers taken before an add must not be kept across it.
 */
#include "spesometro_2017/CounterpartDirectory.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <algorithm>

namespace brivalo::spesometro2017 {

// Only trailing ' ' characters are trimmed; leading blanks and tabs still count. For example, "AB
// " gives "AB", and "AB" comes back unchanged.
QString comparedText(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

FiscalIdentity FiscalIdentity::of(const CounterpartRecord& record) {
    return {comparedText(record.cf), comparedText(record.pi), comparedText(record.piEstera)};
}

// Combines all three fields with the seed, so identities that are equal under operator== hash
// alike, as QHash requires.
size_t qHash(const FiscalIdentity& identity, size_t seed) {
    return qHashMulti(seed, identity.cf, identity.pi, identity.piEstera);
}

// Runs one SELECT per side. The column lists differ only in the exclusion field (INFO13 for
// customers, INFO11 for suppliers) and in the optional trailing CAP.
CounterpartDirectory CounterpartDirectory::load(firebird::Transaction& transaction, bool withPostalCode) {
    CounterpartDirectory directory;
    for (CounterpartSide side : {CounterpartSide::Customers, CounterpartSide::Suppliers}) {
        const bool customers = side == CounterpartSide::Customers;
        firebird::Statement read(transaction,
                                 QString("SELECT CODICE, CF, PI, PIESTERA, RAGSOC, PFCOGNOME, PFNOME, ") +
                                     (customers ? "INFO13" : "INFO11") + (withPostalCode ? ", CAP" : "") +
                                     (customers ? " FROM CLIENTI" : " FROM FORNITO"));
        read.execute();
        while (read.next()) {
            // The initializer follows the field order of CounterpartRecord: cap is left empty and
            // column 7 fills exclusionInfo; CAP can only be column 8.
            CounterpartRecord r{read.text(0), read.text(1), read.text(2), read.text(3), read.text(4),
                                read.text(5), read.text(6), {},           read.text(7)};
            if (withPostalCode)
                r.cap = read.text(8);
            directory.add(side, std::move(r));
        }
    }
    return directory;
}

// For a duplicate code, the first record keeps the code index, so find returns the earliest one.
// The fiscal code and VAT number lists take every position with a non-blank value. An identity's
// representative moves to the new record only if the new code compares greater as raw, untrimmed
// text: "C1" then "C2" leaves "C2"; equal codes keep the earlier record.
void CounterpartDirectory::add(CounterpartSide which, CounterpartRecord record) {
    Side& side = m_sides[index(which)];
    // This is the index the record will have once it is pushed at the end of the vector.
    const qsizetype position = side.records.size();
    const QString code = comparedText(record.codice);
    if (!side.byCode.contains(code))
        side.byCode.insert(code, position);
    // Blank values are not indexed, so a lookup with "" or "  " finds an empty list.
    if (!comparedText(record.cf).isEmpty())
        side.byCf[comparedText(record.cf)].append(position);
    if (!comparedText(record.pi).isEmpty())
        side.byPi[comparedText(record.pi)].append(position);
    const FiscalIdentity identity = FiscalIdentity::of(record);
    auto existing = side.representatives.find(identity);
    if (existing == side.representatives.end())
        side.representatives.insert(identity, position);
    else if (side.records[size_t(*existing)].codice < record.codice)
        *existing = position;
    side.records.push_back(std::move(record));
}

const CounterpartRecord* CounterpartDirectory::find(CounterpartSide which, const QString& code) const {
    const Side& side = m_sides[index(which)];
    auto it = side.byCode.find(comparedText(code));
    return it == side.byCode.end() ? nullptr : &side.records[size_t(*it)];
}

// Orders the matches by raw code. stable_sort keeps the insertion order for equal codes, and an
// empty position list gives an empty vector.
std::vector<const CounterpartRecord*> CounterpartDirectory::byCode(const Side& side,
                                                                   const QList<qsizetype>& positions) const {
    std::vector<const CounterpartRecord*> found;
    for (qsizetype p : positions)
        found.push_back(&side.records[size_t(p)]);
    std::stable_sort(found.begin(), found.end(), [](const CounterpartRecord* a, const CounterpartRecord* b) {
        return a->codice < b->codice;
    });
    return found;
}

std::vector<const CounterpartRecord*> CounterpartDirectory::withFiscalCode(CounterpartSide which,
                                                                           const QString& cf) const {
    const Side& side = m_sides[index(which)];
    return byCode(side, side.byCf.value(comparedText(cf)));
}

std::vector<const CounterpartRecord*> CounterpartDirectory::withVatNumber(CounterpartSide which,
                                                                          const QString& pi) const {
    const Side& side = m_sides[index(which)];
    return byCode(side, side.byPi.value(comparedText(pi)));
}

// The index keys are trimmed by FiscalIdentity::of, but this identity is looked up as given, so
// the caller must pass already-trimmed values.
const CounterpartRecord* CounterpartDirectory::representative(CounterpartSide which,
                                                              const FiscalIdentity& identity) const {
    const Side& side = m_sides[index(which)];
    auto it = side.representatives.find(identity);
    return it == side.representatives.end() ? nullptr : &side.records[size_t(*it)];
}

// Walks every record instead of the code index, so all records sharing the trimmed code get the
// names; names are not keys, so no index changes.
void CounterpartDirectory::setNames(CounterpartSide which, const QString& code, const QString& cognome,
                                    const QString& nome) {
    Side& side = m_sides[index(which)];
    for (CounterpartRecord& r : side.records)
        if (comparedText(r.codice) == comparedText(code)) {
            r.cognome = cognome;
            r.nome = nome;
        }
}

} // namespace brivalo::spesometro2017
