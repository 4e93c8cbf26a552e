/*
 * Edits the columns of a definition's table in a dialog and writes the definition back.
 * designerColumns pairs the Column blocks of the first Header line and the first Body line by
 * position. The dialog shows each column as a row whose Title item keeps the column's origin.
 * Adding, removing or moving a row reads every row back, changes the list and rebuilds the table.
 * On "Salva", applyDesignerColumns rebuilds the Column blocks from copies of the originals, and
 * the serialized document replaces the file.
 */
#include "ReportDesigner.h"

#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"
#include "platform/print/ReportExpression.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace brivalo::print::module {
namespace {

enum Column { Title, Field, Width, Align, Wrap };

// Looks only at the first Object named "Table"; returns nullptr when there is none or when that
// object lacks the "@Tables/Tables/Table" section.
const LstSection* tableOf(const LstDocument& document) {
    for (const LstSection* object : document.sections("Object"))
        if (object->value("ObjectName") == "Table")
            return object->find("@Tables/Tables/Table");
    return nullptr;
}

LstSection* tableOf(LstDocument& document) {
    return const_cast<LstSection*>(tableOf(std::as_const(document)));
}

/// The "[Columns]" block of the first line of the table's header or body.
const LstSection* columnsOf(const LstSection* table, const QString& part) {
    return table ? table->find(part + "/Lines/Line/Columns") : nullptr;
}

LstSection* columnsOf(LstSection* table, const QString& part) {
    return table ? table->find(part + "/Lines/Line/Columns") : nullptr;
}

// Copies, not pointers: rewrite removes the original Column children, and the kept columns are
// rebuilt from these copies.
std::vector<LstSection> blocksOf(const LstSection* columns) {
    std::vector<LstSection> blocks;
    if (columns)
        for (const LstSection* column : columns->children("Column"))
            blocks.push_back(*column);
    return blocks;
}

// A header text is an expression. It is shown as its value when it evaluates with no data, and
// literalExpression in rewrite turns the edited title back into an expression.
QString titleText(const QString& expression) {
    try {
        return evaluate(expression, {});
    } catch (const ExpressionError&) {
        return expression; // not a plain literal: shown as written
    }
}

// Picks the block a column is rebuilt from: its own original by origin, otherwise the last
// original, so a new column copies the last column's other entries. With no originals it builds a
// fresh block of 20 mm, left-aligned and wrapping. Origins index each part's own blocks, so a
// header with fewer blocks than its body uses its last block for the extra columns.
LstSection newBlock(const std::vector<LstSection>& originals, int origin) {
    if (origin >= 0 && origin < int(originals.size()))
        return originals[size_t(origin)];
    if (!originals.empty())
        return originals.back();
    LstSection block("Column");
    block.add("Width", "20000").add("Align", "0").add("LineWrap", "1").add("Text", "");
    return block;
}

void rewrite(LstSection* columns, const std::vector<LstSection>& originals,
             const std::vector<DesignerColumn>& wanted, bool header) {
    if (!columns)
        return;
    // Every Column child is removed and the Columns entry is set to the new count before one block
    // is appended per wanted column, in order.
    columns->removeChildren("Column");
    columns->setValue("Columns", QString::number(wanted.size()));
    for (const DesignerColumn& c : wanted) {
        LstSection block = newBlock(originals, c.origin);
        // Widths go back in thousandths: 35 mm is written as "35000". Header blocks keep their
        // copied Align; only data blocks take the chosen alignment.
        block.setValue("Width", QString::number(c.widthMm * 1000));
        if (!header)
            block.setValue("Align", QString::number(c.align));
        block.setValue("LineWrap", c.wrap ? "1" : "0");
        // The header gets the title as a literal expression; the data line gets the field as
        // typed.
        block.setValue("Text", header ? literalExpression(c.title) : c.field);
        columns->append(block);
    }
}

} // namespace

std::vector<DesignerColumn> designerColumns(const LstDocument& document) {
    const LstSection* table = tableOf(document);
    const std::vector<LstSection> titles = blocksOf(columnsOf(table, "Header"));
    const std::vector<LstSection> fields = blocksOf(columnsOf(table, "Body"));
    std::vector<DesignerColumn> out;
    // There are as many columns as the longer of the two lines. Width, alignment and wrap come
    // from the data block when there is one, otherwise from the header block.
    for (size_t i = 0; i < std::max(titles.size(), fields.size()); ++i) {
        DesignerColumn c;
        c.origin = int(i);
        const LstSection& source = i < fields.size() ? fields[i] : titles[i];
        // Whole millimetres: a width of 25400 reads as 25 and, once saved, is written as 25000.
        c.widthMm = qRound(source.value("Width", "20000").toDouble() / 1000.0);
        c.align = source.value("Align", "0").toInt();
        c.wrap = source.value("LineWrap", "1") != "0";
        c.field = i < fields.size() ? fields[i].value("Text") : QString();
        c.title = i < titles.size() ? titleText(titles[i].value("Text")) : QString();
        out.push_back(c);
    }
    return out;
}

bool applyDesignerColumns(LstDocument& document, const std::vector<DesignerColumn>& columns) {
    LstSection* table = tableOf(document);
    if (!table)
        return false;
    LstSection* header = columnsOf(table, "Header");
    LstSection* body = columnsOf(table, "Body");
    const std::vector<LstSection> headerBlocks = blocksOf(header);
    const std::vector<LstSection> bodyBlocks = blocksOf(body);
    rewrite(header, headerBlocks, columns, true);
    rewrite(body, bodyBlocks, columns, false);
    // Also false when the table has neither a header nor a data Columns block; save turns that
    // into its error.
    return header || body;
}

