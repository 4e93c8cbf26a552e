/*
 * Sets up, for the mail tests, a host installation through HostFixture and a TTabXForm environment
 * over it that reports to a scripted interface. Stored TABX values and the technical log are read
 * straight from disk, so tests check what was actually persisted. settingsFor builds a complete
 * account for a loopback server.
 */
#include "MailEnvironment.h"

#include "platform/text/Cp1252.h"
#include "platform/text/HostPath.h"

#include <QFile>

namespace brivalo::testing {

MailEnvironment::MailEnvironment() {
    environment::HostSettings settings;
    settings.hostFolder = m_host.hostFolder();
    m_environment = std::make_unique<environment::TTabXForm>(settings, m_ui);
    // Once the user is set, the value loaded for "Archivio" is inserted under "QND" before
    // ConnettiDatabase1 opens that database.
    m_environment->SetUserPerNum(HostFixture::kUser);
    m_environment->InserisciTesto("QND", "Archivio", m_environment->CaricaParametro("Archivio"));
    m_environment->ConnettiDatabase1("Archivio");
}

// The rows are counted first, so a missing row, returned as "<no row>", is told apart from a
// stored empty value.
QString MailEnvironment::storedValue(const QString& name, const QString& column) const {
    const QString count = HostFixture::queryText(
        m_host.nativeArchivePath(),
        QString("SELECT COUNT(*) FROM TABX WHERE NOME='%1' AND UTENTE IS NULL").arg(name));
    if (count == "0")
        return "<no row>";
    return HostFixture::queryText(
        m_host.nativeArchivePath(),
        QString("SELECT %1 FROM TABX WHERE NOME='%2' AND UTENTE IS NULL").arg(column, name));
}

QString MailEnvironment::technicalLog() const {
    QFile file(text::nativePath(m_environment->technicalLog().path()));
    // The log is decoded as Windows-1252; a missing or unreadable file gives "".
    return file.open(QIODevice::ReadOnly) ? text::fromCp1252(file.readAll()) : QString();
}

spesometro2017::MailSettings MailEnvironment::settingsFor(int port, const QString& password) {
    spesometro2017::MailSettings s;
    s.descrAccount = "Studio Rossi";
    s.indirizzo = "studio@prova.it";
    s.nomeAccount = "mario";
    s.password = password;
    s.smtp = "127.0.0.1";
    s.portaSmtp = QString::number(port);
    s.oggettoMail = QString::fromUtf8("Spesometro: i file dell'anno");
    s.testoMail = QString::fromUtf8("Buongiorno,\nin allegato i file della comunicazione.\nCordialità");
    return s;
}

} // namespace brivalo::testing
