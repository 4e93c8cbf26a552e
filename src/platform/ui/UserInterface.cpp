#include "platform/ui/UserInterface.h"

namespace brivalo::ui {

QString kindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return "error";
    case MessageKind::Warning:
        return "warning";
    case MessageKind::Information:
        return "information";
    case MessageKind::Confirmation:
        return "confirmation";
    case MessageKind::Plain:
        break;
    }
    return "message";
}

} // namespace brivalo::ui
