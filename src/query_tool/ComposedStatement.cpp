/*
 * Joins statement pieces so that the bound text, the written text and the parameter list always
 * grow together, which keeps each "?" matched to its value by position.
 */
#include "query_tool/ComposedStatement.h"

namespace brivalo::query_tool {

SqlText& SqlText::operator+=(const SqlText& other) {
    bound += other.bound;
    written += other.written;
    values += other.values;
    return *this;
}

void ComposedStatement::addLine(const SqlText& line) {
    lines << line.bound;
    writtenLines << line.written;
    parameters += line.values;
}

void ComposedStatement::append(const ComposedStatement& other, const QString& separatorLine) {
    // The separator goes only between two statements, so appending to an empty statement adds no
    // leading line.
    if (!isEmpty()) {
        lines << separatorLine;
        writtenLines << separatorLine;
    }
    lines += other.lines;
    writtenLines += other.writtenLines;
    parameters += other.parameters;
}

} // namespace brivalo::query_tool
