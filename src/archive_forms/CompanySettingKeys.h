#pragma once
// The dictionary of the company settings: the rows of the archive's TABX, identified by
// name alone (no user), that describe the company to the telematic files and tell the
// acquisitions and consolidations how to read its books. One row per key: its name, the
// field of the settings window that edits it (page, group, caption, kind, length), and
// the label of the message shown when it cannot be written. The keys are listed in the
// order the window writes them; the launches copy them into the parameter store from here.

#include "environment/StoreEntries.h"

#include <QString>
#include <vector>

namespace brivalo::archive_forms {

/// How a key is edited and stored.
enum class SettingKind {
    Text,          ///< a line of text, stored as typed
    Date,          ///< a date field, stored as typed ("dd/mm/yyyy")
    Sex,           ///< the list "M", "F"
    Check,         ///< a check box, "1" checked or "0"
    Recognition,   ///< the radio group of a recognition rule, "0" or "1"
    Communication, ///< the radio buttons "Ordinaria" / "Sostitutiva", "O" or "S"
    Memo,          ///< a list separated by ";", stored in TABX.MEMO
};

/// The check run when the field is left.
enum class FieldCheck {
    None,
    FiscalCode, ///< 11 characters: a partita IVA; otherwise a codice fiscale (full check)
    VatNumber,  ///< always a partita IVA
};

/// The pages of the settings window, in the order of its tabs.
enum class SettingPage { Anagrafiche, OpzAllCliFor, OpzSpesometro, SoggettoComunicazione };

struct CompanySettingKey {
    QString key;
    SettingPage page;
    QString group;   ///< the group box holding the field ("" when none)
    QString caption; ///< the field's caption
    SettingKind kind;
    QString failureLabel; ///< follows "Impossibile settare il parametro "
    int maxLength = 0;    ///< characters, 0 when the field has no limit of its own
    bool upperCase = false;
    bool digitsOnly = false; ///< saved only when it is an integer (telephone, fax)
    FieldCheck check = FieldCheck::None;

    bool isMemo() const { return kind == SettingKind::Memo; }
    /// The value of a check box or radio group as read: "1" checked, anything else not.
    static bool isChecked(const QString& value) { return value == "1"; }
};

/// Every key the settings window edits, in the order it writes them.
const std::vector<CompanySettingKey>& companySettingKeys();
/// The key of this name, or null.
const CompanySettingKey* companySettingKey(const QString& key);

/// What the settings window's launch copies into the parameter store: every key it edits
/// (section "TBX"; the memo keys into the entry's memo).
std::vector<environment::CompanySetting> companySettingsOfTheWindow();

/// The caption of a page's tab.
QString pageCaption(SettingPage page);

/// The company setting of the export folder, written by the folder chooser.
inline constexpr const char* kPercorsoFileECF = "PercorsoFileECF";

} // namespace brivalo::archive_forms
