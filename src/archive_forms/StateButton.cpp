/*
 * Holds an editing window's unsaved-changes state as an integer tag and shows it with a glyph. It
 * guards the save and undo buttons on that tag.
 */
#include "archive_forms/StateButton.h"

#include "environment/RecordMessages.h"
#include "platform/text/HostPath.h"

#include <QIcon>

namespace brivalo::archive_forms {

StateButton::StateButton(QWidget* parent) : QPushButton(parent) {
    setObjectName("ButtonAggiorna");
    setToolTip("Aggiorna la griglia");
    setAutoDefault(false);
    setIconSize({24, 24});
    setMinimumSize(32, 32);
}

void StateButton::setGlyph(const QString& path) {
    // A missing bitmap leaves the button without a picture; its Tag still tells the state.
    setIcon(QIcon(text::nativePath(path)));
    // The path is kept as a property even when the bitmap cannot be loaded.
    setProperty("glyph", path);
}

bool StateButton::changesToSave(ui::UserInterface& ui) const {
    // Only tag 1 counts as changes; any other value gets the message.
    if (m_tag == 1)
        return true;
    ui.information("Non ci sono modifiche da salvare");
    return false;
}

bool StateButton::undoConfirmed(ui::UserInterface& ui) const {
    if (m_tag != 1) {
        ui.information("Non ci sono modifiche da annullare");
        return false;
    }
    return ui.confirm(environment::records::kConfirmUndo);
}

} // namespace brivalo::archive_forms
