#pragma once
// Pieces the query tool's dialogs share: an OK/Cancel row of named buttons, a labelled line.

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace brivalo::query_tool {

/// "OK" (ButtonOK, accepts) and "Cancel" (ButtonCancel, rejects) at the end of a layout.
void addOkCancel(QDialog& dialog, QBoxLayout& layout, const QString& ok = "OK",
                 const QString& cancel = "Cancel");
QPushButton* button(const char* name, const QString& caption, QWidget* parent);
QLabel* label(const QString& text, QWidget* parent);

} // namespace brivalo::query_tool
