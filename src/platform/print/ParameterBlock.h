#pragma once
// The parameter block the grid hands to the print module's "ShowVrCb11UniFormD": one text
// with no separators, "<KVRForm>" + "<SQLStampa>" SQL "</SQLStampa>" + "<NomeReport>" full
// path of the report definition "</NomeReport>" + "<TitoloStampa>" title "</TitoloStampa>" +
// "<AnteprimaDiretta>1</AnteprimaDiretta>" (preview) or "<EditaReportDiretto>1</EditaReportDiretto>"
// (designer) + "</KVRForm>".
//
// The grid's SQL carries its searched values as "?" markers, never as text; their values
// follow the mode, only when there are any, as "<ParametriSQL>" + one "<P tipo="...">"
// value "</P>" per marker + "</ParametriSQL>" (values with "&", "<" and ">" escaped).

#include <QString>
#include <QVariantList>
#include <optional>

namespace brivalo::print {

struct ParameterBlock {
    enum class Mode { Preview, Designer };

    QString sql;
    QString reportPath; // host form
    QString title;
    Mode mode = Mode::Preview;
    /// Values of the SQL's "?" markers: text, integers, decimals, dates, date-times or NULL.
    QVariantList sqlParameters;

    QString toText() const;
    /// The block read back; nothing when it is not a block of this form.
    static std::optional<ParameterBlock> parse(const QString& text);
};

} // namespace brivalo::print
