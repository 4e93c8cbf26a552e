#pragma once
// Writes the records of a fixed-width file (the telematic files) into an OutputFile: each
// record is built from its RecordLayout and values, upper-cased (letters a to z only, as
// the layouts ask; accented letters stay), followed by the end mark and the line end, and
// checked to be exactly the format's record length in Windows-1252 bytes before it is
// written. A record of the wrong length is never written: the layout and the format
// disagree, a FileError (InvalidLayout) says so. Records are encoded straight into the
// file's buffer (RecordLayout::encode, OutputFile::appendRoom): writing a record builds no
// text and copies nothing.

#include "platform/files/OutputFile.h"
#include "platform/files/RecordLayout.h"

#include <QByteArray>
#include <QString>

namespace brivalo::files {

struct RecordFormat {
    /// Bytes of a whole record: data, end mark and line end (1800 for "_ECF00.ecf" and
    /// "_ART21.ecf", 1900 for "_NSP00.nsp").
    int recordLength;
    QString endMark = "A";
    QByteArray lineEnd = "\r\n";
    bool upperCase = true;

    /// The telematic records: `recordLength` bytes ending with "A" and CR LF, upper case.
    static RecordFormat telematic(int recordLength) { return {recordLength}; }
    /// Characters a layout of this format covers.
    int dataLength() const { return recordLength - int(endMark.size()) - int(lineEnd.size()); }
};

class FixedWidthWriter {
public:
    FixedWidthWriter(OutputFile& file, RecordFormat format);

    /// Builds and writes one record; throws FileError (see RecordLayout::build, and
    /// InvalidLayout when the layout does not cover the format's data length).
    void write(const RecordLayout& layout, const FieldValues& values);

    const RecordFormat& format() const { return m_format; }
    qint64 recordCount() const { return m_count; }
    const QString& fileName() const { return m_file.fileName(); }

private:
    friend class ElementRecords;
    /// Opens a record of `layout` at the end of the file, all blanks, whose element area an
    /// ElementRecords fills in place; returns where the area starts. Nothing else can be
    /// written until it is closed or abandoned.
    char* openElementRecord(const RecordLayout& layout);
    /// Builds the other fields of the open record, whose area holds `elements`, and its end.
    void closeElementRecord(const RecordLayout& layout, const FieldValues& values, QByteArrayView elements);
    /// Gives the open record back: nothing of it is written.
    void abandonElementRecord();
    /// Throws InvalidLayout when the layout does not cover the format's data length, or when
    /// a record is open.
    void checkCanWrite(const RecordLayout& layout) const;
    /// Builds the record of `layout` at `out` (room for a whole record at the end of the file)
    /// and checks its length; a record that fails is taken back.
    void build(const RecordLayout& layout, const FieldValues& values, char* out,
               std::optional<QByteArrayView> elements);

    OutputFile& m_file;
    RecordFormat m_format;
    /// The end mark and the line end as file bytes.
    QByteArray m_recordEnd;
    qint64 m_count = 0;
    /// The record an ElementRecords is filling, or nullptr.
    char* m_open = nullptr;
};

} // namespace brivalo::files
