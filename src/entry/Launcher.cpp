#include "entry/Launcher.h"

#include "entry/WindowCatalog.h"
#include "environment/TTabXForm.h"
#include "forms_common/WindowSession.h"
#include "forms_common/WindowUserInterface.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/ItalianButtons.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace brivalo::entry {
namespace {

using environment::TTabXForm;
using forms::WindowDescription;

void fillStore(TTabXForm& env, const WindowDescription& window, const QString& user) {
    for (const environment::HostParameter& p : window.hostParameters)
        env.Inserisci("QND", p.storedAs, {}, env.CaricaParametro(p.key), {}, {}, {}, {}, user);
    const QString binDir = env.GetV(environment::binDirParameter().storedAs);
    for (const environment::DerivedEntry& d : window.derivedEntries)
        env.Inserisci(d.section, d.name, {}, d.valueFor(binDir), {}, {}, {}, {}, user);
}

void copyCompanySettings(TTabXForm& env, const WindowDescription& window, const QString& user) {
    for (const environment::CompanySetting& s : window.companySettings) {
        if (s.memo)
            env.Inserisci(s.section, s.key, {}, {}, {}, env.ValoreMTabX(s.key), {}, {}, user);
        else
            env.Inserisci(s.section, s.key, {}, env.ValoreTabX(s.key), {}, {}, {}, {}, user);
    }
}

void launchWindow(const WindowDescription& window, int32_t user, int32_t slot,
                  std::unique_ptr<ui::UserInterface>& userInterface) {
    text::applyHostFormat();
    // Qt's own dialogs (file choosers, print preview) speak Italian like the windows; a
    // missing translation package leaves them in English and is no reason to stop.
    ui::loadQtItalianTranslations();
    if (!userInterface)
        userInterface = std::make_unique<forms::WindowUserInterface>();
    auto env = std::make_unique<TTabXForm>(environment::HostSettings::fromApplication(), *userInterface);
    env->SetUserPerNum(user);
    const QString userText = QString::number(user);
    fillStore(*env, window, userText);
    env->IBDatabase1().disconnect();
    env->ConnettiDatabase1("Archivio");
    copyCompanySettings(*env, window, userText);

    TTabXForm& environment = *env;
    try {
        QWidget* widget = window.factory(window, environment);
        if (!widget)
            return; // the window refused to open and said why; its environment goes now
        forms::WindowSession::attachOwner(widget, std::move(env), std::move(userInterface),
                                          window.windowCode);
        // A window handle is a 32-bit value for the host; its row takes it as signed decimal.
        environment.ScritturaHandleDiApertura(slot, qint64(int32_t(widget->winId())));
        widget->show();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura finestra " + window.className, e.technical());
        environment.ui().error("Errore apertura archivio");
    }
}

// The last resort: the window's own interface when the launch still holds it, else a Qt one.
void reportInternalError(ui::UserInterface* userInterface, const QString& exportName, const char* cause) {
    const QString text = "Impossibile aprire la finestra richiesta: errore interno.";
    if (userInterface) {
        userInterface->error(text);
    } else {
        ui::QtUserInterface fallback;
        fallback.error(text);
    }
    if (cause)
        std::fprintf(stderr, "Brivalo %s: %s\n", qPrintable(exportName), cause);
}

} // namespace

int32_t launch(const QString& exportName, int32_t user, int32_t slot) noexcept {
    return launch(exportName, user, slot, nullptr);
}

int32_t launch(const QString& exportName, int32_t user, int32_t slot,
               std::unique_ptr<ui::UserInterface> userInterface) noexcept {
    if (!QApplication::instance()) {
        std::fprintf(stderr, "Brivalo: la libreria richiede un'applicazione Qt attiva\n");
        return 0;
    }
    const WindowDescription* window = findWindow(exportName);
    if (!window)
        return 0;
    try {
        launchWindow(*window, user, slot, userInterface);
    } catch (const std::exception& e) {
        reportInternalError(userInterface.get(), exportName, e.what());
    } catch (...) {
        reportInternalError(userInterface.get(), exportName, nullptr);
    }
    return 0;
}

} // namespace brivalo::entry
