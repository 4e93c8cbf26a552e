#pragma once
// The checks of the company settings: the one run when a fiscal-code field is left, and
// those run before a save (telephone and fax numbers, the two supplier siglas, the kind of
// communication and its protocol). Each answers the message to show, or nothing.

#include "platform/ui/UserInterface.h"

#include <QMap>
#include <QString>
#include <optional>

namespace brivalo::archive_forms {

struct SettingsNotice {
    ui::MessageKind kind;
    QString text;
};

/// The check of a field when it is left (FieldCheck of its key): an empty value passes; a
/// fiscal code of 11 characters is checked as a partita IVA, any other in full; a VAT number
/// always as a partita IVA. The check's own text when it fails.
std::optional<QString> checkSettingField(const QString& key, const QString& value);

/// The checks before a save, in their order; the first that fails stops the save.
std::optional<SettingsNotice> checkSettingsBeforeSave(const QMap<QString, QString>& values);

} // namespace brivalo::archive_forms
