#pragma once
// The user interface of the windows: real modal Qt message boxes and dialogs.

#include "platform/ui/UserInterface.h"

#include <QPointer>
#include <QWidget>

namespace brivalo::ui {

class QtUserInterface : public UserInterface {
public:
    explicit QtUserInterface(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(MessageKind kind, const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QStringList> askTwoFields(const QString& caption, const QString& label,
                                            const QStringList& initial) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace brivalo::ui
