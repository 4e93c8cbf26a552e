#pragma once
// The parts the 2017 windows and dialogs share: a "label button" (a flat button standing as
// a box's label, which puts the focus on its box), the "Ok" / "Cancel" row of a dialog, and
// the read-only memo of a summary with its "Riepilogo:" label.

#include <QStringList>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace brivalo::spesometro2017 {

/// A flat, left-aligned button named `name`; a click puts the focus on `box` when given.
QPushButton* labelButton(QWidget* parent, const QString& name, const QString& caption,
                         QWidget* box = nullptr);

/// "Ok" (the default button, "ButtonOk") and "Cancel" ("ButtonCancel") at the right of a row.
QHBoxLayout* okCancelRow(QDialog* dialog, const std::function<void()>& ok,
                         const std::function<void()>& cancel);

/// "Riepilogo:" over a read-only memo ("MemoRiepilogo") holding the lines (each may hold
/// line breaks of its own, CR LF or CR), added to `layout`.
QPlainTextEdit* addSummaryMemo(QWidget* parent, QVBoxLayout* layout, const QStringList& lines);

/// The lines as a memo shows them.
QString memoText(const QStringList& lines);

} // namespace brivalo::spesometro2017
