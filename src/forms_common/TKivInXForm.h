#pragma once
// The small input dialog whose controls a script describes ("InputEdit_Inizio=Edit1,BOk,
// BCancel;"): up to three edit fields (Edit1..Edit3, each under a flat button captioned
// with its variable name) and up to three drop-down lists (ComboBox1..ComboBox3, each
// under a label), and the buttons ButtonOk and ButtonCancel. OK writes what the user
// typed into the environment's parameter store under the caller's variable names (an
// entry of type "Var" is added when the store has none), so that the caller reads the
// answers with GetV. The caller's close check runs on OK; when it refuses (after showing
// its message) the dialog stays open with the user's text.
//
// Typical use, the year question of the consolidation and export windows:
//   if (TKivInXForm::askYear(this, environment)) year = environment.GetV("Anno");

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::forms {

class TKivInXForm : public QDialog {
    Q_OBJECT
public:
    /// The situations of a script.
    enum Situation { INPUTEDIT_INIZIO = 0, INPUTEDIT_OK = 1, SEMPRE_CANCEL = 2 };
    /// The script every window of the library uses.
    static constexpr const char* kScript = "InputEdit_Inizio=Edit1,BOk,BCancel;";
    static constexpr const char* kEmptyYear = "Si prega di inserire un anno";
    static constexpr const char* kInvalidYear = "Si prega di impostare un anno valido";

    /// The close check: true accepts the answers; false keeps the dialog open (the check says why).
    using CloseCheck = std::function<bool(TKivInXForm&)>;

    /// Builds the dialog from the script and runs situation 0. The company name is not used.
    TKivInXForm(QWidget* owner, const QString& userNumber, const QString& script, const QString& companyName,
                environment::TTabXForm& environment, const QStringList& variableNames);

    /// The items of a script that follow a situation's name (as written), up to ";".
    static QStringList scriptItems(const QString& script, const QString& situationName);
    /// The year check: an empty or invalid year is refused with its message (information).
    static bool yearAcceptable(const QString& value, ui::UserInterface& ui);
    /// Asks "Impostare anno" (four characters) and writes the answer under `variable`;
    /// true when the user confirmed a valid year.
    static bool askYear(QWidget* parent, environment::TTabXForm& environment,
                        const QString& variable = "Anno");

    /// Runs a situation of the script (0 builds the controls, 1 stores the answers, 2 cancels).
    void Esegui(int situation);
    void MemorizzaClick();
    void CancelClick();

    void setMaxLength(int length);
    void setCloseCheck(CloseCheck check) { m_closeCheck = std::move(check); }
    int situation() const { return m_situation; }

    /// The controls by number (1..3), or nullptr when the script did not create them.
    QLineEdit* edit(int n) const;
    QComboBox* comboBox(int n) const;
    QPushButton* buttonOk() const { return m_buttonOk; }
    QPushButton* buttonCancel() const { return m_buttonCancel; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void storeAnswers();

    environment::TTabXForm& m_environment;
    QStringList m_variables;
    QString m_userNumber;
    QString m_script;
    int m_situation = INPUTEDIT_INIZIO;
    QGroupBox* m_group = nullptr;
    QPushButton* m_buttonOk;
    QPushButton* m_buttonCancel;
    CloseCheck m_closeCheck;
};

} // namespace brivalo::forms
