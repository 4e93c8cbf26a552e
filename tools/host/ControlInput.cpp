#include "ControlInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>

namespace brivalo::host {
namespace {

QString className(const QWidget& widget) {
    return QString::fromLatin1(widget.metaObject()->className());
}

std::optional<bool> parseFlag(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "1" || t == "true" || t == "yes" || t == "si" || t == "sì")
        return true;
    if (t == "0" || t == "false" || t == "no")
        return false;
    return std::nullopt;
}

void sendKey(QWidget& target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &release);
}

/// Replaces the edit's text by typing: select all, then one key per character (or Delete).
void typeInto(QLineEdit& edit, const QString& value) {
    edit.selectAll();
    if (value.isEmpty()) {
        if (!edit.text().isEmpty())
            sendKey(edit, Qt::Key_Delete, QString());
    } else {
        for (QChar c : value)
            sendKey(edit, 0, QString(c));
    }
    // Leaving the field ends the editing; the host moves no keyboard focus, so it says so itself.
    if (edit.hasAcceptableInput())
        emit edit.editingFinished();
}

std::optional<QString> setLineEdit(QLineEdit& edit, const QString& value, QString* shown) {
    if (edit.isReadOnly())
        return QString("%1 is read-only").arg(edit.objectName());
    typeInto(edit, value);
    *shown = edit.text();
    return std::nullopt;
}

std::optional<QString> setComboBox(QComboBox& combo, const QString& value, QString* shown) {
    if (combo.isEditable() && combo.lineEdit()) {
        typeInto(*combo.lineEdit(), value);
        *shown = combo.currentText();
        return std::nullopt;
    }
    int index = combo.findText(value, Qt::MatchExactly);
    if (index < 0)
        index = combo.findText(value, Qt::MatchFixedString); // case-insensitive
    if (index < 0) {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return QString("%1 has no item \"%2\" (items: %3)").arg(combo.objectName(), value, items.join(", "));
    }
    combo.setCurrentIndex(index);
    emit combo.activated(index);
    emit combo.textActivated(combo.itemText(index));
    *shown = combo.currentText();
    return std::nullopt;
}