ReportDesigner::ReportDesigner(LstDocument document, QString path, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_path(std::move(path)) {
    setObjectName("ReportDesigner");
    setWindowTitle("Editazione report - " + QFileInfo(m_path).fileName());
    resize(760, 420);
    // Five columns in the order of the Column enum. Width, alignment and wrap are edited through
    // cell widgets that fill sets.
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName("GridColonne");
    m_table->setHorizontalHeaderLabels({"Titolo", "Campo", "Larghezza (mm)", "Allineamento", "A capo"});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Not auto-default, so pressing Enter in the dialog does not click one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button("ButtonAggiungi", "Aggiungi colonna");
    QPushButton* remove = button("ButtonElimina", "Elimina colonna");
    QPushButton* up = button("ButtonSu", "Sposta su");
    QPushButton* down = button("ButtonGiu", "Sposta giù");
    QPushButton* saveButton = button("ButtonSalva", "Salva");
    QPushButton* cancel = button("ButtonAnnulla", "Annulla");
    connect(add, &QPushButton::clicked, this, [this] {
        std::vector<DesignerColumn> all = columns();
        // A new column has origin -1, so on save it copies the last original block.
        all.push_back(DesignerColumn{});
        fill(all);
        m_table->setCurrentCell(m_table->rowCount() - 1, Title);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_table->currentRow();
        if (row < 0)
            return;
        std::vector<DesignerColumn> all = columns();
        // The removed row's origin goes with it, so its original block is not written again.
        all.erase(all.begin() + row);
        fill(all);
    });
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    // A failed save shows its message and leaves the dialog open with the edits; Annulla closes
    // without writing.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        try {
            save();
        } catch (const std::exception& e) {
            QMessageBox::critical(this, "Errore", QString::fromUtf8(e.what()));
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, up, down})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    fill(designerColumns(m_document));
}

void ReportDesigner::fill(const std::vector<DesignerColumn>& columns) {
    // Going to zero rows first discards the previous items and cell widgets before the rows are
    // rebuilt.
    m_table->setRowCount(0);
    m_table->setRowCount(int(columns.size()));
    for (int row = 0; row < int(columns.size()); ++row) {
        const DesignerColumn& c = columns[size_t(row)];
        auto* title = new QTableWidgetItem(c.title);
        title->setData(Qt::UserRole, c.origin);
        m_table->setItem(row, Title, title);
        m_table->setItem(row, Field, new QTableWidgetItem(c.field));
        auto* width = new QSpinBox(m_table);
        // Widths outside 1 to 400 mm are clamped by the spin box; alignments outside 0 to 2 are
        // clamped just below.
        width->setRange(1, 400);
        width->setValue(c.widthMm);
        m_table->setCellWidget(row, Width, width);
        auto* align = new QComboBox(m_table);
        align->addItems({"A sinistra", "Centrale", "A destra"});
        align->setCurrentIndex(std::clamp(c.align, 0, 2));
        m_table->setCellWidget(row, Align, align);
        auto* wrap = new QCheckBox(m_table);
        wrap->setChecked(c.wrap);
        m_table->setCellWidget(row, Wrap, wrap);
    }
}

std::vector<DesignerColumn> ReportDesigner::columns() const {
    std::vector<DesignerColumn> out;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        DesignerColumn c;
        if (const QTableWidgetItem* title = m_table->item(row, Title)) {
            c.title = title->text();
            c.origin = title->data(Qt::UserRole).isValid() ? title->data(Qt::UserRole).toInt() : -1;
        }
        if (const QTableWidgetItem* field = m_table->item(row, Field))
            c.field = field->text().trimmed();
        // The casts rely on fill having set all three widgets on every row.
        c.widthMm = static_cast<QSpinBox*>(m_table->cellWidget(row, Width))->value();
        c.align = static_cast<QComboBox*>(m_table->cellWidget(row, Align))->currentIndex();
        c.wrap = static_cast<QCheckBox*>(m_table->cellWidget(row, Wrap))->isChecked();
        out.push_back(c);
    }
    return out;
}

// by is -1 for up and +1 for down. Nothing happens when there is no current row or the row is
// already at that end; otherwise the selection follows the moved row.
void ReportDesigner::moveCurrent(int by) {
    const int row = m_table->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= m_table->rowCount())
        return;
    std::vector<DesignerColumn> all = columns();
    std::swap(all[size_t(row)], all[size_t(target)]);
    fill(all);
    m_table->setCurrentCell(target, Title);
}

void ReportDesigner::save() {
    // The document in memory is changed first, so if writing then fails it still holds the edits
    // and another Salva retries them.
    if (!applyDesignerColumns(m_document, columns()))
        throw std::runtime_error("la definizione di stampa non ha una tabella di colonne");
    const QFileInfo target(m_path);
    try {
        files::OutputFile file(target.absolutePath(), target.fileName());
        file.write(m_document.serialize());
        file.commit();
    } catch (const files::FileError& e) {
        throw std::runtime_error(e.userMessage().toStdString());
    }
    // The dialog closes only after the file has been committed.
    accept();
}

void runDesigner(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            ("impossibile leggere la definizione di stampa " + path + ": " + file.errorString())
                .toStdString());
    // Parented to the active window and run modally; the call returns when the dialog closes,
    // whether it was saved or cancelled.
    ReportDesigner designer(LstDocument::parse(file.readAll()), path, QApplication::activeWindow());
    designer.exec();
}

} // namespace brivalo::print::module
