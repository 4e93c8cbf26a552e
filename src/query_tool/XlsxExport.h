#pragma once
// The spreadsheet export of a result: a real .xlsx workbook written with libxlsxwriter, one
// sheet, a header row with the column names, one row per result row. Numbers are written
// as numbers (an exact decimal with its decimals as the cell format), dates as dates, text
// as text; with `allText` every value is written as the text the grid shows. The workbook
// is written under a temporary name and renamed when complete.

#include <QString>

namespace brivalo::ui {
class ProgressSink;
}

namespace brivalo::query_tool {

class QueryResult;

class XlsxExport {
public:
    /// The rows a sheet holds, header included.
    static constexpr qint64 kMaxRows = 1048576;

    XlsxExport(QueryResult& result, QString sheetName, bool allText = false);

    /// Writes the workbook (folder in host or native form, a plain file name); throws
    /// files::FileError (also for a result with more rows than a sheet holds) or
    /// firebird::Error, leaving nothing under the name.
    void write(const QString& folder, const QString& fileName, ui::ProgressSink& progress);

private:
    QueryResult& m_result;
    QString m_sheetName;
    bool m_allText;
};

} // namespace brivalo::query_tool