std::optional<QString> setCheckable(QAbstractButton& button, const QString& value, QString* shown) {
    const auto wanted = parseFlag(value);
    if (!wanted)
        return QString("%1 takes 1/0 or true/false, not \"%2\"").arg(button.objectName(), value);
    if (button.isChecked() != *wanted) {
        if (!*wanted && qobject_cast<QRadioButton*>(&button) && button.autoExclusive())
            return QString("%1 is cleared by choosing another option").arg(button.objectName());
        button.click();
    }
    *shown = button.isChecked() ? "1" : "0";
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString& text) {
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "ddMMyyyy"}) {
        const QDate date = QDate::fromString(text.trimmed(), QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> parseTime(const QString& text) {
    for (const char* format : {"HH:mm:ss", "HH:mm", "H:mm"}) {
        const QTime time = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<QString> setDateTimeEdit(QDateTimeEdit& edit, const QString& value, QString* shown) {
    const QString text = value.trimmed();
    if (qobject_cast<QTimeEdit*>(&edit)) {
        const auto time = parseTime(text);
        if (!time)
            return QString("\"%1\" is not a time (HH:mm[:ss])").arg(value);
        edit.setTime(*time);
    } else if (qobject_cast<QDateEdit*>(&edit)) {
        const auto date = parseDate(text);
        if (!date)
            return QString("\"%1\" is not a date (dd/MM/yyyy)").arg(value);
        if (*date < edit.minimumDate() || *date > edit.maximumDate())
            return QString("%1 is outside the dates %2 accepts").arg(value, edit.objectName());
        edit.setDate(*date);
    } else {
        const QString datePart = text.section(' ', 0, 0);
        const QString timePart = text.section(' ', 1).trimmed();
        const auto date = parseDate(datePart);
        const auto time = timePart.isEmpty() ? std::optional<QTime>(QTime(0, 0)) : parseTime(timePart);
        if (!date || !time)
            return QString("\"%1\" is not a date and time (dd/MM/yyyy HH:mm)").arg(value);
        edit.setDateTime(QDateTime(*date, *time));
    }
    *shown = edit.text();
    return std::nullopt;
}

std::optional<QString> setSpinBox(QSpinBox& spin, const QString& value, QString* shown) {
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        return QString("\"%1\" is not a whole number").arg(value);
    if (number < spin.minimum() || number > spin.maximum())
        return QString("%1 takes %2 to %3, not %4")
            .arg(spin.objectName())
            .arg(spin.minimum())
            .arg(spin.maximum())
            .arg(number);
    spin.setValue(number);
    *shown = spin.text();
    return std::nullopt;
}

std::optional<QString> setDoubleSpinBox(QDoubleSpinBox& spin, const QString& value, QString* shown) {
    QString text = value.trimmed();
    if (text.contains(',')) // Italian form: "1.234,56"
        text = text.remove('.').replace(',', '.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return QString("\"%1\" is not a number").arg(value);
    if (number < spin.minimum() || number > spin.maximum())
        return QString("%1 is outside the range of %2").arg(value, spin.objectName());
    spin.setValue(number);
    *shown = spin.text();
    return std::nullopt;
}

std::optional<QString> setText(QWidget& control, const QString& value, QString* shown) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&control)) {
        if (plain->isReadOnly())
            return QString("%1 is read-only").arg(control.objectName());
        plain->setPlainText(value);
        *shown = plain->toPlainText();
        return std::nullopt;
    }
    auto* rich = qobject_cast<QTextEdit*>(&control);
    if (rich->isReadOnly())
        return QString("%1 is read-only").arg(control.objectName());
    rich->setPlainText(value);
    *shown = rich->toPlainText();
    return std::nullopt;
}

} // namespace

std::optional<QString> ControlInput::unreachable(const QWidget& control) {
    // Both follow the parents: a control in a hidden or disabled panel is hidden or disabled.
    if (!control.isVisible())
        return QString("%1 is hidden").arg(control.objectName());
    if (!control.isEnabled())
        return QString("%1 is disabled").arg(control.objectName());
    return std::nullopt;
}

bool ControlInput::isSecret(const QWidget& control) {
    const auto* edit = qobject_cast<const QLineEdit*>(&control);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

std::optional<QString> ControlInput::set(QWidget& control, const QString& value, QString* shown) {
    if (const auto problem = unreachable(control))
        return problem;
    if (auto* edit = qobject_cast<QLineEdit*>(&control))
        return setLineEdit(*edit, value, shown);
    if (qobject_cast<QPlainTextEdit*>(&control) || qobject_cast<QTextEdit*>(&control))
        return setText(control, value, shown);
    if (auto* combo = qobject_cast<QComboBox*>(&control))
        return setComboBox(*combo, value, shown);
    if (auto* button = qobject_cast<QAbstractButton*>(&control); button && button->isCheckable())
        return setCheckable(*button, value, shown);
    if (auto* dateTime = qobject_cast<QDateTimeEdit*>(&control))
        return setDateTimeEdit(*dateTime, value, shown);
    if (auto* spin = qobject_cast<QSpinBox*>(&control))
        return setSpinBox(*spin, value, shown);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(&control))
        return setDoubleSpinBox(*spin, value, shown);
    return QString("%1 is a %2, which takes no value").arg(control.objectName(), className(control));
}

std::optional<QString> ControlInput::click(QWidget& control) {
    auto* button = qobject_cast<QAbstractButton*>(&control);
    if (!button)
        return QString("%1 is a %2, not a button").arg(control.objectName(), className(control));
    if (const auto problem = unreachable(control))
        return problem;
    button->click();
    return std::nullopt;
}

std::optional<QString> ControlInput::trigger(QAction& action) {
    if (!action.isVisible())
        return QString("%1 is hidden").arg(action.objectName());
    if (!action.isEnabled())
        return QString("%1 is disabled").arg(action.objectName());
    action.trigger();
    return std::nullopt;
}

} // namespace brivalo::host
