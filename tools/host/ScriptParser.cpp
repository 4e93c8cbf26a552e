#include "ScriptParser.h"

#include "ExportCatalog.h"

#include <QRegularExpression>

namespace brivalo::host {
namespace {

bool isNonNegativeInt(const QString& text, qint64 maximum) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 && value <= maximum;
}

bool isInt32(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

} // namespace

const QStringList& ScriptParser::messageKinds() {
    static const QStringList kinds = {"error", "warning", "information", "confirmation", "message"};
    return kinds;
}

std::optional<QStringList> ScriptParser::split(const QString& line, QString* error) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < line.size()) {
                const QChar next = line[i + 1];
                if (next == '"' || next == '\\') {
                    current += next;
                    ++i;
                } else if (next == 'n') {
                    current += '\n';
                    ++i;
                } else if (next == 't') {
                    current += '\t';
                    ++i;
                } else {
                    current += c;
                }
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else if (c == '#' && !inArgument) {
            break;
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) {
        *error = "missing closing double quote";
        return std::nullopt;
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

std::optional<QString> ScriptParser::expand(const QString& argument, QString* error) const {
    static const QRegularExpression reference(R"(\$\{([A-Za-z_][A-Za-z0-9_]*)\})");
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(argument); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1);
        if (!m_variables.contains(name)) {
            *error = QString("${%1} is not defined (use --define %1=VALUE)").arg(name);
            return std::nullopt;
        }
        out += argument.mid(from, match.capturedStart() - from) + m_variables.value(name);
        from = match.capturedEnd();
    }
    return out + argument.mid(from);
}

std::optional<QString> ScriptParser::checkArguments(const ScriptStep& step) {
    const QStringList& a = step.arguments;
    const auto count = a.size();
    const QString& c = step.command;
    if (c == "open") {
        if (count != 1 && count != 3 && count != 5)
            return "usage: open EXPORT [user N] [slot N]";
        if (!ExportCatalog::isValidSymbolName(a[0]))
            return QString("\"%1\" is not an export name").arg(a[0]);
        for (qsizetype i = 1; i + 1 < count; i += 2) {
            const QString key = a[i].toLower();
            if (key != "user" && key != "slot")
                return QString("open takes \"user N\" and \"slot N\", not \"%1\"").arg(a[i]);
            if (!isInt32(a[i + 1]))
                return QString("%1 needs a 32-bit integer, not \"%2\"").arg(key, a[i + 1]);
        }
        return std::nullopt;
    }
    if (c == "set")
        return count == 2 ? std::nullopt : std::optional<QString>("usage: set NAME VALUE");
    if (c == "click" || c == "select")
        return count == 1 ? std::nullopt : std::optional<QString>(QString("usage: %1 NAME").arg(c));
    if (c == "answer") {
        const QString what = count > 0 ? a[0].toLower() : QString();
        const bool chooser = what == "file" || what == "folder";
        if ((count == 1 && !chooser) || (count == 2 && chooser))
            return std::nullopt;
        return "usage: answer BUTTON, answer file PATH or answer folder PATH";
    }
    if (c == "expect") {
        if (count < 1 || count > 2)
            return "usage: expect KIND [\"TEXT\"]";
        if (!messageKinds().contains(a[0].toLower()))
            return QString("unknown message kind \"%1\" (%2)").arg(a[0], messageKinds().join(", "));
        return std::nullopt;
    }
    if (c == "print") {
        if (count < 1 || count > 2)
            return "usage: print NAME [ROWS|all]";
        if (count == 2 && a[1].toLower() != "all" && !isNonNegativeInt(a[1], 1'000'000'000))
            return QString("\"%1\" is not a number of rows").arg(a[1]);
        return std::nullopt;
    }
    if (c == "close")
        return count == 0 ? std::nullopt : std::optional<QString>("usage: close");
    if (c == "wait") {
        if (count != 1 || !isNonNegativeInt(a[0], 600'000))
            return "usage: wait MILLISECONDS (at most 600000)";
        return std::nullopt;
    }
    if (c == "echo")
        return std::nullopt;
    return QString("unknown command \"%1\"").arg(c);
}

ParsedScript ScriptParser::parse(const QString& text) const {
    ParsedScript script;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString error;
        const auto words = split(lines[i], &error);
        if (!words) {
            script.errorLine = lineNumber;
            script.error = error;
            return script;
        }
        if (words->isEmpty())
            continue;
        ScriptStep step;
        step.line = lineNumber;
        step.command = words->first().toLower();
        for (qsizetype w = 1; w < words->size(); ++w) {
            const auto argument = expand(words->at(w), &error);
            if (!argument) {
                script.errorLine = lineNumber;
                script.error = error;
                return script;
            }
            step.arguments.append(*argument);
        }
        if (const auto problem = checkArguments(step)) {
            script.errorLine = lineNumber;
            script.error = *problem;
            return script;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

} // namespace brivalo::host
