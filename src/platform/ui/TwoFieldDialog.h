#pragma once
// The small dialog with two edit fields and OK / Cancel that asks for the database
// server's name and drive letter.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace brivalo::ui {

class TKivIn2Form : public QDialog {
    Q_OBJECT
public:
    explicit TKivIn2Form(QWidget* parent = nullptr);

    void setPrompt(const QString& text);
    void setValues(const QString& first, const QString& second);
    QString firstValue() const;
    QString secondValue() const;
    /// 1 after OK, 2 after Cancel, 0 before either.
    int answer() const { return m_answer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label;
    QLineEdit* m_first;
    QLineEdit* m_second;
    int m_answer = 0;
};

} // namespace brivalo::ui
