#pragma once
// A modal input dialog of the test library: one edit, and an OK that refuses to close the
// dialog with a warning while the edit is empty (as the library's input dialogs do).

#include <QDialog>

class QLineEdit;

namespace brivalo::testing::hostfixture {

class FixtureInputForm : public QDialog {
    Q_OBJECT
public:
    explicit FixtureInputForm(QWidget* parent);
    QString value() const;

private:
    void okClicked();

    QLineEdit* m_edit;
};

} // namespace brivalo::testing::hostfixture
