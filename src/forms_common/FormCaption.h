#pragma once

#include <QString>

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::forms {

/// The caption a window shows: design caption, a blank, the company, " - Utente: " and the user name.
QString composeCaption(const QString& designCaption, const environment::TTabXForm& environment);

} // namespace brivalo::forms
