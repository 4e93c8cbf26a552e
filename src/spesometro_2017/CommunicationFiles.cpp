#include "spesometro_2017/CommunicationFiles.h"

#include "spesometro_2017/CsvCommunicationFiles.h"

namespace brivalo::spesometro2017 {

std::unique_ptr<CommunicationFilesWriter> makeCommunicationFilesWriter(firebird::Transaction& transaction,
                                                                       ui::UserInterface& ui,
                                                                       std::function<bool()> esportaCap) {
    return std::make_unique<CsvCommunicationFiles>(transaction, ui, std::move(esportaCap));
}

} // namespace brivalo::spesometro2017
