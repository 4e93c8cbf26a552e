#pragma once
// The chart table of "Elaborazione grafici": the points of a chart (x label, series name,
// value) taken from a result, and the Paradox table that holds them, in the folder
// "QUERY\RISPTMP\GRAFTMP\" of the archive's folder. Each dialog has a table of its own: it
// claims "GRAFTMP.DB", or the next free name (GRAFT01.DB, GRAFT02.DB ...) when another
// dialog holds it, with the table's lock file ("<name>.LCK"); the chart is drawn from what
// the table holds, and the table and its lock file go when the dialog closes.

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::query_tool {

class QueryResult;
enum class ChartOrdering;

struct ChartPoint {
    QString label;  ///< Descrizione1, at most 20 characters
    QString series; ///< Descrizione2, at most 20 characters
    double value = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

/// The points of a chart: one per row for the y column, then one per row for each further
/// column. With "Originale" each label starts with the row's number ("001.") so that the
/// labels sort in the result's order.
std::vector<ChartPoint> chartPoints(QueryResult& result, int xColumn, int yColumn, const QList<int>& further,
                                    ChartOrdering ordering);
/// The label of a row: its number (2 digits up to 99 rows, 3 up to 999, else 4) and a point
/// in front of the x value with "Originale"; cut to 20 characters.
QString chartLabel(const QString& xValue, int rowNumber, int rowCount, ChartOrdering ordering);

class ChartTable {
public:
    static constexpr const char* kDefaultName = "GRAFTMP.DB";
    static constexpr int kTextLength = 20;

    /// archiveFolder in host form: the folder the archive is in.
    explicit ChartTable(const QString& archiveFolder);
    ~ChartTable();
    ChartTable(const ChartTable&) = delete;
    ChartTable& operator=(const ChartTable&) = delete;

    /// The table's folder, host form with its trailing backslash.
    QString folder() const { return m_folder; }
    /// The table's file name (the default until a name is claimed).
    QString fileName() const { return m_fileName; }
    bool isClaimed() const { return m_claimed; }

    /// Writes the points (creating the folder and claiming a name the first time); throws
    /// paradox::ParadoxError or files::FileError.
    void write(const std::vector<ChartPoint>& points);
    /// The points the table holds; throws paradox::ParadoxError.
    std::vector<ChartPoint> read() const;

    /// The name after this one: "GRAFTMP.DB" -> "GRAFT01.DB", "GRAFT01.DB" -> "GRAFT02.DB",
    /// "GRAFT99.DB" -> "GRAFT100.DB".
    static QString nextName(const QString& name);

private:
    void claim();
    void release();

    QString m_folder;
    QString m_fileName = kDefaultName;
    bool m_claimed = false;
};

} // namespace brivalo::query_tool
