/*
 * Writes a query result to an .xlsx file. It first counts the rows to refuse a result that does
 * not fit a sheet, then opens a cursor and streams the rows into a libxlsxwriter workbook in
 * constant-memory mode under the output file's temporary path. The Workbook wrapper owns the
 * handle and closes it once. Its close result is checked before file.commit, so a failure at any
 * step throws before the file gets its name. Each cell's writer is chosen from the column type
 * unless allText is set.
 */
#include "query_tool/XlsxExport.h"

#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/Statement.h"
#include "platform/text/Decimal.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/QueryResult.h"
#include "query_tool/ValueFormatting.h"

#include <QDateTime>
#include <xlsxwriter.h>

namespace brivalo::query_tool {
namespace {

/// The workbook, closed (and so written) exactly once.
class Workbook {
public:
    explicit Workbook(const QString& path) {
        lxw_workbook_options options{};
        // In constant-memory mode rows must be written in increasing order, which the row loop
        // keeps.
        options.constant_memory = LXW_TRUE; // rows go to the file as they are written
        m_path = path.toLocal8Bit();
        // The path bytes are kept in m_path for the handle's lifetime; a null handle is refused by
        // write.
        m_workbook = workbook_new_opt(m_path.constData(), &options);
    }
    ~Workbook() {
        // Reached when close was not called, as after a throw: the temporary file is written but
        // never committed.
        if (m_workbook)
            workbook_close(m_workbook);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_workbook; }
    lxw_error close() {
        lxw_workbook* workbook = m_workbook;
        m_workbook = nullptr;
        // A second close reports an error instead of closing the handle twice.
        return workbook ? workbook_close(workbook) : LXW_ERROR_CREATING_XLSX_FILE;
    }

private:
    QByteArray m_path;
    lxw_workbook* m_workbook = nullptr;
};

lxw_datetime toLxw(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    // Milliseconds become the fraction of the seconds: 12 s 250 ms gives 12.25.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
}

void check(lxw_error error, const QString& fileName) {
    if (error != LXW_NO_ERROR)
        throw files::FileError::writeFailed(fileName, QString::fromUtf8(lxw_strerror(error)));
}

/// A sheet's name: at most 31 characters, none of []:*?/\.
QString sheetNameOf(QString name) {
    // Each forbidden character becomes '_', so "Q1/Q2" gives "Q1_Q2"; the name is then cut to 31,
    // trimmed, and replaced by "Query" when empty.
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, '_');
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Query") : name;
}

} // namespace

XlsxExport::XlsxExport(QueryResult& result, QString sheetName, bool allText)
    : m_result(result), m_sheetName(std::move(sheetName)), m_allText(allText) {}

void XlsxExport::write(const QString& folder, const QString& fileName, ui::ProgressSink& progress) {
    qint64 total = 0;
    try {
        // A failing count is not fatal: total 0 skips the size check and the progress.
        total = m_result.count();
    } catch (const firebird::Error&) {
        total = 0;
    }
    // One row goes to the header, so at most 1048575 result rows fit.
    if (total + 1 > kMaxRows)
        throw files::FileError::writeFailed(
            fileName, QString("%1 righe: un foglio ne contiene al massimo %2").arg(total).arg(kMaxRows - 1));
    std::unique_ptr<firebird::Statement> cursor = m_result.openCursor();
    const int columns = cursor->columnCount();

    // Nothing appears under the final name until commit.
    files::OutputFile file(folder, fileName); // the workbook goes to its temporary name
    Workbook workbook(file.temporaryPath());
    if (!workbook.get())
        throw files::FileError::writeFailed(fileName, "impossibile creare la cartella di lavoro");
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook.get(), sheetNameOf(m_sheetName).toUtf8().constData());
    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(workbook.get());
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format* timestampFormat = workbook_add_format(workbook.get());
    format_set_num_format(timestampFormat, "dd/mm/yyyy hh:mm:ss");
    lxw_format* timeFormat = workbook_add_format(workbook.get());
    format_set_num_format(timeFormat, "hh:mm:ss");

    std::vector<ColumnType> types;
    std::vector<lxw_format*> numberFormats;
    for (int c = 0; c < columns; ++c) {
        types.push_back(columnTypeOf(cursor->column(c)));
        lxw_format* format = nullptr;
        if (types.back().type == ValueType::Decimal) {
            format = workbook_add_format(workbook.get());
            // scale 2 gives "#,##0.00", and scale 0 gives "#,##0".
            const QString decimals(types.back().scale, '0');
            format_set_num_format(
                format, ("#,##0" + (decimals.isEmpty() ? QString() : "." + decimals)).toUtf8().constData());
        }
        // One entry per column, null where the column is not Decimal, so other numbers get no cell
        // format.
        numberFormats.push_back(format);
        // The header is row 0, in bold.
        check(
            worksheet_write_string(sheet, 0, lxw_col_t(c), cursor->column(c).name.toUtf8().constData(), bold),
            fileName);
    }

    progress.setStatus("Avanzamento");
    progress.setRange(100);
    lxw_row_t row = 0;
    while (cursor->next()) {
        // Result rows start at row 1.
        ++row;
        for (int c = 0; c < columns; ++c) {
            const QVariant value = cursor->value(c);
            // Null values leave their cell empty.
            if (!value.isValid() || value.isNull())
                continue;
            const ColumnType& type = types[size_t(c)];
            const auto col = lxw_col_t(c);
            lxw_error error = LXW_NO_ERROR;
            if (m_allText) {
                error = worksheet_write_string(sheet, row, col,
                                               displayText(value, type, 0).toUtf8().constData(), nullptr);
            } else if (type.isNumeric()) {
                // A numeric value that yields no number is written as 0.
                error = worksheet_write_number(sheet, row, col, numberOf(value).value_or(0.0),
                                               numberFormats[size_t(c)]);
            } else if (type.type == ValueType::Date) {
                // A date is written at midnight.
                lxw_datetime when = toLxw(QDateTime(value.toDate(), QTime(0, 0)));
                error = worksheet_write_datetime(sheet, row, col, &when, dateFormat);
            } else if (type.type == ValueType::Timestamp) {
                lxw_datetime when = toLxw(value.toDateTime());
                error = worksheet_write_datetime(sheet, row, col, &when, timestampFormat);
            } else if (type.type == ValueType::Time) {
                const QTime t = value.toTime();
                // A time alone has zero date fields.
                lxw_datetime when{0, 0, 0, t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
                error = worksheet_write_datetime(sheet, row, col, &when, timeFormat);
            } else if (type.type == ValueType::Boolean) {
                error = worksheet_write_boolean(sheet, row, col, value.toBool() ? 1 : 0, nullptr);
            } else if (type.type != ValueType::Blob) {
                error = worksheet_write_string(sheet, row, col,
                                               displayText(value, type, 0).toUtf8().constData(), nullptr);
            }
            check(error, fileName);
        }
        if (total > 0)
            progress.setValue(qint64(double(row) / double(total) * 100.0 + 0.5));
    }
    // Closing writes the workbook, and its error is checked before commit.
    check(workbook.close(), fileName);
    progress.setValue(100);
    file.commit();
}

} // namespace brivalo::query_tool
