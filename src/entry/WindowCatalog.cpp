#include "entry/WindowCatalog.h"

namespace brivalo::entry {
namespace {

const HostParameter kArchivio{"Archivio", "Archivio"};
const HostParameter kBinDir{"Directory bin", "BinDir"};
const HostParameter kLavoro{"Directory di lavoro", "DirectoryDiLavoro"};

std::vector<CompanySetting> settings(const QString& section, const QStringList& keys) {
    std::vector<CompanySetting> out;
    for (const QString& k : keys)
        out.push_back({section, k, false});
    return out;
}

std::vector<CompanySetting> operator+(std::vector<CompanySetting> a, const std::vector<CompanySetting>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const QStringList kListExportKeys = {"PercorsoFileECF",
                                     "SOGGDITTACF",
                                     "SOGGDITTAPI",
                                     "SOGGDITTADENOMINAZIONE",
                                     "SOGGDITTACOMUNESEDE",
                                     "SOGGDITTAPROVINCIASEDE",
                                     "SOGGDITTACOGNOME",
                                     "SOGGDITTANOME",
                                     "SOGGDITTASESSO",
                                     "SOGGDITTADATANASCITA",
                                     "SOGGDITTACOMUNESTATONASCITA",
                                     "SOGGDITTAPROVINCIANASCITA",
                                     "INTERMEDIARIOCF",
                                     "INTERMEDIARIOISCRCAF",
                                     "INTERMEDIARIODATAIMPEGNO",
                                     "INTERMEDIARIOIMPEGNOPRES",
                                     "OBBLIGATOCF"};

const std::vector<DerivedEntry> kListExportEntries = {{"LST", "ReportElCliFor", "Report\\ElCliFor.LST"},
                                                      {"AUX", "Anno", ""}};

std::vector<WindowSpec> buildCatalog() {
    const std::vector<HostParameter> browse = {kArchivio, kBinDir};
    std::vector<WindowSpec> c;
    c.push_back({"ShowCliFormX", "TClientiForm", "Gestione clienti - Ditta:", 1, browse, {}, {}});
    c.push_back({"ShowPNotaFormX", "TPNotaForm", "Gestione prima nota - Ditta:", 2, browse, {}, {}});
    c.push_back({"ShowFornFormX", "TFornitoriForm", "Gestione fornitori - Ditta:", 3, browse, {}, {}});
    c.push_back(
        {"ShowAcquisizFormX",
         "TAcquisizForm",
         "Acqusizioni - Ditta:",
         4,
         {kArchivio, kLavoro, kBinDir},
         {{"AUX", "LogAcquisizioni", "Log\\Acquisizioni.txt"}},
         settings("TBX", {"ABILITAACQNOCLIFOR", "CAUSALE1", "CAUSALE2", "ConvNull", "RiconoscimentoCli",
                          "SiglaCli", "RiconoscimentoFor", "SiglaFor", "SiglaFor2"})});
    c.push_back({"ShowElCFFormX",
                 "TElCliForForm",
                 "Consolidamento elenchi clienti fornitori - Ditta:",
                 5,
                 {kArchivio, kBinDir},
                 {{"AUX", "Anno", ""}, {"QND", "LogConsolidamenti", "Log\\Consolidamenti.txt"}},
                 settings("QND", {"RiconoscimentoCli", "SiglaCli", "CAUSALE1", "CAUSALE2",
                                  "RiconoscimentoFor", "SiglaFor"})});
    c.push_back({"ShowCodIvaFormX",
                 "TCodIVaForm",
                 "Gestione codici IVA - Ditta:",
                 6,
                 {kArchivio, kBinDir, kLavoro},
                 {{"AUX", "Codice", ""}},
                 {}});
    c.push_back({"ShowAnnElabFormX",
                 "TAnnElabForm",
                 "Annullamento dati - Ditta:",
                 7,
                 {kArchivio},
                 {},
                 settings("TBX", {"AnnoSpesometroDefault"})});
    c.push_back(
        {"ShowImpDittaFormX",
         "TImpDittaForm",
         "Impostazioni ditta - Ditta:",
         8,
         {kArchivio},
         {},
         settings("TBX", {"SOGGDITTACF",
                          "SOGGDITTAPI",
                          "SOGGDITTACOGNOME",
                          "SOGGDITTANOME",
                          "SOGGDITTADENOMINAZIONE",
                          "SOGGDITTACOMUNESTATONASCITA",
                          "SOGGDITTAPROVINCIANASCITA",
                          "SOGGDITTADATANASCITA",
                          "SOGGDITTASESSO",
                          "SOGGDITTACOMUNESEDE",
                          "SOGGDITTAPROVINCIASEDE",
                          "SOGGDITTACODICEATTIVITA",
                          "SOGGDITTATELEFONO",
                          "SOGGDITTAFAX",
                          "SOGGDITTAEMAIL",
                          "OBBLIGATOCF",
                          "INTERMEDIARIOCF",
                          "INTERMEDIARIOISCRCAF",
                          "INTERMEDIARIOIMPEGNOPRES",
                          "INTERMEDIARIODATAIMPEGNO",
                          "RiconoscimentoCli",
                          "SiglaCli",
                          "RiconoscimentoFor",
                          "SiglaFor",
                          "SiglaFor2"}) +
             std::vector<CompanySetting>{{"TBX", "RifCliForBL", true}} +
             settings("TBX", {"ConvNull", "CAUSALE1", "CAUSALE2", "ABILITAACQNOCLIFOR", "ImportoSpesometro",
                              "AnnoSpesometroDefault", "AggregaGruppi", "NessunaSoglia"}) +
             std::vector<CompanySetting>{{"TBX", "RegIvaEsclusi", true}}});
    c.push_back({"ShowExpStFormX",
                 "TExpStForm",
                 "Esportazione file e stampa elenchi - Ditta:",
                 9,
                 {kArchivio, kBinDir},
                 kListExportEntries,
                 settings("TBX", kListExportKeys)});
    c.push_back({"ShowExpSpesometroFormX",
                 "TExpSpesometroForm",
                 "Esportazione file e stampa elenchi - Ditta:",
                 9,
                 {kArchivio, kBinDir},
                 kListExportEntries,
                 settings("TBX", kListExportKeys)});
    c.push_back({"ShowAltreAcqFormX",
                 "TAltreAcqForm",
                 "Altre acquisizioni - Ditta:",
                 10,
                 {kArchivio, kLavoro},
                 {},
                 {}});
    c.push_back({"ShowPContiFormX", "TPContiForm", "Gestione piano dei conti - Ditta:", 11, browse, {}, {}});
    c.push_back({"ShowCauFormX", "TCauForm", "Gestione causali - Ditta:", 12, browse, {}, {}});
    c.push_back({"ShowElResNoResFormX",
                 "TElResNoResForm",
                 "Consolidamento elenchi clienti fornitori - Ditta:",
                 5,
                 {kArchivio, kBinDir},
                 {{"QND", "LogConsolidamentiSpesometro", "Log\\ConsolidamentiSpesometro.txt"}},
                 settings("AUX", {"AggregaGruppi", "ImportoSpesometro"}) +
                     settings("TBX", {"NessunaSoglia", "SiglaFor2"})});
    c.push_back({"ShowElabGruppiFormX",
                 "TElabGruppiForm",
                 "ElabGruppiForm",
                 13,
                 {kArchivio},
                 {},
                 settings("TBX", {"AnnoSpesometroDefault", "ImportoSpesometro", "NessunaSoglia", "SiglaFor2",
                                  "RiconoscimentoCli", "SiglaCli"})});
    QStringList keys2013 = {"PercorsoFileECF"};
    for (const QString& k : kListExportKeys)
        if (k.startsWith("SOGGDITTA"))
            keys2013 << k;
    keys2013 << "SOGGDITTACODICEATTIVITA"
             << "SOGGDITTATELEFONO"
             << "SOGGDITTAFAX"
             << "SOGGDITTAEMAIL"
             << "INTERMEDIARIOCF"
             << "INTERMEDIARIOISCRCAF"
             << "INTERMEDIARIODATAIMPEGNO"
             << "INTERMEDIARIOIMPEGNOPRES"
             << "OBBLIGATOCF"
             << "AggregaGruppi"
             << "QuadroFA"
             << "QuadroSA"
             << "QuadroBL"
             << "QuadroFE"
             << "QuadroFR"
             << "QuadroNE"
             << "QuadroNR"
             << "QuadroDF"
             << "QuadroFN"
             << "QuadroSE"
             << "QuadroTU"
             << "CFSoggCom"
             << "CodiceCaricaSoggCom"
             << "DataIniProcSoggCom"
             << "DataFineProcSoggCom"
             << "CognomeSoggCom"
             << "NomeSoggCom"
             << "ComuneNascitaSoggCom"
             << "ProvNascitaSoggCom"
             << "DataNascitaSoggCom"
             << "SessoSoggCom"
             << "RagSocSoggCom"
             << "TipoComunicazione"
             << "ProtComunicazDaSost"
             << "ProtDocDaSost";
    c.push_back({"ShowExpSpesometro2013FormX",
                 "TExpSpesometro2013Form",
                 "Esportazione file e stampa elenchi - Ditta:",
                 9,
                 {kArchivio, kBinDir},
                 kListExportEntries,
                 settings("TBX", keys2013)});
    c.push_back({"ShowExpSpesometro2017FormX",
                 "TExpSpesometro2017Form",
                 "Export spesometro - Ditta:",
                 std::nullopt,
                 {kArchivio, kLavoro},
                 {},
                 {}});
    return c;
}

} // namespace

const std::vector<WindowSpec>& windowCatalog() {
    static const std::vector<WindowSpec> catalog = buildCatalog();
    return catalog;
}

const WindowSpec* findWindow(const QString& exportName) {
    for (const WindowSpec& w : windowCatalog())
        if (w.exportName == exportName)
            return &w;
    return nullptr;
}

} // namespace brivalo::entry
