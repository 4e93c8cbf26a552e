#pragma once
// A window whose content is not available in this version: it has its class name,
// caption and lifecycle, and says plainly that the function is not available yet.

#include <QWidget>

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::forms {

class PendingForm : public QWidget {
    Q_OBJECT
public:
    PendingForm(const QString& className, const QString& designCaption, environment::TTabXForm& environment,
                QWidget* parent = nullptr);
};

} // namespace brivalo::forms
