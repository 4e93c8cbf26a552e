#pragma once
// The records of the four files of the 2017 communication, field by field in the order the
// filing program reads them: CF_CON (55 fields, the taxpayer and the declarant), CF_CLIFOR
// (34 fields, one subject), CF_FAT (22 fields, one document) and CF_FATRIEP (15 fields, one
// rate and nature of a document). Every text field is cleaned of ";" and line breaks
// (CommunicationText.h); amounts and rates are "########0.00" with "." and dates
// "dd/mm/yyyy" (CsvWriter.h).

#include "spesometro_2017/CompanyRecord.h"
#include "spesometro_2017/DocumentFigures.h"
#include "spesometro_2017/HeaderSettings.h"
#include "spesometro_2017/SubjectList.h"

#include <QStringList>

namespace brivalo::spesometro2017 {

/// The record of the taxpayer (CF_CON).
QStringList conRecord(const CompanyRecord& company, const HeaderSettings& header);

struct CliForRecord {
    QStringList fields;
    /// A subject written with names whose surname or first name is empty: the export
    /// warns about it (namesWarning).
    bool namesMissing = false;
};

/// The record of one subject (CF_CLIFOR).
CliForRecord cliForRecord(const Subject& subject, bool ditteIndividuali, bool esportaCap);
/// "Attenzione ... Soggetto esportato come persona fisica o ditta invididuale ma sprovvisto
/// di cognome e/o nome ..." with the subject's fiscal fields.
QString namesWarning(const FiscalIdentity& identity);

/// What the document records share: the company's fiscal code, the year and the period.
struct DocumentRecordContext {
    QString companyCf;
    int year = 0;
    int periodCode = 0;
};

/// The record of one document (CF_FAT).
QStringList fatRecord(const DocumentRecordContext& context, const Document& document,
                      const DocumentFigures& figures);
/// The record of one group of a document (CF_FATRIEP); `ordinal` from 1.
QStringList fatRiepRecord(const DocumentRecordContext& context, const Document& document, int ordinal,
                          const RateGroup& group);
/// CF_FAT field 22: "T" for the quarters (31 to 34), "S" for the halves (61, 62), "M" for
/// the months (101 to 112).
QString periodicity(int periodCode);

} // namespace brivalo::spesometro2017
