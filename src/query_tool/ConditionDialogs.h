#pragma once
// The small dialogs of the definition view that write a row's condition: "Range Valori"
// (F6), "Inserisci Formule" (F7), "Estrazione anni e mesi" (F8), the condition editor (F9),
// the value dialogs (F10) and "Inserimento somma". Each only collects what the user types;
// the condition it becomes is worked out by the editing engine (DefinitionEditing).

#include "query_tool/DefinitionEditing.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace brivalo::query_tool {

/// "Range Valori": two date boxes for a date column, two text boxes otherwise.
class TRangeForm : public QDialog {
    Q_OBJECT
public:
    TRangeForm(bool dateColumn, QWidget* parent = nullptr);
    QString initial() const;
    QString final() const;

private:
    QLineEdit* m_initial;
    QLineEdit* m_final;
};

/// "Inserisci Formule".
class TFormuleForm : public QDialog {
    Q_OBJECT
public:
    TFormuleForm(const QStringList& columns, const QString& current, QWidget* parent = nullptr);
    QString formula() const;
    QString resultName() const;

private:
    QComboBox* m_columns;
    QLineEdit* m_formula;
    QLineEdit* m_resultName;
};

/// "Estrazione anni e mesi".
class TRaggMesiForm : public QDialog {
    Q_OBJECT
public:
    TRaggMesiForm(const QStringList& dateColumns, QWidget* parent = nullptr);
    QString column() const;
    std::optional<DatePart> part() const;
    QString resultName() const;

private:
    QComboBox* m_columns;
    QRadioButton* m_year;
    QRadioButton* m_month;
    QLineEdit* m_resultName;
};

/// "EDITAZIONE CONDIZIONE QUERY".
class TEditCondForm : public QDialog {
    Q_OBJECT
public:
    TEditCondForm(const QString& condition, QWidget* parent = nullptr);
    QString condition() const;

private:
    QPlainTextEdit* m_memo;
};

/// The value of F10: one text box (TKivIn1Form) or one date box (TKivDataForm).
class TKivIn1Form : public QDialog {
    Q_OBJECT
public:
    TKivIn1Form(bool dateColumn, QWidget* parent = nullptr);
    QString value() const;

private:
    QLineEdit* m_value;
};

/// "Inserimento somma".
class TCalcSommaForm : public QDialog {
    Q_OBJECT
public:
    TCalcSommaForm(const QStringList& columns, QWidget* parent = nullptr);
    QString column() const;
    QString title() const;

private:
    QComboBox* m_column;
    QLineEdit* m_title;
};

} // namespace brivalo::query_tool
