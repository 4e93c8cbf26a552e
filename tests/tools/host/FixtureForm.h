#pragma once
// The window of the test library: one control of every kind a script sets or prints, and
// buttons whose handlers open modal message boxes, an input dialog, a file chooser, or wait
// forever in a nested event loop. Its close handler notes the closing in the host folder.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace brivalo::testing::hostfixture {

class FixtureForm : public QWidget {
    Q_OBJECT
public:
    FixtureForm(int user, int slot);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runClicked();
    void dialogClicked();
    void saveClicked();
    void folderClicked();
    void longRunClicked();
    void pickClicked();

    QLineEdit* m_name;
    QCheckBox* m_refuseClose;
    QCheckBox* m_askBeforeClose;
    QPlainTextEdit* m_memo;
};

/// A window that only shows a label, for the launch that reports an error first.
QWidget* createPlainForm(const QString& objectName, const QString& text);

} // namespace brivalo::testing::hostfixture
