#pragma once
// The user interface of the windows: real modal Qt message boxes and dialogs. Its year
// question is the library's input dialog, which needs a window's environment: the windows'
// interface (forms::WindowUserInterface) supplies it; here, outside a window, it answers Cancel.

#include "platform/ui/UserInterface.h"

#include <QPointer>
#include <QWidget>

namespace brivalo::ui {

class QtUserInterface : public UserInterface {
public:
    explicit QtUserInterface(QWidget* parent = nullptr) : m_parent(parent) {}
    void attachToWindow(QWidget* window) override { m_parent = window; }

    void message(MessageKind kind, const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmDefaultNo(const QString& text) override;
    std::optional<QStringList> askTwoFields(const QString& caption, const QString& label,
                                            const QStringList& initial) override;
    std::optional<QString> askYear() override { return std::nullopt; }
    std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& proposedPath,
                                        const QString& filter) override;
    std::optional<QString> existingFolder(const QString& caption, const QString& folder) override;

protected:
    QWidget* parentWindow() const { return m_parent; }

private:
    QPointer<QWidget> m_parent;
};

} // namespace brivalo::ui
