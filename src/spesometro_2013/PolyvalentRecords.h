#pragma once
// The records of the polyvalent communication "<SOGGDITTACF>_NSP00.nsp", one declarative
// table per record type, 1,897 data characters each (the writer adds "A" and CR LF):
//  - "A" header: the supply code and the intermediary;
//  - "B" frontispiece: the obligated subject, the kind of communication, the quadri sent,
//    the declarant, the year, the person who signs and the intermediary;
//  - "C" detail: the obligated subject and the module number, then elements of 8 + 16
//    characters: up to three counterparts of quadro FA, or one of quadro BL, per record;
//  - "E" summary: the numbers of counterparts of the two quadri, as elements;
//  - "Z" tail: the number of records of each type.
// Records B, C and E carry the fiscal code of the software's producer at positions 74-89.
// The element tables give the order of the elements of one counterpart; an element whose
// value is absent from the counterpart's values is not written (the next follows at once).

#include "platform/files/ElementRecords.h"
#include "platform/files/RecordLayout.h"

#include <vector>

namespace brivalo::spesometro_2013::nsp {

inline constexpr int kRecordLength = 1900;
inline constexpr const char* kFileSuffix = "_NSP00.nsp";
/// The fiscal code of the producer of the software (records B, C and E).
inline constexpr const char* kSoftwareIdentifier = "BRVSFT80A01A944B";
/// Counterparts of quadro FA in one detail record.
inline constexpr int kFaCounterpartsPerRecord = 3;

// Sources of the values computed by the export (the other sources are the settings' keys).
inline constexpr const char* kYear = "ANNO";
inline constexpr const char* kObligated = "SOGGETTOOBBLIGATO";
inline constexpr const char* kOrdinary = "COMUNICAZIONEORDINARIA";
inline constexpr const char* kSubstitute = "COMUNICAZIONESOSTITUTIVA";
inline constexpr const char* kAggregated = "DATIAGGREGATI";
inline constexpr const char* kSingle = "DATIANALITICI";
inline constexpr const char* kCafNumber = "NUMEROCAF";
inline constexpr const char* kModule = "MODULO";
inline constexpr const char* kElements = "ELEMENTI";
inline constexpr const char* kDetailRecords = "RECORDC";

/// The eleven quadri of the frontispiece, in the order of their flags (positions 118-128).
const QStringList& quadri();
/// The setting of a quadro ("QuadroFA").
QString quadroKey(const QString& quadro);
/// The source of a quadro's flag in record B ("FLAGFA").
QString quadroFlag(const QString& quadro);

files::RecordLayout header();
files::RecordLayout frontispiece();
files::RecordLayout detail();
files::RecordLayout summary();
files::RecordLayout tail();

/// A line of an element table: the code's last characters (the field number of quadro FA,
/// the whole code otherwise) and the format of its value, whose source names the value.
struct ElementLine {
    QString code;
    files::FieldValue value;
};
/// Quadro FA: the field numbers of one counterpart; the code is "FA00" + position + number.
const std::vector<ElementLine>& faElements();
QString faCode(int position, const QString& fieldNumber);
/// Quadro BL: the codes of one counterpart.
const std::vector<ElementLine>& blElements();
/// Record E: the counts of counterparts of the two quadri.
const std::vector<ElementLine>& summaryElements();

// Value names of the element tables.
namespace value {
inline constexpr const char* kVatNumber = "PARTITAIVA";
inline constexpr const char* kFiscalCode = "CODICEFISCALE";
inline constexpr const char* kFuelCards = "SCHEDECARBURANTE";
inline constexpr const char* kCustomerRows = "OPERAZIONICLIENTE";
inline constexpr const char* kSupplierRows = "OPERAZIONIFORNITORE";
inline constexpr const char* kCustomerInvoiceTaxable = "IMPONIBILEFATTURECLIENTE";
inline constexpr const char* kCustomerInvoiceVat = "IMPOSTAFATTURECLIENTE";
inline constexpr const char* kCustomerCreditTaxable = "IMPONIBILENOTECLIENTE";
inline constexpr const char* kCustomerCreditVat = "IMPOSTANOTECLIENTE";
inline constexpr const char* kSupplierInvoiceTaxable = "IMPONIBILEFATTUREFORNITORE";
inline constexpr const char* kSupplierInvoiceVat = "IMPOSTAFATTUREFORNITORE";
inline constexpr const char* kSupplierCreditTaxable = "IMPONIBILENOTEFORNITORE";
inline constexpr const char* kSupplierCreditVat = "IMPOSTANOTEFORNITORE";
inline constexpr const char* kName = "RAGSOC";
inline constexpr const char* kCity = "CITTA";
inline constexpr const char* kCountry = "CODICEPAESE";
inline constexpr const char* kAddress = "INDIRIZZO";
inline constexpr const char* kForeignVatNumber = "PARTITAIVAESTERA";
inline constexpr const char* kNonResident = "NONRESIDENTE";
inline constexpr const char* kTaxable = "IMPONIBILE";
inline constexpr const char* kVat = "IMPOSTA";
inline constexpr const char* kFaCounterparts = "CONTROPARTIFA";
inline constexpr const char* kBlCounterparts = "CONTROPARTIBL";
} // namespace value

} // namespace brivalo::spesometro_2013::nsp
