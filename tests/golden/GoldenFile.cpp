/*
 * Compares the bytes a test produced with a reference file under tests/golden/references in the
 * source tree. The tree's root comes from BRIVALO_SOURCE_DIR or, if that is unset, from the
 * build-time default. With BRIVALO_UPDATE_GOLDEN=1, a differing or missing reference is rewritten
 * through QSaveFile instead of failing. Otherwise a mismatch is reported with the byte offset,
 * line and column of the first difference, plus escaped windows of both sides.
 */
#include "GoldenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef BRIVALO_SOURCE_DIR_DEFAULT
#error "BRIVALO_SOURCE_DIR_DEFAULT must name the source tree"
#endif

namespace brivalo::golden {
namespace {

// Bytes of context shown before and after the first difference.
constexpr qsizetype kBefore = 32;
constexpr qsizetype kAfter = 48;

/// Bytes as readable text: printable ASCII as it is, the rest as escapes.
QString escaped(const QByteArray& bytes) {
    QString out;
    for (char ch : bytes) {
        // Cast to unsigned so that bytes from 0x80 up compare as large values and print as \x80 to
        // \xff.
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\r')
            out += "\\r";
        else if (b == '\n')
            out += "\\n";
        else if (b == '\t')
            out += "\\t";
        else if (b == '\\')
            out += "\\\\";
        else if (b >= 0x20 && b < 0x7F)
            out += QChar(b);
        else
            out += QString("\\x%1").arg(b, 2, 16, QChar('0'));
    }
    return out;
}

// Sets *ok to whether the file opened; an unreadable file gives empty bytes, which the caller
// tells apart from an empty reference by *ok.
QByteArray readFile(const QString& path, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

bool updatingReferences() {
    return qgetenv("BRIVALO_UPDATE_GOLDEN") == "1";
}

QString referencePath(const QString& name) {
    const QByteArray fromEnvironment = qgetenv("BRIVALO_SOURCE_DIR");
    const QString source = fromEnvironment.isEmpty() ? QString(BRIVALO_SOURCE_DIR_DEFAULT)
                                                     : QString::fromLocal8Bit(fromEnvironment);
    return source + "/tests/golden/references/" + name;
}

QString describeDifference(const QByteArray& expected, const QByteArray& actual) {
    qsizetype offset = 0;
    // offset ends as the length of the common prefix; when one side is a prefix of the other, it
    // is the shorter size.
    const qsizetype common = std::min(expected.size(), actual.size());
    while (offset < common && expected[offset] == actual[offset])
        ++offset;
    const qsizetype lineStart = expected.lastIndexOf('\n', offset - 1) + 1;
    const qsizetype line = expected.left(offset).count('\n') + 1;
    // At most kBefore bytes before the offset, clipped at the start; they are equal on both sides,
    // so one copy serves both report lines.
    const qsizetype from = std::max<qsizetype>(0, offset - kBefore);
    const QString before = escaped(expected.mid(from, offset - from));
    QString report = QString("first difference at byte %1 (0x%2), line %3, column %4; reference %5 bytes, "
                             "output %6 bytes\n")
                         .arg(offset)
                         .arg(offset, 0, 16)
                         .arg(line)
                         .arg(offset - lineStart + 1)
                         .arg(expected.size())
                         .arg(actual.size());
    report += "  reference: " + before + "|" + escaped(expected.mid(offset, kAfter)) + "\n";
    report += "  output:    " + before + "|" + escaped(actual.mid(offset, kAfter)) + "\n";
    report += "  (the bars mark the offset; the bytes before them are the same in both)";
    return report;
}

Comparison compareWithReference(const QByteArray& actual, const QString& path) {
    bool readable = false;
    const QByteArray expected = readFile(path, &readable);
    // In update mode, an unchanged reference is not rewritten, and mkpath creates the folders a
    // new reference needs.
    if (updatingReferences()) {
        if (readable && expected == actual)
            return {true, {}};
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(actual) != actual.size() || !file.commit())
            return {false, "cannot write the reference " + path + ": " + file.errorString()};
        return {true, "updated " + path};
    }
    // Outside update mode, a missing reference fails and is never created.
    if (!readable)
        return {false,
                "the reference " + path + " is missing: run scripts/update-golden.sh, review and commit it"};
    if (expected == actual)
        return {true, {}};
    return {false, "output differs from the reference " + path + "\n" + describeDifference(expected, actual) +
                       "\nafter a reviewed change: scripts/update-golden.sh"};
}

} // namespace brivalo::golden
