#pragma once
// Where the host lives and how the library reaches its databases.

#include <QString>

namespace brivalo::environment {

struct HostSettings {
    /// The server's default administrator password, used when nothing else is configured.
    static constexpr const char* kDefaultAdministratorPassword = "pondwheel";

    /// The host's program folder in host form, ending with a backslash.
    QString hostFolder;
    /// Password of the database administrator for every connection the library makes.
    QString administratorPassword = kDefaultAdministratorPassword;

    /// The settings of the running application: the host folder is the application
    /// property "brivalo.hostFolder" when the host sets it, otherwise the executable's
    /// folder; the password is the environment variable ISC_PASSWORD when set.
    static HostSettings fromApplication();
};

} // namespace brivalo::environment
