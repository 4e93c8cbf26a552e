#include "platform/print/PrintLibrary.h"

namespace brivalo::print {

std::unique_ptr<PrintLibrary> createPrintLibrary() {
    return std::make_unique<UnavailablePrintLibrary>();
}

} // namespace brivalo::print
