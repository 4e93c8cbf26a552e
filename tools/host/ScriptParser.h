#pragma once
// Reads a host script: one step per line, "#" starts a comment, blank lines are skipped,
// arguments are separated by blanks and double quotes keep blanks inside an argument
// (\" \\ \n \t are escapes inside quotes). ${NAME} in an argument stands for a defined value.
// Every step's command and arguments are checked before anything runs.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brivalo::host {

struct ScriptStep {
    int line = 0;
    QString command; // lower case: open, set, click, answer, expect, print, close, select, wait, echo
    QStringList arguments;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    int errorLine = 0; // 0 when the script is sound
    QString error;

    bool ok() const { return error.isEmpty(); }
};

class ScriptParser {
public:
    explicit ScriptParser(QMap<QString, QString> variables = {}) : m_variables(std::move(variables)) {}

    ParsedScript parse(const QString& text) const;

    /// Splits one line into arguments; nothing (and the reason) on an unterminated quote.
    static std::optional<QStringList> split(const QString& line, QString* error);

    /// The message kinds "expect" knows.
    static const QStringList& messageKinds();

private:
    std::optional<QString> expand(const QString& argument, QString* error) const;
    static std::optional<QString> checkArguments(const ScriptStep& step);

    QMap<QString, QString> m_variables;
};

} // namespace brivalo::host
