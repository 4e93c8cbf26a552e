#include "entry/FormRegistry.h"

#include "acquisition/TAcquisizForm.h"
#include "archive_forms/ArchiveBrowseForms.h"
#include "forms_common/PendingForm.h"

#include <QWidget>
#include <map>

namespace brivalo::entry {
namespace {

using Factory = QWidget* (*)(const WindowSpec&, environment::TTabXForm&);

template <typename Form> QWidget* make(const WindowSpec&, environment::TTabXForm& environment) {
    return new Form(environment);
}

// Forms built so far, by class name; the others are shown as pending.
const std::map<QString, Factory>& factories() {
    static const std::map<QString, Factory> map = {
        {"TClientiForm", &make<archive_forms::TClientiForm>},
        {"TFornitoriForm", &make<archive_forms::TFornitoriForm>},
        {"TPNotaForm", &make<archive_forms::TPNotaForm>},
        {"TPContiForm", &make<archive_forms::TPContiForm>},
        {"TCauForm", &make<archive_forms::TCauForm>},
        {"TAcquisizForm", &make<acquisition::TAcquisizForm>},
    };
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
