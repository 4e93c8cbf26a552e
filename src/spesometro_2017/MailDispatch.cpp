/*
 * Runs one mail send of the export files: send checks the request, loads the mail settings,
 * composes the message and only then starts the SMTP exchange, in which the user's confirmation is
 * asked through a callback. Every stop is reported through the user interface; failed connections
 * and failed sends also go to the technical log under one context.
 */
#include "spesometro_2017/MailDispatch.h"

#include "environment/TTabXForm.h"
#include "platform/mail/SmtpClient.h"
#include "platform/ui/UserInterface.h"

namespace brivalo::spesometro2017 {
namespace {

constexpr const char* kNoRecipient = "Attenzione: manca la mail di destinazione";
constexpr const char* kIncomplete = "Attenzione: la configurazione per l'invio mail non è completa.\r"
                                    "Compilare tutti i campi presenti nella finestra Impostazioni mail";
constexpr const char* kNotConnected = "Attenzione: Impossibile connettersi al server SMTP ";
constexpr const char* kNotSent = "Attenzione: Errore durante l'invio del messaggio di posta:\r";
constexpr const char* kSent = "Messaggio di posta inviato";
constexpr const char* kLogContext = "invio mail spesometro 2017";

} // namespace

MailDispatch::MailDispatch(environment::TTabXForm& environment, ui::UserInterface& ui)
    : m_environment(environment), m_ui(ui) {}

mail::MailMessage MailDispatch::composeMessage(const MailSettings& settings,
                                               const MailDispatchRequest& request,
                                               QStringList* invalidRecipients) {
    mail::MailMessage message;
    message.sender = {settings.descrAccount, settings.indirizzo.trimmed()};
    // Recipients are parsed from the recipient box; entries that are not addresses go to the
    // invalid list, not into the message.
    const mail::AddressList recipients = mail::parseAddressList(request.mailDestinazione);
    message.recipients = recipients.addresses;
    if (invalidRecipients)
        *invalidRecipients = recipients.invalid;
    message.subject = settings.oggettoMail;
    message.body = settings.testoMail;
    // One attachment for each of the kCount file kinds, in kind order, with its native path and
    // the name shown.
    for (int kind = 0; kind < ExportFileSet::kCount; ++kind)
        message.attachments << mail::MailAttachment{request.files.nativePath(kind),
                                                    request.files.names[size_t(kind)]};
    return message;
}

std::optional<CheckFailure> MailDispatch::checkRequest(const MailDispatchRequest& request) const {
    // The first failure wins: the folder, then for each file its name before its existence, then
    // the recipient, whose box takes the focus.
    if (auto failure = request.files.checkFolder())
        return failure;
    for (int kind = 0; kind < ExportFileSet::kCount; ++kind) {
        if (auto failure = request.files.checkName(kind))
            return failure;
        if (auto failure = request.files.checkExists(kind))
            return failure;
    }
    if (request.mailDestinazione.trimmed().isEmpty())
        return CheckFailure{kNoRecipient, ExportField::MailDestinazione};
    return std::nullopt;
}

MailDispatch::Result MailDispatch::refuse(const CheckFailure& failure) {
    m_ui.warning(failure.message);
    return {Outcome::Refused, failure.field};
}

MailDispatch::Result MailDispatch::reportNotSent(const QString& cause) {
    m_environment.technicalLog().write(kLogContext, cause);
    m_ui.error(kNotSent + cause);
    return {Outcome::NotSent, std::nullopt};
}

MailDispatch::Result MailDispatch::send(const MailDispatchRequest& request) {
    if (const auto failure = checkRequest(request))
        return refuse(*failure);

    // Read afresh on each send, so changes from the settings dialog apply at once; an unreadable
    // password leaves its field empty, which the completeness test then refuses.
    const MailSettings settings = MailSettingsStore(m_environment).load().settings;
    if (!settings.complete()) {
        m_ui.warning(kIncomplete);
        return {Outcome::Refused, std::nullopt};
    }

    // Addresses that cannot go into the envelope stop the send before any connection.
    QStringList invalidRecipients;
    const mail::MailMessage message = composeMessage(settings, request, &invalidRecipients);
    // The sender is the trimmed account address and is tested before the recipients, so a bad
    // sender is reported even when recipients are bad too.
    if (!mail::isValidAddress(message.sender.address))
        return reportNotSent("indirizzo del mittente non valido: " + message.sender.address);
    if (!invalidRecipients.isEmpty())
        return reportNotSent("indirizzo di destinazione non valido: " + invalidRecipients.join(", "));
    if (message.recipients.isEmpty())
        return reportNotSent("nessun indirizzo di destinazione");

    const QString question = "Inviare i file a " + request.mailDestinazione + "?";
    const mail::SmtpOutcome outcome =
        mail::SmtpClient().send(settings.account(), message, [&] { return m_ui.confirm(question); });
    switch (outcome.stage) {
    case mail::SmtpOutcome::Stage::Sent:
        m_ui.information(kSent);
        return {Outcome::Sent, std::nullopt};
    case mail::SmtpOutcome::Stage::Declined:
        return {Outcome::Declined, std::nullopt};
    case mail::SmtpOutcome::Stage::NotConnected:
        // A failed connection is reported with the server name and keeps its own outcome, not
        // NotSent.
        m_environment.technicalLog().write(kLogContext, "server " + settings.smtp + ": " + outcome.errorText);
        m_ui.error(kNotConnected + settings.smtp + "\r" + outcome.errorText);
        return {Outcome::NotConnected, std::nullopt};
    case mail::SmtpOutcome::Stage::NotSent:
        break;
    }
    // NotSent leaves the switch to share the log-and-error path of the address failures.
    return reportNotSent(outcome.errorText);
}

} // namespace brivalo::spesometro2017
