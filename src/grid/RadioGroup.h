#pragma once
// The radio groups of the grid's dialogs: a titled box of radio buttons named baseName +
// their index (scripts choose them by name), the given one chosen, in a row or a column.

#include <QStringList>
#include <Qt>

class QButtonGroup;
class QGroupBox;

namespace brivalo::grid {

/// Fills `box` (named baseName) with the buttons; the group's ids are the indexes.
QButtonGroup* radioGroup(QGroupBox* box, const QString& baseName, const QStringList& captions, int checked,
                         Qt::Orientation orientation = Qt::Horizontal);

} // namespace brivalo::grid
