#pragma once
// What a control shows, in the transcript's forms:
//   VALUE <name>: <text>                      one-line values (edits, combo boxes, labels, check boxes as
//   1/0) TEXT <name> <lines>  + "<name>| <line>"   memos and any text with line breaks GRID <name> rows=<n>
//   columns=<n>  + "<name>| <header>" + "<name>| <row>"   item views, tab separated
// Password fields are shown masked.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace brivalo::host {

struct ControlPrintout {
    QString header;
    QString prefix;    // the name before "| " on each further line
    QStringList lines; // further lines
};

class ControlPrinter {
public:
    /// maxRows limits the rows of an item view; a negative value prints them all.
    /// Nothing (and the reason) for a control that shows no text.
    static std::optional<ControlPrintout> print(QWidget& control, const QString& name, int maxRows,
                                                QString* error);
};

} // namespace brivalo::host
