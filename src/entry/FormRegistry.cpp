#include "entry/FormRegistry.h"

#include "forms_common/PendingForm.h"

#include <QWidget>
#include <map>

namespace brivalo::entry {
namespace {

using Factory = QWidget* (*)(const WindowSpec&, environment::TTabXForm&);

// Forms built so far, by class name; the others are shown as pending.
const std::map<QString, Factory>& factories() {
    static const std::map<QString, Factory> map = {};
    return map;
}

} // namespace

QWidget* createForm(const WindowSpec& spec, environment::TTabXForm& environment) {
    auto it = factories().find(spec.className);
    if (it != factories().end())
        return it->second(spec, environment);
    return new forms::PendingForm(spec.className, spec.caption, environment);
}

} // namespace brivalo::entry
