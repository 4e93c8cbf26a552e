#pragma once
// The bitmap button ButtonAggiorna of the editing windows ("Aggiorna la griglia"): its Tag
// says whether there are unsaved changes (1) or not (0), and its glyph is the
// environment's red or green bitmap accordingly.

#include "environment/SaveButton.h"
#include "platform/ui/UserInterface.h"

#include <QPushButton>

namespace brivalo::archive_forms {

class StateButton : public QPushButton, public environment::SaveButton {
    Q_OBJECT
public:
    explicit StateButton(QWidget* parent = nullptr);

    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }
    void setGlyph(const QString& path) override;

    /// "&Memorizza": whether there are changes to save; when not, says so.
    bool changesToSave(ui::UserInterface& ui) const;
    /// "&Annulla": whether there are changes and the user confirms their undo; when there
    /// are none, says so.
    bool undoConfirmed(ui::UserInterface& ui) const;

private:
    int m_tag = 0;
};

} // namespace brivalo::archive_forms
