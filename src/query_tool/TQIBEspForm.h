#pragma once
// The export dialog ("Esporta - Ditta: " + company): the file (or table) name, the folder,
// the spreadsheet program and template, the text options and the export type. "OK" and
// "Apri Excel" save the settings the tool keeps in quandor.ini and give the request that
// the export action runs.

#include "query_tool/ExportAction.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class QuandorSettings;

class TQIBEspForm : public QDialog {
    Q_OBJECT
public:
    TQIBEspForm(const QString& company, const QString& mainTable, QuandorSettings& settings,
                ui::UserInterface& ui, QWidget* parent = nullptr);

    /// The request after "OK" or "Apri Excel"; nothing after "Cancel".
    const std::optional<ExportRequest>& request() const { return m_request; }

private:
    void typeChosen();
    void finish(bool openAfterwards);
    ExportType chosenType() const;

    QuandorSettings& m_settings;
    ui::UserInterface& m_ui;
    QString m_startName;
    QPushButton* m_nameLabel;
    QLineEdit* m_name;
    QPushButton* m_folderButton;
    QLineEdit* m_folder;
    QLineEdit* m_program;
    QLineEdit* m_template;
    QLabel* m_separatorLabel;
    QLineEdit* m_separator;
    QCheckBox* m_fixedWidth;
    QCheckBox* m_longText;
    QCheckBox* m_rtf;
    QLabel* m_tagLabel;
    QLineEdit* m_tag;
    QCheckBox* m_noHeader;
    QCheckBox* m_qualifiedHeader;
    QList<QRadioButton*> m_types;
    std::optional<ExportRequest> m_request;
};

} // namespace brivalo::query_tool
