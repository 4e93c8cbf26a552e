#pragma once
// "Check Tracciati" of the company settings: brings the registration groups' table SPEINFO
// of an archive up to date with the two columns later versions read (FTONC VARCHAR(1),
// IMPOSTA DECIMAL(15,2)). Each missing column is announced, added and committed; a column
// that cannot be added is reported as an error, and the closing "Aggiunte effettuate" is
// shown only when every addition succeeded.

#include <QString>

namespace brivalo::firebird {
class Attachment;
}
namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::archive_forms {

class SpeinfoLayoutCheck {
public:
    SpeinfoLayoutCheck(firebird::Attachment& archive, ui::UserInterface& ui,
                       const environment::TechnicalLog* technicalLog = nullptr)
        : m_archive(archive), m_ui(ui), m_technicalLog(technicalLog) {}

    struct Outcome {
        int added = 0;
        int failed = 0;
    };
    Outcome run();

private:
    firebird::Attachment& m_archive;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_technicalLog;
};

} // namespace brivalo::archive_forms
