#pragma once
// The text export of a result ("Formato Testo"): every column of the result's statement
// (not only those the grid shows), a header line unless it is left out, one line per row,
// the separator between fields, Windows-1252 text with CR LF line ends. The file is written
// under a temporary name and renamed when complete.
//
// Each column has a width: the larger of its display width and its name's length. A
// floating-point or decimal column in grouping mode 1 or 2 is formatted and right-aligned
// to its width; a long-text column with the long-text option is written whole (";" made
// ",", line breaks made the tag when one is given); any other value is its display text
// with line breaks made blanks, a text cut to the width. A number is never cut. In
// fixed-width mode every field is padded to its width, otherwise trailing blanks go. A
// field holding the separator or a line break, or starting with a double quote, is written
// between double quotes, its double quotes doubled.

#include "query_tool/ViewCodes.h"

#include <QChar>
#include <QString>

namespace brivalo::ui {
class ProgressSink;
}

namespace brivalo::query_tool {

class QueryResult;

struct TextExportOptions {
    QChar separator = ';';
    bool fixedWidth = false;
    bool wholeLongText = false;   ///< "Esporta campi memo estesi"
    bool rtfAsPlainText = false;  ///< "Esporta memo RTF in chiaro"
    QString lineBreakTag;         ///< replaces each CR LF of a whole long text
    bool noHeader = false;        ///< "Non riportare le intestazioni colonne"
    bool qualifiedHeader = false; ///< "Riporta intestazioni colonne con qualif. campi"
};

class TextExport {
public:
    TextExport(QueryResult& result, const ViewCodes& codes, TextExportOptions options);

    /// Writes the file (folder in host or native form, a plain file name); throws
    /// files::FileError or firebird::Error, leaving nothing under the name.
    void write(const QString& folder, const QString& fileName, ui::ProgressSink& progress);

private:
    QString field(const QString& text) const;

    QueryResult& m_result;
    const ViewCodes& m_codes;
    TextExportOptions m_options;
};

} // namespace brivalo::query_tool
