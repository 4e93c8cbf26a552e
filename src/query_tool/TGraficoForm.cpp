/*
 * Lets the user pick chart axes from a query result, draw the chart and save it. The x combo lists
 * columns that are neither long text nor boolean. After each x choice, the y combo lists the
 * numeric columns other than x. Choosing further numeric columns switches the chart-type choice
 * from the x/y group to the x/y/z group. visualizza writes the points through ChartTable, reads
 * them back, draws a QChart and shows it in a modal TGraficoWindow. That window saves the chart as
 * PNG or PDF by rendering its scene at 1100×700.
 */
#include "query_tool/TGraficoForm.h"

#include "grid/RadioGroup.h"
#include "platform/files/FileError.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/DialogParts.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/ServerErrorText.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::query_tool {
namespace {

// Long text and boolean columns are never offered as the x-axis label field.
bool offeredAsLabel(const ColumnType& type) {
    return !type.isLongText() && type.type != ValueType::Boolean;
}

QLineEdit* captionBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TGraficoWindow::TGraficoWindow(QChart* chart, ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui) {
    setObjectName("TGraficoWindow");
    setWindowTitle(texts::kChartWindowTitle);
    setGeometry(80, 100, 550, 350);
    auto* layout = new QVBoxLayout(this);
    m_view = new QChartView(chart, this);
    m_view->setObjectName("ChartView");
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view);
    auto* buttons = new QHBoxLayout;
    QPushButton* png = button("ButtonSalvaPng", "Salva come &PNG", this);
    QPushButton* pdf = button("ButtonSalvaPdf", "Salva come P&DF", this);
    QPushButton* close = button("ButtonChiudi", "Ch&iudi", this);
    buttons->addWidget(png);
    buttons->addWidget(pdf);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(png, &QPushButton::clicked, this, [this] { save("Immagine PNG (*.png)", false); });
    connect(pdf, &QPushButton::clicked, this, [this] { save("Documento PDF (*.pdf)", true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QChart* TGraficoWindow::chart() const {
    return m_view->chart();
}

void TGraficoWindow::save(const char* filter, bool pdf) {
    const auto path = m_ui.saveFileName(pdf ? "Salva grafico come PDF" : "Salva grafico come PNG",
                                        pdf ? "GRAFICO.pdf" : "GRAFICO.png", filter);
    // An empty result means the user cancelled the file dialog, so nothing is written and no error
    // is shown.
    if (!path)
        return;
    const QString native = text::nativePath(*path);
    if (!(pdf ? savePdf(native) : savePng(native)))
        m_ui.error(QString(texts::kChartSaveFailed).arg(*path));
}

// The chart's layout is activated and posted events are flushed so the new size takes effect
// before drawing. Its previous geometry is then restored so the on-screen view is unchanged.
void TGraficoWindow::render(QPainter& painter, const QSize& size) {
    // The chart is laid out at the page's size, drawn, and given back to the window.
    QChart* c = m_view->chart();
    const QRectF shown = c->geometry();
    c->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    if (c->layout())
        c->layout()->activate();
    QCoreApplication::sendPostedEvents();
    m_view->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)),
                            QRectF(QPointF(0, 0), QSizeF(size)));
    c->setGeometry(shown);
}

bool TGraficoWindow::savePng(const QString& path) {
    // A fresh ARGB32 image holds undefined pixels, so it is filled white first. The painter's
    // scope closes before saving, so painting is complete when the file is written.
    const QSize size(1100, 700);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        render(painter, size);
    }
    return image.save(path, "PNG");
}

bool TGraficoWindow::savePdf(const QString& path) {
    // The page is landscape at 120 dpi and receives the same 1100×700 scene as the PNG. A failed
    // begin or end makes save report kChartSaveFailed.
    QPdfWriter writer(path);
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(120);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    render(painter, QSize(1100, 700));
    return painter.end();
}

