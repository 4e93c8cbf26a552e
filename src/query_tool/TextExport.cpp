/*
 * Writes a result's rows to a delimited or fixed-width text file through a cursor of its own.
 * write sizes each column first, then writes the optional header and one line per row, passing
 * every field through field for quoting, and reports progress as a percentage of the counted rows.
 */
#include "query_tool/TextExport.h"

#include "platform/files/FileText.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/QueryResult.h"
#include "query_tool/ValueFormatting.h"

namespace brivalo::query_tool {
namespace {

QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

} // namespace

TextExport::TextExport(QueryResult& result, const ViewCodes& codes, TextExportOptions options)
    : m_result(result), m_codes(codes), m_options(std::move(options)) {}

// With ";" as separator: a;b becomes "a;b", "x" becomes """x""", while say "hi" stays unquoted
// because it does not start with a quote.
QString TextExport::field(const QString& text) const {
    // Only a field the reader would split or take for a quoted one goes between quotes.
    if (!text.contains(m_options.separator) && !text.startsWith('"') && !text.contains('\r') &&
        !text.contains('\n'))
        return text;
    QString quoted = text;
    quoted.replace('"', "\"\"");
    return "\"" + quoted + "\"";
}

void TextExport::write(const QString& folder, const QString& fileName, ui::ProgressSink& progress) {
    qint64 total = 0;
    try {
        // A failed count leaves total at 0, which skips the per-row updates, so only the final 100
        // is reported.
        total = m_result.count();
    } catch (const firebird::Error&) {
        total = 0; // the progress then only moves at the end
    }
    std::unique_ptr<firebird::Statement> cursor = m_result.openCursor();
    const int columns = cursor->columnCount();
    std::vector<ColumnType> types;
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        types.push_back(columnTypeOf(cursor->column(c)));
        // E.g. a column of display width 10 named DESCRIZIONE_ARTICOLO (20 characters) gets width
        // 20, so its header fits.
        widths.push_back(std::max(types.back().displayWidth(), int(cursor->column(c).name.size())));
    }

    files::OutputFile file(folder, fileName);
    progress.setStatus("Avanzamento");
    progress.setRange(100);
    const QString separator(m_options.separator);
    auto writeLine = [&](const QStringList& fields) {
        file.write(files::toFileBytes(fields.join(separator) + "\r\n"));
    };

    if (!m_options.noHeader) {
        QStringList header;
        for (int c = 0; c < columns; ++c) {
            const QString name = cursor->column(c).name;
            if (m_options.qualifiedHeader)
                header << field(types[size_t(c)].exportCode() + "_" + name);
            else if (m_options.fixedWidth)
                header << field(name.leftJustified(widths[size_t(c)], ' '));
            else
                header << field(withoutTrailingBlanks(name));
        }
        writeLine(header);
    }

    qint64 row = 0;
    while (cursor->next()) {
        ++row;
        QStringList line;
        for (int c = 0; c < columns; ++c) {
            const ColumnType& type = types[size_t(c)];
            const int width = widths[size_t(c)];
            const QVariant value = cursor->value(c);
            const int grouping = m_codes.grouping(c);
            QString text;
            if (type.isFractional() && (grouping == 1 || grouping == 2)) {
                // Grouping 1 formats with two decimals, grouping 2 with none.
                text = groupedNumber(value, grouping == 1 ? 2 : 0).rightJustified(width, ' ');
            } else if (type.isLongText() && m_options.wholeLongText) {
                // A byte-array value is read as Latin-1 text.
                text = value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray())
                                                               : value.toString();
                // The acute accent U+00B4 becomes an apostrophe before the RTF is turned into
                // plain text.
                if (m_options.rtfAsPlainText)
                    text = rtfToPlainText(text.replace(QChar(0x00B4), '\''));
                // Semicolons become commas whatever separator is chosen.
                text.replace(';', ',');
                if (!m_options.lineBreakTag.isEmpty())
                    text.replace("\r\n", m_options.lineBreakTag);
            } else {
                text = displayText(value, type, 0).replace('\r', ' ').replace('\n', ' ');
                // Only non-numeric text is cut; in fixed-width mode a longer number stays longer
                // than its column, since leftJustified does not truncate.
                if (!type.isNumeric())
                    text = text.left(width);
            }
            text = m_options.fixedWidth ? text.leftJustified(width, ' ') : withoutTrailingBlanks(text);
            line << field(text);
        }
        writeLine(line);
        // Rounded to the nearest percent: row 2 of 3 gives 66.7 + 0.5, so 67.
        if (total > 0)
            progress.setValue(qint64(double(row) / double(total) * 100.0 + 0.5));
    }
    progress.setValue(100);
    // Reached only after every row was written; an exception thrown earlier skips commit.
    file.commit();
}

} // namespace brivalo::query_tool
