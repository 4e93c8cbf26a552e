#pragma once
// Sends the four files of the 2017 communication by mail, the engine behind the export
// window's "Invia mail con file allegati" (the window saves its settings first, then
// hands over the folder, the four names and the recipient). In order: the checks of the
// folder, of each file's name and existence and of the recipient, each stopping with its
// warning; the mail account's settings, refused while incomplete; one connection to the
// server with the login, and while it is open the question "Inviare i file a ...?";
// then the message with the four files attached, and its outcome. The connection is
// closed in every case. Messages go through the user interface; the technical causes of
// a failure also go to the technical log.
//
// Typical use, from the window:
//   MailDispatch dispatch(environment, environment.ui());
//   const auto result = dispatch.send({files, EditMailDestinazione->text()});
//   if (result.focus) focusBox(*result.focus);

#include "platform/mail/MailMessage.h"
#include "spesometro_2017/ExportFileSet.h"
#include "spesometro_2017/MailSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::spesometro2017 {

struct MailDispatchRequest {
    ExportFileSet files;
    /// The recipient box: one or more addresses separated by commas or semicolons.
    QString mailDestinazione;
};

class MailDispatch {
public:
    enum class Outcome {
        Sent,
        /// A check or the settings stopped it before any connection.
        Refused,
        NotConnected,
        /// The user answered no: nothing was sent.
        Declined,
        NotSent,
    };
    struct Result {
        Outcome outcome;
        /// The box to put the focus on, when a check about a box stopped it.
        std::optional<ExportField> focus;
    };

    MailDispatch(environment::TTabXForm& environment, ui::UserInterface& ui);

    Result send(const MailDispatchRequest& request);

    /// The message of the settings and the request: sender, recipients, subject, body
    /// and the four files in order under the names shown. Recipients that are not
    /// addresses are left out and listed in `invalidRecipients`.
    static mail::MailMessage composeMessage(const MailSettings& settings, const MailDispatchRequest& request,
                                            QStringList* invalidRecipients = nullptr);

private:
    std::optional<CheckFailure> checkRequest(const MailDispatchRequest& request) const;
    Result refuse(const CheckFailure& failure);
    Result reportNotSent(const QString& cause);

    environment::TTabXForm& m_environment;
    ui::UserInterface& m_ui;
};

} // namespace brivalo::spesometro2017
