// The entry points of the test library, with the signature of the real library's exports.

#include "FixtureForm.h"

#include <QMessageBox>
#include <QTimer>
#include <cstdint>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace brivalo::testing::hostfixture;

/// Shows the test window.
FIXTURE_EXPORT std::int32_t ShowFixtureFormX(std::int32_t user, std::int32_t slot) {
    (new FixtureForm(user, slot))->show();
    return 0;
}

/// Reports an error before the window shows, as a launch whose archive cannot be opened does.
FIXTURE_EXPORT std::int32_t ShowFixtureErrorFormX(std::int32_t, std::int32_t) {
    QMessageBox box(QMessageBox::Critical, "Errore", "Errore apertura archivio", QMessageBox::Ok);
    box.exec();
    createPlainForm("TFixtureErrorForm", "archivio non disponibile")->show();
    return 0;
}

/// Shows nothing and returns 3.
FIXTURE_EXPORT std::int32_t ShowFixtureNothingX(std::int32_t, std::int32_t) {
    return 3;
}

/// Shows a window that closes itself as soon as the event loop runs.
FIXTURE_EXPORT std::int32_t ShowFixtureSelfClosingX(std::int32_t, std::int32_t) {
    QWidget* window = createPlainForm("TFixtureSelfClosingForm", "chiusura automatica");
    window->show();
    QTimer::singleShot(0, window, &QWidget::close);
    return 0;
}
