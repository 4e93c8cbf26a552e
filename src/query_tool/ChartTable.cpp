/*
 * Builds chart points from a query result and keeps them in a Paradox table that belongs to one
 * ChartTable. write() claims a file name on first use, creating the folder and a lock file, then
 * writes the table. read() opens the table again by that name. The destructor's release() deletes
 * the table, its .PX and .MB companions and the lock file, and it does this only while m_claimed
 * is set.
 */
#include "query_tool/ChartTable.h"

#include "platform/files/FileError.h"
#include "platform/firebird/Statement.h"
#include "platform/paradox/LockDetector.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableFiles.h"
#include "platform/paradox/TableWriter.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "query_tool/ChartTemplates.h"
#include "query_tool/QueryResult.h"
#include "query_tool/ValueFormatting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brivalo::query_tool {
namespace {

QString nativeFolder(const QString& hostFolder) {
    return QDir::cleanPath(text::nativePath(hostFolder));
}

// completeBaseName drops only the last suffix: GRAFT01.DB gives GRAFT01.LCK.
QString lockFileName(const QString& tableName) {
    return QFileInfo(tableName).completeBaseName() + ".LCK";
}

} // namespace

QString chartLabel(const QString& xValue, int rowNumber, int rowCount, ChartOrdering ordering) {
    if (ordering == ChartOrdering::Sorted)
        return xValue.left(ChartTable::kTextLength);
    // With 150 rows the width is 3, so row 7 with x value "Roma" becomes "007.Roma". The
    // 20-character cut comes after the prefix, so a long x value loses its tail but keeps its
    // number.
    const int width = rowCount <= 99 ? 2 : rowCount <= 999 ? 3 : 4;
    return (QString::number(rowNumber).rightJustified(width, '0') + "." + xValue)
        .left(ChartTable::kTextLength);
}

std::vector<ChartPoint> chartPoints(QueryResult& result, int xColumn, int yColumn, const QList<int>& further,
                                    ChartOrdering ordering) {
    struct Row {
        QString x;
        std::vector<double> values;
    };
    std::vector<Row> rows;
    QList<int> valueColumns{yColumn};
    valueColumns += further;
    // All rows are read first because points come out series by series: every row for the y
    // column, then every row for each further column. A value numberOf cannot read becomes 0.
    std::unique_ptr<firebird::Statement> cursor = result.openCursor();
    while (cursor->next()) {
        Row row{text::valueToText(cursor->value(xColumn)), {}};
        for (int column : valueColumns)
            row.values.push_back(numberOf(cursor->value(column)).value_or(0.0));
        rows.push_back(std::move(row));
    }
    std::vector<ChartPoint> points;
    for (qsizetype v = 0; v < valueColumns.size(); ++v) {
        const QString series = result.columnName(valueColumns[v]).left(ChartTable::kTextLength);
        for (size_t r = 0; r < rows.size(); ++r)
            points.push_back({chartLabel(rows[r].x, int(r + 1), int(rows.size()), ordering), series,
                              rows[r].values[size_t(v)]});
    }
    return points;
}

ChartTable::ChartTable(const QString& archiveFolder)
    : m_folder(text::withTrailingBackslash(archiveFolder) + "QUERY\\RISPTMP\\GRAFTMP\\") {}

ChartTable::~ChartTable() {
    release();
}

QString ChartTable::nextName(const QString& name) {
    QString base = name.toUpper();
    if (base.endsWith(".DB"))
        base.chop(3);
    bool numbered = false;
    const int number = base.right(2).toInt(&numbered);
    // toInt alone would accept something like "-5", so both characters are also checked to be
    // digits. GRAFTMP ends in "MP", so its first five characters plus 01 give GRAFT01.DB. GRAFT09
    // gives GRAFT10.DB, and GRAFT99 gives GRAFT100.DB.
    if (base.size() < 2 || !numbered || !base.right(2).at(0).isDigit() || !base.right(2).at(1).isDigit())
        return base.left(5) + "01.DB";
    return base.left(base.size() - 2) + QString::number(number + 1).rightJustified(2, '0') + ".DB";
}

void ChartTable::claim() {
    const QString folder = nativeFolder(m_folder);
    if (!QDir().mkpath(folder))
        throw files::FileError::cannotCreate(m_folder, "cartella non creata");
    QString name = kDefaultName;
    // At most 1000 names are tried. Each is skipped when its lock file exists or when the table
    // file is locked by the system.
    for (int attempt = 0; attempt < 1000; ++attempt, name = nextName(name)) {
        // A table another dialog holds has its lock file; the lock file is made only if absent.
        QFile lock(folder + "/" + lockFileName(name));
        // NewOnly makes the open fail when the file exists, so two dialogs racing for one name
        // cannot both get it.
        if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        lock.close();
        if (QFileInfo::exists(folder + "/" + name) &&
            paradox::LockDetector::osLockHeld(folder + "/" +
                                              name)) { // held by a program that takes no lock file
            // Our own lock file is removed before moving on, so the skipped name is not left
            // blocked by this dialog.
            QFile::remove(lock.fileName());
            continue;
        }
        m_fileName = name;
        m_claimed = true;
        return;
    }
    throw files::FileError::cannotCreate(m_folder + name, "nessun nome libero per la tabella del grafico");
}

void ChartTable::release() {
    if (!m_claimed)
        return;
    const QString folder = nativeFolder(m_folder);
    // The lock file goes last, so the name is free for another dialog only once the table files
    // are gone.
    QFile::remove(folder + "/" + m_fileName);
    for (const char* companion : {".PX", ".MB"})
        QFile::remove(folder + "/" + QFileInfo(m_fileName).completeBaseName() + companion);
    QFile::remove(folder + "/" + lockFileName(m_fileName));
    m_claimed = false;
}

void ChartTable::write(const std::vector<ChartPoint>& points) {
    if (!m_claimed)
        claim();
    // The fields are Descrizione1 for the label, Descrizione2 for the series and Valore for the
    // value. Texts are cut to 20 characters again before writing.
    paradox::TableWriter writer(nativeFolder(m_folder), m_fileName,
                                {paradox::Field::alpha("Descrizione1", kTextLength),
                                 paradox::Field::alpha("Descrizione2", kTextLength),
                                 paradox::Field::number("Valore")});
    for (const ChartPoint& p : points)
        writer.append({p.label.left(kTextLength), p.series.left(kTextLength), p.value});
    writer.finish();
}

std::vector<ChartPoint> ChartTable::read() const {
    const paradox::ParadoxTable table = paradox::ParadoxTable::open(nativeFolder(m_folder), m_fileName);
    std::vector<ChartPoint> points;
    for (const paradox::Record& r : table.records())
        points.push_back({r.value(0).toString(), r.value(1).toString(), r.value(2).toDouble()});
    return points;
}

} // namespace brivalo::query_tool
