#pragma once
// The two dialogs the group creation opens in the middle of a run: the anomaly on the
// count of Italian customers (TSegnalazCliForm, "Continuare lo stesso?") and the preview of
// one counterpart's registrations (TAntepRegGruppoForm). The window passes its own; tests
// pass answers.

#include <QString>

namespace brivalo::spesometro_2011 {

class GroupPreview;

class GroupDialogs {
public:
    virtual ~GroupDialogs() = default;
    /// Shows the anomaly text and the listing (header and one line per customer); true for "&Si".
    virtual bool continueAfterAnomaly(const QString& anomaly, const QString& listing) = 0;
    /// Shows the preview modally; true when it closed with "&Crea gruppo" accepted.
    virtual bool previewGroup(GroupPreview& preview) = 0;
};

} // namespace brivalo::spesometro_2011
