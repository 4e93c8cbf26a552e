#pragma once
// "Elaborazione grafici" (TGraficoForm): the x column, the y column and further value
// columns, the chart type of the enabled group, the orientation, the ordering, the title and
// the axis captions. "&Visualizza" writes the chart table of this dialog and draws the chart
// from it in the chart window (TGraficoWindow), which can save it as PNG or PDF.

#include "query_tool/ChartDrawing.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class QueryResult;

class TGraficoWindow : public QDialog {
    Q_OBJECT
public:
    TGraficoWindow(QChart* chart, ui::UserInterface& ui, QWidget* parent = nullptr);
    /// Writes the chart as an image or a PDF page; false when the file cannot be written.
    bool savePng(const QString& path);
    bool savePdf(const QString& path);
    QChart* chart() const;

private:
    void save(const char* filter, bool pdf);
    void render(QPainter& painter, const QSize& size);

    ui::UserInterface& m_ui;
    QChartView* m_view;
};

class TGraficoForm : public QDialog {
    Q_OBJECT
public:
    TGraficoForm(QueryResult& result, const QString& company, const QString& binDir,
                 const QString& archiveFolder, ui::UserInterface& ui, QWidget* parent = nullptr);
    ~TGraficoForm() override;

    /// "&Visualizza": the checks, the chart table and the chart window (modal).
    void visualizza();
    /// The chart window while it is open, else nullptr.
    TGraficoWindow* chartWindow() const { return m_window; }
    const ChartTable& chartTable() const { return *m_table; }

private:
    void xChosen();
    void yChosen();
    void dropFurther();
    void furtherValues();
    void endFurtherChoice(bool keep);
    void showChoiceLayout(bool choice);
    static void clearChoice(QButtonGroup* group);

    QueryResult& m_result;
    ui::UserInterface& m_ui;
    std::unique_ptr<ChartTable> m_table;
    QComboBox* m_x;
    QComboBox* m_y;
    QListWidget* m_further;
    QListWidget* m_offered;
    QLineEdit* m_title;
    QLineEdit* m_captionX;
    QLineEdit* m_captionY;
    QLineEdit* m_captionZ;
    QGroupBox* m_box1;
    QGroupBox* m_box2;
    QGroupBox* m_box3;
    QGroupBox* m_box4;
    QButtonGroup* m_group1;
    QButtonGroup* m_group2;
    QButtonGroup* m_orientation;
    QButtonGroup* m_ordering;
    QList<QWidget*> m_normalLayout;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPointer<TGraficoWindow> m_window;
};

} // namespace brivalo::query_tool
