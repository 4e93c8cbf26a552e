#pragma once
// Where the four files of the 2017 communication are written from. "Esporta" checks the
// request and the data (DataCheck), shows the progress window and then hands each file,
// in the order CF_CON, CF_CLIFOR, CF_FAT, CF_FATRIEP, to the writer that
// makeCommunicationFilesWriter() gives; the writer builds its statements on the same
// selection (CommunicationExport::selection) and the same subject list (SubjectList).
// While this version has no writer, the export stops after a passing check and says so.

#include "spesometro_2017/CompanyRecord.h"
#include "spesometro_2017/ExportFileSet.h"
#include "spesometro_2017/ExportSettings.h"
#include "spesometro_2017/HeaderSettings.h"
#include "spesometro_2017/RegistrationSelection.h"

#include <memory>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::spesometro2017 {

/// Everything one export writes from.
struct CommunicationExport {
    /// The folder (with its trailing backslash) and the four names as typed.
    ExportFileSet files;
    int year = 0;
    /// The period code (31 to 34, 61, 62, 101 to 112).
    int periodCode = 0;
    const ExportSettings& settings;
    const CompanyRecord& company;
    const HeaderSettings& header;
    const RegistrationSelection& selection;
};

class CommunicationFilesWriter {
public:
    virtual ~CommunicationFilesWriter() = default;
    /// Writes one file (ExportFileSet::CfCon ... CfFatRiep). A file that cannot be created
    /// is reported by the writer, which then returns; other failures throw.
    virtual void writeFile(int kind, const CommunicationExport& job) = 0;
};

/// The writer of the four files on the archive transaction, or null while this version
/// has none.
std::unique_ptr<CommunicationFilesWriter> makeCommunicationFilesWriter(firebird::Transaction& transaction,
                                                                       ui::UserInterface& ui);

} // namespace brivalo::spesometro2017
