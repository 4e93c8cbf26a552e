#pragma once
// Runs a piece of a test under a locale: "C", or "it_IT" (Qt's default locale Italian, the
// host's formatting with decimal "," and, when the system has it, the C library's Italian
// locale too). The previous settings come back when the scope ends.

#include "platform/text/HostFormat.h"

#include <QLocale>
#include <clocale>
#include <string>

namespace brivalo::testing {

class LocaleScope {
public:
    explicit LocaleScope(const QString& name)
        : m_qtLocale(QLocale()), m_hostFormat(text::hostFormat()), m_cLocale(std::setlocale(LC_ALL, nullptr)) {
        if (name == "C") {
            QLocale::setDefault(QLocale::c());
            text::setHostFormat({'.', ',', "dd/MM/yyyy"});
            std::setlocale(LC_ALL, "C");
        } else {
            QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
            text::setHostFormat({',', '.', "dd/MM/yyyy"});
            for (const char* candidate : {"it_IT.UTF-8", "it_IT.utf8", "it_IT"})
                if (std::setlocale(LC_ALL, candidate))
                    break;
        }
    }
    ~LocaleScope() {
        QLocale::setDefault(m_qtLocale);
        text::setHostFormat(m_hostFormat);
        std::setlocale(LC_ALL, m_cLocale.c_str());
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_qtLocale;
    text::FormatSettings m_hostFormat;
    std::string m_cLocale;
};

} // namespace brivalo::testing
