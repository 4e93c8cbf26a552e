#include "entry/Launcher.h"

#include "entry/FormRegistry.h"
#include "entry/WindowCatalog.h"
#include "environment/TTabXForm.h"
#include "forms_common/WindowSession.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/QtUserInterface.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace brivalo::entry {
namespace {

using environment::TTabXForm;

void fillStore(TTabXForm& env, const WindowSpec& spec, const QString& user) {
    for (const HostParameter& p : spec.hostParameters)
        env.Inserisci("QND", p.storedAs, {}, env.CaricaParametro(p.key), {}, {}, {}, {}, user);
    const QString binDir = env.GetV("BinDir");
    for (const DerivedEntry& d : spec.derivedEntries)
        env.Inserisci(d.section, d.name, {}, d.relativePath.isEmpty() ? QString() : binDir + d.relativePath,
                      {}, {}, {}, {}, user);
}

void copyCompanySettings(TTabXForm& env, const WindowSpec& spec, const QString& user) {
    for (const CompanySetting& s : spec.companySettings) {
        if (s.memo)
            env.Inserisci(s.section, s.key, {}, {}, {}, env.ValoreMTabX(s.key), {}, {}, user);
        else
            env.Inserisci(s.section, s.key, {}, env.ValoreTabX(s.key), {}, {}, {}, {}, user);
    }
}

void launchWindow(const WindowSpec& spec, int32_t user, int32_t slot) {
    text::applyHostFormat();
    auto ui = std::make_unique<ui::QtUserInterface>();
    auto env = std::make_unique<TTabXForm>(environment::HostSettings::fromApplication(), *ui);
    env->SetUserPerNum(user);
    const QString userText = QString::number(user);
    fillStore(*env, spec, userText);
    env->IBDatabase1().disconnect();
    env->ConnettiDatabase1("Archivio");
    copyCompanySettings(*env, spec, userText);

    TTabXForm& environment = *env;
    try {
        QWidget* window = createForm(spec, environment);
        forms::WindowSession::attachOwner(window, std::move(env), std::move(ui), spec.windowCode);
        // A window handle is a 32-bit value for the host; its row takes it as signed decimal.
        environment.ScritturaHandleDiApertura(slot, qint64(int32_t(window->winId())));
        window->show();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura finestra " + spec.className, e.technical());
        environment.ui().error("Errore apertura archivio");
    }
}

} // namespace

int32_t launch(const QString& exportName, int32_t user, int32_t slot) noexcept {
    if (!QApplication::instance()) {
        std::fprintf(stderr, "Brivalo: la libreria richiede un'applicazione Qt attiva\n");
        return 0;
    }
    const WindowSpec* spec = findWindow(exportName);
    if (!spec)
        return 0;
    try {
        launchWindow(*spec, user, slot);
    } catch (const std::exception& e) {
        ui::QtUserInterface fallback;
        fallback.error("Impossibile aprire la finestra richiesta: errore interno.");
        std::fprintf(stderr, "Brivalo %s: %s\n", qPrintable(exportName), e.what());
    } catch (...) {
        ui::QtUserInterface fallback;
        fallback.error("Impossibile aprire la finestra richiesta: errore interno.");
    }
    return 0;
}

} // namespace brivalo::entry
