/*
 * Writes each communication file on request into one OutputFileSet, which a CF_CON request starts
 * afresh and commit finishes. The documents read for CF_FAT are cached in m_documents and reused
 * for CF_FATRIEP, so both files describe the same documents. DocumentFigures is rebuilt per
 * document in each file from the same settings. Starting a new set, or committing, drops both the
 * set and the cached documents.
 */
#include "spesometro_2017/CsvCommunicationFiles.h"

#include "platform/files/CsvWriter.h"
#include "platform/files/OutputFileSet.h"
#include "platform/ui/UserInterface.h"
#include "spesometro_2017/CommunicationRecords.h"

namespace brivalo::spesometro2017 {
namespace {

DocumentRecordContext contextOf(const CommunicationExport& job) {
    return {job.company.cf, job.year, job.periodCode};
}

} // namespace

CsvCommunicationFiles::CsvCommunicationFiles(firebird::Transaction& transaction, ui::UserInterface& ui,
                                             std::function<bool()> esportaCap)
    : m_transaction(transaction), m_ui(ui), m_esportaCap(std::move(esportaCap)) {}

CsvCommunicationFiles::~CsvCommunicationFiles() = default;

// A CF_CON request, or the first request, opens a new set and clears the cached documents; every
// other kind is added to the current set, so those kinds belong after CF_CON.
void CsvCommunicationFiles::writeFile(int kind, const CommunicationExport& job) {
    if (kind == ExportFileSet::CfCon || !m_files) {
        m_files = std::make_unique<files::OutputFileSet>();
        m_documents.reset();
    }
    // The kind is used as an index into names, so it must be a valid position in that array.
    files::CsvWriter csv(m_files->add(job.files.folder, job.files.names[size_t(kind)]));
    csv.writeRecord({}); // every file opens with an empty line
    switch (kind) {
    case ExportFileSet::CfCon:
        writeCon(csv, job);
        break;
    case ExportFileSet::CfCliFor:
        writeCliFor(csv, job);
        break;
    case ExportFileSet::CfFat:
        writeFat(csv, job);
        break;
    case ExportFileSet::CfFatRiep:
        writeFatRiep(csv, job);
        break;
    // Any other kind leaves the file holding only its opening empty line.
    default:
        break;
    }
}

// Without an open set this does nothing. After a commit, the next writeFile opens a new set.
void CsvCommunicationFiles::commit() {
    if (!m_files)
        return;
    m_files->commit();
    m_files.reset();
    m_documents.reset();
}

void CsvCommunicationFiles::writeCon(files::CsvWriter& csv, const CommunicationExport& job) {
    csv.writeRecord(conRecord(job.company, job.header));
}

void CsvCommunicationFiles::writeCliFor(files::CsvWriter& csv, const CommunicationExport& job) {
    // The postal-code choice is asked for once per file and used both to load the subjects and to
    // build their records. An empty function means no CAP.
    const bool esportaCap = m_esportaCap && m_esportaCap();
    for (const Subject& subject : SubjectList::load(m_transaction, job.selection, esportaCap)) {
        const CliForRecord record = cliForRecord(subject, job.settings.ditteIndividuali, esportaCap);
        csv.writeRecord(record.fields);
        if (record.namesMissing)
            m_ui.warning(namesWarning(subject.identity));
    }
}

void CsvCommunicationFiles::writeFat(files::CsvWriter& csv, const CommunicationExport& job) {
    const DocumentRecordContext context = contextOf(job);
    for (const Document& document : documents(job))
        csv.writeRecord(fatRecord(context, document, DocumentFigures(document, job.settings)));
}

void CsvCommunicationFiles::writeFatRiep(files::CsvWriter& csv, const CommunicationExport& job) {
    const DocumentRecordContext context = contextOf(job);
    for (const Document& document : documents(job)) {
        const DocumentFigures figures(document, job.settings);
        // The ordinal restarts at 1 for each document; a document with two rate groups gives
        // records 1 and 2.
        int ordinal = 0;
        for (const RateGroup& group : figures.groups())
            csv.writeRecord(fatRiepRecord(context, document, ++ordinal, group));
    }
}

const std::vector<Document>& CsvCommunicationFiles::documents(const CommunicationExport& job) {
    // The documents are read on the first call for a set. Later calls ignore their job.selection
    // until the cache is cleared.
    if (!m_documents)
        m_documents = CommunicationDocuments::read(m_transaction, job.selection);
    return *m_documents;
}

} // namespace brivalo::spesometro2017