TGraficoForm::TGraficoForm(QueryResult& result, const QString& company, const QString& binDir,
                           const QString& archiveFolder, ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_result(result), m_ui(ui), m_table(std::make_unique<ChartTable>(archiveFolder)) {
    Q_UNUSED(binDir) // the charts are drawn by the library, not from the installation's templates
    setObjectName("TGraficoForm");
    setWindowTitle("Elaborazione grafici");
    setProperty("company", company);
    auto* layout = new QVBoxLayout(this);
    auto* axes = new QGridLayout;
    m_x = new QComboBox(this);
    m_x->setObjectName("EditDescrizione1");
    m_y = new QComboBox(this);
    m_y->setObjectName("EditValore");
    QPushButton* further = button("ButtonCampiValoriAggiuntivi", "&Campi valori aggiunti", this);
    m_further = new QListWidget(this);
    m_further->setObjectName("ListBox1");
    // The further-values list is editable only during the further choice. The offered list appears
    // only then.
    m_further->setEnabled(false);
    m_offered = new QListWidget(this);
    m_offered->setObjectName("ListBox2");
    m_offered->setSelectionMode(QAbstractItemView::MultiSelection);
    m_offered->hide();
    axes->addWidget(new QLabel("Campo descrizione asse x:", this), 0, 0);
    axes->addWidget(m_x, 0, 1);
    axes->addWidget(new QLabel("Campo valori asse y:", this), 1, 0);
    axes->addWidget(m_y, 1, 1);
    axes->addWidget(further, 2, 0);
    axes->addWidget(m_further, 2, 1);
    axes->addWidget(m_offered, 3, 0, 1, 2);
    layout->addLayout(axes);

    auto* captions = new QGridLayout;
    struct CaptionRow {
        const char* buttonName;
        const char* caption;
        const char* boxName;
        QLineEdit** box;
    };
    // Each row stores its new box through a pointer to the member, so the loop sets m_title and
    // the three axis captions. Each button just focuses its own box.
    const CaptionRow rows[] = {{"ButtonTitolo", "&Titolo grafico", "EditTitolo", &m_title},
                               {"ButtonDescrAsseX", "Descrizione asse &x", "EditDescrAsseX", &m_captionX},
                               {"ButtonDescrAsseY", "Descrizione asse &y", "EditDescrAsseY", &m_captionY},
                               {"ButtonDescrAsseZ", "Descrizione asse &z", "EditDescrAsseZ", &m_captionZ}};
    int line = 0;
    for (const CaptionRow& row : rows) {
        QPushButton* b = button(row.buttonName, row.caption, this);
        *row.box = captionBox(row.boxName, this);
        captions->addWidget(b, line, 0);
        captions->addWidget(*row.box, line++, 1);
        QLineEdit* box = *row.box;
        connect(b, &QPushButton::clicked, box, [box] { box->setFocus(); });
        m_normalLayout << b << box;
    }
    layout->addLayout(captions);

    m_box1 = new QGroupBox("Tipo grafico (valori x/y)", this);
    m_group1 = grid::radioGroup(m_box1, "RadioGroup1", chartItems(ChartGroup::XY), -1, Qt::Vertical);
    m_box2 = new QGroupBox("Tipo grafico (valori x/y/z)", this);
    m_group2 = grid::radioGroup(m_box2, "RadioGroup2", chartItems(ChartGroup::XYZ), -1, Qt::Vertical);
    // The x/y/z group stays disabled until further values are kept. Both type groups start with no
    // choice (-1), while orientation and ordering start at entry 0.
    m_box2->setEnabled(false);
    m_box3 = new QGroupBox("Orientamento", this);
    m_orientation = grid::radioGroup(m_box3, "RadioGroup3", {"Orizzontale", "Verticale"}, 0);
    m_box4 = new QGroupBox("Ordinamento", this);
    m_ordering = grid::radioGroup(m_box4, "RadioGroup4", {"Ordina", "Originale"}, 0);
    auto* types = new QHBoxLayout;
    types->addWidget(m_box1);
    types->addWidget(m_box2);
    auto* choices = new QVBoxLayout;
    choices->addWidget(m_box3);
    choices->addWidget(m_box4);
    types->addLayout(choices);
    layout->addLayout(types);
    auto* buttons = new QHBoxLayout;
    QPushButton* draw = button("ButtonVisualizza", "&Visualizza", this);
    QPushButton* close = button("ButtonChiudi", "Ch&iudi", this);
    m_ok = button("ButtonOK", "OK", this);
    m_cancel = button("ButtonCancel", "Cancel", this);
    m_ok->hide();
    m_cancel->hide();
    for (QPushButton* b : {draw, close, m_ok, m_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // m_normalLayout lists the widgets hidden while further values are being chosen. OK and Cancel
    // are shown only during that choice.
    m_normalLayout << m_box1 << m_box2 << m_box3 << m_box4 << draw << close;

    for (int column = 0; column < result.columnCount(); ++column)
        if (offeredAsLabel(result.columnType(column)))
            m_x->addItem(result.columnName(column), column);
    // No x is preselected, so the y combo stays empty until the user activates an x.
    m_x->setCurrentIndex(-1);

    // activated fires only on a user choice, so the programmatic resets to -1 do not retrigger
    // these slots.
    connect(m_x, &QComboBox::activated, this, &TGraficoForm::xChosen);
    connect(m_y, &QComboBox::activated, this, &TGraficoForm::yChosen);
    connect(further, &QPushButton::clicked, this, &TGraficoForm::furtherValues);
    connect(m_ok, &QPushButton::clicked, this, [this] { endFurtherChoice(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { endFurtherChoice(false); });
    connect(draw, &QPushButton::clicked, this, &TGraficoForm::visualizza);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The destructor is defined here so the unique_ptr deletes a ChartTable whose type is complete in
// this file.
TGraficoForm::~TGraficoForm() = default;

// An exclusive group refuses to uncheck its checked button, so exclusivity is switched off while
// clearing and then restored.
void TGraficoForm::clearChoice(QButtonGroup* group) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Only when further values exist does this return to the x/y group and clear the x/y/z choice.
// Otherwise the current x/y choice is left alone.
void TGraficoForm::dropFurther() {
    if (m_further->count() == 0)
        return;
    m_further->clear();
    m_box1->setEnabled(true);
    clearChoice(m_group2);
    m_box2->setEnabled(false);
}

// The x column is excluded by name, so a numeric x such as IMPORTO never appears as its own y.
// With y reset to -1 its text is empty, so the y caption is cleared too.
void TGraficoForm::xChosen() {
    m_y->clear();
    for (int column = 0; column < m_result.columnCount(); ++column)
        if (m_result.columnType(column).isNumeric() && m_result.columnName(column) != m_x->currentText())
            m_y->addItem(m_result.columnName(column), column);
    m_y->setCurrentIndex(-1);
    dropFurther();
    m_captionX->setText(m_x->currentText());
    m_captionY->setText(m_y->currentText());
}

void TGraficoForm::yChosen() {
    m_captionY->setText(m_y->currentText());
    dropFurther();
}

void TGraficoForm::showChoiceLayout(bool choice) {
    for (QWidget* w : m_normalLayout)
        w->setVisible(!choice);
    m_ok->setVisible(choice);
    m_cancel->setVisible(choice);
    m_offered->setVisible(choice);
    m_further->setEnabled(choice);
    m_y->setEnabled(!choice);
}

// Every y entry except the chosen one is offered, and each item keeps its result column in
// Qt::UserRole.
void TGraficoForm::furtherValues() {
    if (m_x->currentIndex() < 0 || m_y->currentIndex() < 0)
        return m_ui.warning(texts::kChartAxesFirst);
    m_offered->clear();
    for (int i = 0; i < m_y->count(); ++i)
        if (i != m_y->currentIndex()) {
            auto* item = new QListWidgetItem(m_y->itemText(i), m_offered);
            item->setData(Qt::UserRole, m_y->itemData(i));
        }
    showChoiceLayout(true);
}

// With keep, the selected offered items are cloned, column data included, into the further list.
// Cancel leaves the previous list and groups as they were.
void TGraficoForm::endFurtherChoice(bool keep) {
    if (keep) {
        m_further->clear();
        for (int i = 0; i < m_offered->count(); ++i)
            if (m_offered->item(i)->isSelected())
                m_further->addItem(m_offered->item(i)->clone());
    }
    showChoiceLayout(false);
    m_further->setEnabled(false);
    if (!keep)
        return;
    // Keeping an empty selection returns to x/y: the x/y/z group is cleared and disabled. A
    // non-empty selection clears the x/y group instead.
    const bool xyz = m_further->count() > 0;
    clearChoice(xyz ? m_group1 : m_group2);
    m_box1->setEnabled(!xyz);
    m_box2->setEnabled(xyz);
}

void TGraficoForm::visualizza() {
    if (m_x->currentIndex() < 0 || m_y->currentIndex() < 0)
        return m_ui.warning(texts::kChartDataMissing);
    const bool xyz = m_further->count() > 0;
    // The chart type is read from whichever group is active, and -1 means no type was chosen.
    const int item = (xyz ? m_group2 : m_group1)->checkedId();
    if (item < 0)
        return m_ui.warning(texts::kChartTypeMissing);
    // Orientation id 1 means vertical and ordering id 1 means original order. A configuration the
    // helper refuses gets the same missing-type warning.
    const auto configuration = chartConfiguration(
        xyz ? ChartGroup::XYZ : ChartGroup::XY, item,
        m_orientation->checkedId() == 1 ? ChartOrientation::Vertical : ChartOrientation::Horizontal);
    if (!configuration)
        return m_ui.warning(texts::kChartTypeMissing);
    QList<int> further;
    for (int i = 0; i < m_further->count(); ++i)
        further << m_further->item(i)->data(Qt::UserRole).toInt();
    std::vector<ChartPoint> points;
    try {
        // Points are written to the table and read back, so the chart shows the stored points.
        // Each of the three error kinds becomes kChartTableFailed with its own text.
        m_table->write(
            chartPoints(m_result, m_x->currentData().toInt(), m_y->currentData().toInt(), further,
                        m_ordering->checkedId() == 1 ? ChartOrdering::Original : ChartOrdering::Sorted));
        points = m_table->read();
    } catch (const paradox::ParadoxError& e) {
        return m_ui.error(QString(texts::kChartTableFailed).arg(e.userMessage()));
    } catch (const files::FileError& e) {
        return m_ui.error(QString(texts::kChartTableFailed).arg(e.userMessage()));
    } catch (const firebird::Error& e) {
        return m_ui.error(QString(texts::kChartTableFailed).arg(italianServerError(e)));
    }
    QChart* chart = drawChart(*configuration, points,
                              chartCaptions(m_title->text(), m_captionX->text(), m_captionY->text(),
                                            xyz ? m_captionZ->text() : QString()));
    // QChartView takes ownership of the chart, so it is freed with the stack window. m_window
    // points at that window only while it runs.
    TGraficoWindow window(chart, m_ui, this);
    m_window = &window;
    window.exec();
    m_window = nullptr;
}

} // namespace brivalo::query_tool
