#pragma once
// The company settings window ("Impostazioni ditta - Ditta:"): the declarant, the
// intermediary and the communicating subject, the rules that recognise foreign and excluded
// customers and suppliers, the spesometro's threshold and quadri, the acquisition options.
// The fields are built from the dictionary (CompanySettingKeys) on four pages; each field's
// object name is its kind and its key ("EditSOGGDITTACF", "CheckQuadroFA",
// "ComboSOGGDITTASESSO", "RadioRiconoscimentoCli1", "RadioSostitutiva").
//
// The window opens on the values its launch copied into the parameter store, in view mode
// (fields disabled, "Edit &X" and "Ch&iudi" enabled, the green glyph on ButtonAggiorna).
// "&Memorizza" checks the values and writes every key in one transaction (all or none);
// after a save the window holds what was stored, so "&Annulla" goes back to it, and the
// parameter store gets the same values. "Check Tracciati" adds SPEINFO's later columns.

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class QTabWidget;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::archive_forms {

class StateButton;

class TImpDittaForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Impostazioni ditta - Ditta:";

    explicit TImpDittaForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TImpDittaForm() override;

    /// Whether the window is in edit mode (ButtonAggiorna's Tag is 1).
    bool editing() const;
    /// What the fields hold now, by key.
    QMap<QString, QString> values() const;

    void ButtonMemorizzaClick();
    void ButtonAnnullaClick();
    void ButtonEditXClick();
    void ButtonChiudiClick();
    void ButtonAggiornaClick();
    void ButtonCheckTracciatiClick();

protected:
    /// In edit mode the window stays open (its close button is disabled).
    void closeEvent(QCloseEvent* event) override;

private:
    /// How the window reads and writes one key's control.
    struct Field {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
        QList<QWidget*> controls; ///< enabled only in edit mode
    };

    void buildControls();
    QWidget* buildPage(int page);
    void addField(const QString& key, Field field) { m_fields.insert(key, std::move(field)); }
    void leaveField(const QString& key);
    /// Shows the values in the fields and goes to view mode.
    void CaricaCampi(const QMap<QString, QString>& values);
    void setEditMode(bool editing);
    /// Saves; false when a check or the write stopped it (the window stays in edit mode).
    bool Memorizza();
    /// The values the window opened with: those the launch put into the parameter store.
    QMap<QString, QString> storeValues() const;
    void updateStore(const QMap<QString, QString>& values);

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    QMap<QString, Field> m_fields;
    QMap<QString, QString> m_held; ///< what "&Annulla" restores: the values as opened or as last saved
    QTabWidget* m_notebook = nullptr;
    StateButton* m_buttonAggiorna = nullptr;
    QPushButton* m_buttonEditX = nullptr;
    QPushButton* m_buttonChiudi = nullptr;
    bool m_checking = false;
};

} // namespace brivalo::archive_forms
