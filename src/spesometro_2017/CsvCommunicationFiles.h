#pragma once
// The four files of the 2017 communication as the filing program reads them: CF_CON (the
// taxpayer), CF_CLIFOR (the subjects of the period), CF_FAT (its documents) and CF_FATRIEP
// (each document's rates and natures), each opening with an empty line, in Windows-1252
// with CR LF (CsvWriter). They are written into one OutputFileSet under temporary names and
// renamed onto the names typed in the window only when all four are complete. CF_FAT and
// CF_FATRIEP are written from the same documents and the same figures (DocumentFigures).

#include "spesometro_2017/CommunicationDocuments.h"
#include "spesometro_2017/CommunicationFiles.h"

#include <optional>
#include <vector>

namespace brivalo::files {
class CsvWriter;
class OutputFileSet;
} // namespace brivalo::files

namespace brivalo::spesometro2017 {

class CsvCommunicationFiles : public CommunicationFilesWriter {
public:
    CsvCommunicationFiles(firebird::Transaction& transaction, ui::UserInterface& ui,
                          std::function<bool()> esportaCap);
    ~CsvCommunicationFiles() override;

    void writeFile(int kind, const CommunicationExport& job) override;
    void commit() override;

private:
    void writeCon(files::CsvWriter& csv, const CommunicationExport& job);
    void writeCliFor(files::CsvWriter& csv, const CommunicationExport& job);
    void writeFat(files::CsvWriter& csv, const CommunicationExport& job);
    void writeFatRiep(files::CsvWriter& csv, const CommunicationExport& job);
    /// The period's documents, read once for CF_FAT and CF_FATRIEP.
    const std::vector<Document>& documents(const CommunicationExport& job);

    firebird::Transaction& m_transaction;
    ui::UserInterface& m_ui;
    std::function<bool()> m_esportaCap;
    std::unique_ptr<files::OutputFileSet> m_files;
    std::optional<std::vector<Document>> m_documents;
};

} // namespace brivalo::spesometro2017
