#include "spesometro_2017/CommunicationFiles.h"

namespace brivalo::spesometro2017 {

std::unique_ptr<CommunicationFilesWriter> makeCommunicationFilesWriter(firebird::Transaction&,
                                                                       ui::UserInterface&) {
    return nullptr; // the CSV writers are not part of this version yet
}

} // namespace brivalo::spesometro2017
