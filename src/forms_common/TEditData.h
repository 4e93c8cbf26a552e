#pragma once
// The date field of every window that asks for a date: a line edit that completes the
// date as it is typed. After each key is released (except Delete, Backspace, Left, Right
// and Ctrl+C) the text is looked at by its length:
//  - 2 characters: a day 1..31 becomes two digits and "/" ("5/" -> "05/"); any other day
//    selects the whole text;
//  - 5 characters: a month 1..12 becomes two digits and "/" ("05/3" -> "05/03/"); any
//    other month selects characters 4 to 6;
//  - 8 characters: a two-digit year other than 19 and 20 becomes four digits (50..99 ->
//    19xx, 00..49 -> 20xx); 19 and 20 are left alone (a four-digit year is being typed);
//    a year that is not a number selects characters 7 to 9.
// Whenever the text changes the caret moves to its end. A "/" typed right after one the
// field added is dropped, so that a date typed with its separators stays as typed.

#include <QDate>
#include <QLineEdit>

namespace brivalo::forms {

class TEditData : public QLineEdit {
    Q_OBJECT
public:
    /// What the completion does to a text: the new text (the same when unchanged) and the
    /// part to select (length 0 when nothing is selected).
    struct Completion {
        QString text;
        bool changed = false;
        int selectionStart = 0;
        int selectionLength = 0;
    };

    explicit TEditData(QWidget* parent = nullptr);

    /// The completion of a text as it stands after a key was released.
    static Completion completeTyping(const QString& typed);
    /// The typed date ("dd/MM/yyyy"), or a null date when the text is not a valid date.
    QDate date() const;
    void setDate(const QDate& date);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace brivalo::forms
