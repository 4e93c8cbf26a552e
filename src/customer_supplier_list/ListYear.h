#pragma once
// The year of a list as the windows take it, and whether it has been consolidated.
//
// A year is four digits that make "01/01/" + year a date: the year is matched as text
// against ELCLIFOR.ANNO and as a number against the year of the document dates, so "24"
// (which the host's date reading would take for 2024) is not a year of the lists.
//
// A year is consolidated when ELCLIFOR or ELCFTOT has a row for it: a consolidation whose
// counterparts were all removed (amounts all zero) leaves no ELCLIFOR row but does leave its
// totals row, and the year stays consolidated until the cancellation deletes both.

#include <QString>
#include <optional>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::customer_supplier_list {

/// The year as a number, or nothing when the text is not a year of the lists.
std::optional<int> listYear(const QString& text);

/// Whether the year has rows in ELCLIFOR or ELCFTOT; throws firebird::Error.
bool isConsolidated(firebird::Transaction& transaction, const QString& year);

/// The checks before a consolidated year is read (its file, its printout), in order, the
/// first that fails telling the user: a year is set, the archive exists, the year is valid,
/// the year is consolidated and has its one totals row. A database failure is told and
/// logged under `context`.
bool checkConsolidatedYear(firebird::Transaction& transaction, const QString& archivio, const QString& year,
                           ui::UserInterface& ui, const environment::TechnicalLog* technicalLog,
                           const QString& context);

} // namespace brivalo::customer_supplier_list
