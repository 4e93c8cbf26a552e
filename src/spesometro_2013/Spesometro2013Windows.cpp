#include "spesometro_2013/Spesometro2013Windows.h"

#include "customer_supplier_list/CustomerSupplierListWindows.h"

namespace brivalo::spesometro_2013 {

using forms::WindowDescription;

const WindowDescription& esportazioneSpesometro2013Window() {
    static const WindowDescription d{
        .exportName = "ShowExpSpesometro2013FormX",
        .className = "TExpSpesometro2013Form",
        .caption = "Esportazione file e stampa elenchi - Ditta:",
        .menuText = "Esportazione spesometro 2013 (comunicazione polivalente)",
        .windowCode = 9,
        .hostParameters = {environment::archivioParameter(), environment::binDirParameter()},
        .derivedEntries = customer_supplier_list::listExportEntries(),
        .companySettings = environment::textSettings("TBX", {"PercorsoFileECF",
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
                                                             "SOGGDITTACODICEATTIVITA",
                                                             "SOGGDITTATELEFONO",
                                                             "SOGGDITTAFAX",
                                                             "SOGGDITTAEMAIL",
                                                             "INTERMEDIARIOCF",
                                                             "INTERMEDIARIOISCRCAF",
                                                             "INTERMEDIARIODATAIMPEGNO",
                                                             "INTERMEDIARIOIMPEGNOPRES",
                                                             "OBBLIGATOCF",
                                                             "AggregaGruppi",
                                                             "QuadroFA",
                                                             "QuadroSA",
                                                             "QuadroBL",
                                                             "QuadroFE",
                                                             "QuadroFR",
                                                             "QuadroNE",
                                                             "QuadroNR",
                                                             "QuadroDF",
                                                             "QuadroFN",
                                                             "QuadroSE",
                                                             "QuadroTU",
                                                             "CFSoggCom",
                                                             "CodiceCaricaSoggCom",
                                                             "DataIniProcSoggCom",
                                                             "DataFineProcSoggCom",
                                                             "CognomeSoggCom",
                                                             "NomeSoggCom",
                                                             "ComuneNascitaSoggCom",
                                                             "ProvNascitaSoggCom",
                                                             "DataNascitaSoggCom",
                                                             "SessoSoggCom",
                                                             "RagSocSoggCom",
                                                             "TipoComunicazione",
                                                             "ProtComunicazDaSost",
                                                             "ProtDocDaSost"})};
    return d;
}

} // namespace brivalo::spesometro_2013
