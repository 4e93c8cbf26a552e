#pragma once
// A user's grid settings for a project, table SETGRID (or the table a grid names), and
// the company setting "DisabilitaMemPosGriglie" of TABX. Colours are Windows colour
// values (0x00BBGGRR); 0 in the table means the default.

#include "platform/firebird/Attachment.h"

#include <QColor>
#include <QString>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::firebird {
class Statement;
}

namespace brivalo::grid {

/// A Windows colour value (red in the low byte) as a QColor; 0 and system colours give an invalid QColor.
QColor colourFromWindows(qint64 value);
qint64 colourToWindows(const QColor& colour);

struct GridSettings {
    static constexpr qint64 kYellow = 0x00FFFF;
    static constexpr qint64 kRed = 0x0000FF;

    qint64 selectedRecordColour = 0; // 0: the system's highlight colour
    qint64 indexedTitleColour = kYellow;
    qint64 sortTitleColour = kRed;
    bool searchAsYouType = true;
    bool searchOnAnyField = false;

    bool operator==(const GridSettings&) const = default;
};

class GridSettingsStore {
public:
    static constexpr const char* kDefaultTable = "SETGRID";

    GridSettingsStore(firebird::Attachment& database, QString table = kDefaultTable,
                      const environment::TechnicalLog* log = nullptr);

    /// The settings of a user and project; the defaults when there is no row, no table or
    /// the table cannot be read.
    GridSettings read(int user, int project);
    /// Whether the company setting "DisabilitaMemPosGriglie" of the user is 1; errors read as false.
    bool positionsDisabled(int user);

    struct Loaded {
        GridSettings settings;
        bool positionsDisabled = false;
    };
    /// Both of the above.
    Loaded load(int user, int project);

private:
    GridSettings fromRow(const firebird::Statement& row) const;

    firebird::Attachment& m_database;
    QString m_table;
    const environment::TechnicalLog* m_log;
};

} // namespace brivalo::grid
