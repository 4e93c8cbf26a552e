#pragma once
// A host installation with its company archive open in an environment, for the tests of
// the 2017 mail settings and dispatch; messages go to a scripted user interface.

#include "environment/TTabXForm.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "spesometro_2017/MailSettings.h"
#include "support/HostFixture.h"

#include <memory>

namespace brivalo::testing {

class MailEnvironment {
public:
    MailEnvironment();

    environment::TTabXForm& environment() { return *m_environment; }
    ui::ScriptedUserInterface& ui() { return m_ui; }
    const HostFixture& host() const { return m_host; }

    /// The TESTO (or MEMO) of a TABX row with no user, as stored; "<no row>" when there is none.
    QString storedValue(const QString& name, const QString& column = "TESTO") const;
    /// The technical log as text ("" when it was never written).
    QString technicalLog() const;

    /// A complete account for a server on loopback at `port`.
    static spesometro2017::MailSettings settingsFor(int port, const QString& password);

private:
    HostFixture m_host;
    ui::ScriptedUserInterface m_ui;
    std::unique_ptr<environment::TTabXForm> m_environment;
};

} // namespace brivalo::testing
