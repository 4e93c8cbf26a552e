/*
 * Implements the spesometro threshold test in exact decimals and gathers the company settings from
 * one of two sources. One source is a window's environment store; the other is direct reads from
 * TABX. Both fill the same fields, and only the exact text "1" turns a flag on. Both sources split
 * the RifCliForBL and RegIvaEsclusi lists with splitList.
 */
#include "spesometro_2011/SpesometroSettings.h"

#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

namespace brivalo::spesometro_2011 {

using text::Decimal;

namespace {

// One cent, the margin that passes() and missing() compare against.
const Decimal kCent(1, 2);

// An empty program folder gives an empty path rather than a relative one. No separator is added,
// so binDir must already end with one.
QString logPathOf(const QString& binDir) {
    return binDir.isEmpty() ? QString() : binDir + "Log\\ConsolidamentiSpesometro.txt";
}

// Any code unit up to the space counts, so tabs, line breaks and other control characters are
// blanks.
bool isSpace(QChar c) {
    return c.unicode() <= ' ';
}

} // namespace

// With nessunaSoglia the text is not parsed and T stays the default Decimal. Text that fails to
// parse also gives the default, so "abc" without nessunaSoglia makes missing() true.
Threshold::Threshold(const QString& importoSpesometro, bool nessunaSoglia) : m_none(nessunaSoglia) {
    if (!nessunaSoglia)
        m_value = Decimal::parse(importoSpesometro.trimmed()).value_or(Decimal());
}

bool Threshold::missing() const {
    return !m_none && m_value < kCent;
}

// With T = 3000.00, 3000.01 passes (difference 0.01) but 3000.00 does not. With no threshold, any
// amount of at least 0.01 passes, while zero and negative amounts never do.
bool Threshold::passes(const Decimal& amount) const {
    return amount - m_value >= kCent;
}

QString Threshold::label(const QString& importoSpesometro) const {
    return m_none ? QString("Nessuna") : importoSpesometro;
}

// The log path comes from the store; the value computed from the program folder is used only when
// the store has none.
SpesometroSettings SpesometroSettings::fromEnvironment(environment::TTabXForm& env) {
    SpesometroSettings s;
    s.archivio = env.GetV("Archivio");
    s.binDir = env.GetV("BinDir");
    s.logPath = env.GetV("LogConsolidamentiSpesometro");
    if (s.logPath.isEmpty())
        s.logPath = logPathOf(s.binDir);
    s.importoSpesometro = env.GetV("ImportoSpesometro");
    s.nessunaSoglia = env.GetV("NessunaSoglia") == "1";
    s.aggregaGruppi = env.GetV("AggregaGruppi") == "1";
    s.siglaFor2 = env.GetV("SiglaFor2");
    s.annoSpesometroDefault = env.GetV("AnnoSpesometroDefault");
    s.riconoscimentoCli = env.GetV("RiconoscimentoCli");
    s.siglaCli = env.GetV("SiglaCli");
    s.rifCliForBL = splitList(env.ValoreMTabX("RifCliForBL"));
    s.regIvaEsclusi = splitList(env.ValoreMTabX("RegIvaEsclusi"));
    return s;
}

SpesometroSettings SpesometroSettings::fromCompanySettings(firebird::Transaction& archive,
                                                           const QString& archivio, const QString& binDir) {
    // A single prepared query is rebound for each setting name.
    firebird::Statement query(archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    auto setting = [&](const QString& name) {
        query.bind("NOME", name);
        return text::valueToText(query.scalar());
    };
    SpesometroSettings s;
    s.archivio = archivio;
    s.binDir = binDir;
    s.logPath = logPathOf(binDir);
    s.importoSpesometro = setting("ImportoSpesometro");
    s.nessunaSoglia = setting("NessunaSoglia") == "1";
    s.aggregaGruppi = setting("AggregaGruppi") == "1";
    s.siglaFor2 = setting("SiglaFor2");
    s.annoSpesometroDefault = setting("AnnoSpesometroDefault");
    s.riconoscimentoCli = setting("RiconoscimentoCli");
    s.siglaCli = setting("SiglaCli");
    s.readLists(archive);
    return s;
}

void SpesometroSettings::readLists(firebird::Transaction& archive) {
    firebird::Statement memo(archive, "SELECT MEMO FROM TABX\nWHERE (NOME=:NOME)");
    memo.bind("NOME", "RifCliForBL");
    rifCliForBL = splitList(text::valueToText(memo.scalar()));
    memo.bind("NOME", "RegIvaEsclusi");
    regIvaEsclusi = splitList(text::valueToText(memo.scalar()));
}

// Semicolons are replaced before parsing, so a ';' inside quotes also becomes ','. Example: ` IT;
// "SAN MARINO", ,SM` gives "IT", then "SAN MARINO"; the empty entry between the two commas is
// dropped; then "SM".
QStringList SpesometroSettings::splitList(const QString& stored) {
    QString list = stored;
    list.replace(';', ',');
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = list.size();
    while (i < n) {
        while (i < n && isSpace(list[i]))
            ++i;
        if (i >= n)
            break;
        QString entry;
        // A quote left unclosed makes the entry run to the end of the text.
        if (list[i] == '"') {
            ++i;
            while (i < n) {
                if (list[i] == '"') {
                    if (i + 1 < n && list[i + 1] == '"') { // a doubled quote stands for one
                        entry += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += list[i++];
            }
        } else {
            // An unquoted entry stops at a blank, and whatever follows the blank starts a new
            // entry. So "A B" yields "A" and "B".
            while (i < n && list[i] != ',' && !isSpace(list[i]))
                entry += list[i++];
        }
        // This also drops a quoted "" entry.
        if (!entry.isEmpty())
            entries << entry;
        while (i < n && isSpace(list[i]))
            ++i;
        if (i < n && list[i] == ',')
            ++i;
    }
    return entries;
}

} // namespace brivalo::spesometro_2011
