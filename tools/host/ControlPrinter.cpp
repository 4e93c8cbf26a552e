#include "ControlPrinter.h"

#include "ControlInput.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTreeView>

namespace brivalo::host {
namespace {

const QString masked = "********";

ControlPrintout textPrintout(const QString& name, const QString& text) {
    QString normalized = text;
    normalized.replace("\r\n", "\n").replace('\r', '\n').replace(QChar::ParagraphSeparator, '\n');
    const QStringList lines = normalized.isEmpty() ? QStringList() : normalized.split('\n');
    return {QString("TEXT %1 %2").arg(name).arg(lines.size()), name, lines};
}

ControlPrintout valuePrintout(const QString& name, const QString& text) {
    if (text.contains('\n') || text.contains('\r'))
        return textPrintout(name, text);
    return {QString("VALUE %1: %2").arg(name, text), name, {}};
}

QString labelText(const QLabel& label) {
    const QString text = label.text();
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString cellText(const QAbstractItemView& view, const QModelIndex& index) {
    QVariant value = index.data(Qt::DisplayRole);
    if (!value.isValid()) {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid())
            return check.toInt() == Qt::Unchecked ? "[ ]" : "[x]";
        return QString();
    }
    QString text;
    if (const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index)))
        text = delegate->displayText(value, view.locale());
    else
        text = value.toString();
    return text.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
}

ControlPrintout gridPrintout(QAbstractItemView& view, const QString& name, int maxRows) {
    QAbstractItemModel* model = view.model();
    if (!model)
        return {QString("GRID %1 rows=0 columns=0").arg(name), name, {}};
    const QModelIndex root = view.rootIndex();
    const auto* table = qobject_cast<const QTableView*>(&view);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;

    // Columns in the order the user sees them, without hidden ones.
    QList<int> columns;
    const int columnCount = model->columnCount(root);
    for (int visual = 0; visual < columnCount; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0)
            continue;
        if ((table && table->isColumnHidden(logical)) || (tree && tree->isColumnHidden(logical)))
            continue;
        columns.append(logical);
    }

    // The rows the view shows; fetch what a lazily filled model holds back, up to what is printed.
    while (model->canFetchMore(root) && (maxRows < 0 || model->rowCount(root) < maxRows))
        model->fetchMore(root);
    QList<int> rows;
    for (int row = 0; row < model->rowCount(root); ++row) {
        if ((table && table->isRowHidden(row)) || (tree && tree->isRowHidden(row, root)))
            continue;
        rows.append(row);
    }

    QStringList lines;
    QStringList titles;
    for (int column : columns)
        titles << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().replace('\t', ' ');
    lines << titles.join('\t');
    for (int i = 0; i < rows.size() && (maxRows < 0 || i < maxRows); ++i) {
        QStringList cells;
        for (int column : columns)
            cells << cellText(view, model->index(rows[i], column, root));
        lines << cells.join('\t');
    }
    const QString more = model->canFetchMore(root) ? "+" : "";
    return {QString("GRID %1 rows=%2%3 columns=%4").arg(name).arg(rows.size()).arg(more).arg(columns.size()),
            name, lines};
}

} // namespace

std::optional<ControlPrintout> ControlPrinter::print(QWidget& control, const QString& name, int maxRows,
                                                     QString* error) {
    if (auto* view = qobject_cast<QAbstractItemView*>(&control))
        return gridPrintout(*view, name, maxRows);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&control))
        return textPrintout(name, plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(&control))
        return textPrintout(name, rich->toPlainText());
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        const bool hide = ControlInput::isSecret(*edit) && !edit->text().isEmpty();
        return valuePrintout(name, hide ? masked : edit->text());
    }
    if (auto* label = qobject_cast<QLabel*>(&control))
        return valuePrintout(name, labelText(*label));
    if (auto* combo = qobject_cast<QComboBox*>(&control))
        return valuePrintout(name, combo->currentText());
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        return valuePrintout(name, button->isCheckable() ? QString(button->isChecked() ? "1" : "0")
                                                         : button->text());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&control))
        return valuePrintout(name, spin->text());
    if (auto* progress = qobject_cast<QProgressBar*>(&control))
        return valuePrintout(name, QString::number(progress->value()));
    *error = QString("%1 is a %2, which shows no text")
                 .arg(name, QString::fromLatin1(control.metaObject()->className()));
    return std::nullopt;
}

} // namespace brivalo::host
