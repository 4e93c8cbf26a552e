#include "forms_common/TEditData.h"

#include "platform/text/HostFormat.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>

namespace brivalo::forms {
namespace {

// The number made of the digits of a text; an empty result reads as 0 and a result that is
// not a number (the extraction keeps ":" as well) reads as nothing.
std::optional<int> digitsValue(const QString& text) {
    QString digits;
    for (QChar c : text)
        if ((c >= '0' && c <= '9') || c == ':')
            digits += c;
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool isCompletionKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return false;
    default:
        break;
    }
    // Key code 3 is Ctrl+C (copying the text must not change it).
    return !(event.key() == Qt::Key_C && event.modifiers().testFlag(Qt::ControlModifier));
}

} // namespace

TEditData::TEditData(QWidget* parent) : QLineEdit(parent) {}

TEditData::Completion TEditData::completeTyping(const QString& typed) {
    // A "/" typed right after the one the field added itself is dropped: typing a whole date
    // with its separators ("31/12/2030") gives that date.
    const bool doubled = typed.endsWith("//") && (typed.size() == 4 || typed.size() == 7);
    const QString text = doubled ? typed.chopped(1) : typed;
    Completion result{text, doubled};
    if (doubled)
        return result;
    switch (text.size()) {
    case 2: {
        const std::optional<int> day = digitsValue(text);
        if (!day || *day < 1 || *day > 31) {
            result.selectionLength = int(text.size());
            return result;
        }
        result.text = QString("%1/").arg(*day, 2, 10, QChar('0'));
        break;
    }
    case 5: {
        const std::optional<int> month = digitsValue(text.mid(3));
        if (!month || *month < 1 || *month > 12) {
            result.selectionStart = 3;
            result.selectionLength = 3;
            return result;
        }
        result.text = (*month < 10 ? text.left(3) + "0" + QString::number(*month) : text) + "/";
        break;
    }
    case 8: {
        const QString lastTwo = text.right(2);
        auto isDigit = [](QChar c) { return c >= '0' && c <= '9'; };
        if (!isDigit(lastTwo[0]) || !isDigit(lastTwo[1])) {
            result.selectionStart = 6;
            result.selectionLength = 3;
            return result;
        }
        const int year = lastTwo.toInt();
        if (year == 19 || year == 20)
            return result;
        result.text = text.left(6) + QString::number(year >= 50 ? year + 1900 : year + 2000);
        break;
    }
    default:
        return result;
    }
    result.changed = result.text != typed;
    return result;
}

QDate TEditData::date() const {
    const QDate parsed = QDate::fromString(text(), "dd/MM/yyyy");
    return parsed.isValid() ? parsed : QDate();
}

void TEditData::setDate(const QDate& date) {
    setText(text::dateToText(date));
}

void TEditData::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!isCompletionKey(*event))
        return;
    const Completion completion = completeTyping(text());
    if (completion.changed) {
        setText(completion.text);
        setCursorPosition(int(completion.text.size()));
    }
    if (completion.selectionLength > 0)
        setSelection(completion.selectionStart,
                     std::min(completion.selectionLength, int(text().size()) - completion.selectionStart));
}

} // namespace brivalo::forms
