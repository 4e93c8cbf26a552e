#include "archive_forms/CompanySettingsChecks.h"

#include "archive/FiscalCodeChecks.h"
#include "archive_forms/CompanySettingKeys.h"

namespace brivalo::archive_forms {
namespace {

bool isDigits(const QString& value) {
    for (QChar c : value)
        if (c < '0' || c > '9')
            return false;
    return !value.isEmpty();
}

} // namespace

std::optional<QString> checkSettingField(const QString& key, const QString& value) {
    const CompanySettingKey* setting = companySettingKey(key);
    if (!setting || setting->check == FieldCheck::None || value.isEmpty())
        return std::nullopt;
    const archive::FiscalCheck result = setting->check == FieldCheck::VatNumber || value.size() == 11
                                            ? archive::ControllaPartitaIva(value)
                                            : archive::ControllaCodiceFiscale(value, true);
    if (result.ok)
        return std::nullopt;
    return result.message;
}

std::optional<SettingsNotice> checkSettingsBeforeSave(const QMap<QString, QString>& values) {
    using ui::MessageKind;
    // A telephone number of 12 digits is still a number: the digits are checked, not the
    // size of an integer.
    if (const QString phone = values.value("SOGGDITTATELEFONO"); !phone.isEmpty() && !isDigits(phone))
        return SettingsNotice{
            MessageKind::Information,
            "Attenzione: il numero di Telefono deve essere espresso solamente in forma numerica"};
    if (const QString fax = values.value("SOGGDITTAFAX"); !fax.isEmpty() && !isDigits(fax))
        return SettingsNotice{
            MessageKind::Information,
            "Attenzione: il numero di Fax deve essere espresso solamente in forma numerica"};
    const QString siglaFor = values.value("SiglaFor");
    if (!siglaFor.isEmpty() && siglaFor == values.value("SiglaFor2"))
        return SettingsNotice{
            MessageKind::Warning,
            "Attenzione: la sigla di riferimento per CODICEPAESE usata come criterio riconoscimento "
            "fornitori "
            "esteri/esclusi da presentazione non può essere la stessa usata per il criterio riconoscimento "
            "fornitori senza PI/CF (es: schede carb.)"};
    const bool replacing = values.value("TipoComunicazione") == "S";
    const QString protocol = values.value("ProtComunicazDaSost");
    if (replacing && protocol.isEmpty())
        return SettingsNotice{
            MessageKind::Warning,
            "Attenzione: per effettuare una comunicazione sostitutiva è necessario indicare il "
            "protocollo della comunicazione da sostituire"};
    if (!replacing && !protocol.isEmpty())
        return SettingsNotice{
            MessageKind::Warning,
            "Attenzione: per la comunicazione ordinaria non va indicato il protocollo della "
            "comunicazione da sostituire"};
    return std::nullopt;
}

} // namespace brivalo::archive_forms
