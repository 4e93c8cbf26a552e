/*
 * Builds the small widgets the query tool's dialogs share, each created with a parent so Qt
 * deletes it with that parent.
 */
#include "query_tool/DialogParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace brivalo::query_tool {

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Auto-default is off so that a focused button does not become the dialog's default and take
    // the Return key.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// The stretch pushes both buttons to the right. Because OK accepts and Cancel rejects, exec()
// reports which one was pressed.
void addOkCancel(QDialog& dialog, QBoxLayout& layout, const QString& ok, const QString& cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* okButton = button("ButtonOK", ok, &dialog);
    QPushButton* cancelButton = button("ButtonCancel", cancel, &dialog);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    layout.addLayout(row);
    QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace brivalo::query_tool
