#pragma once
// The registration groups of a year (the work of the window TElabGruppiForm without the
// window): the registrations one counterpart received in the year in instalments or as
// periodic considerations are written to SPEINFO as one group, whose total is compared with
// the threshold and which the consolidation declares once.
//
// ElabGruppi(mode, value): "TUTTI" checks the count of Italian customers, then creates
// automatically a group for every counterpart of five sections in turn (resident
// customers by VAT number and fiscal code, quadro BL customers by foreign VAT number,
// resident suppliers, quadro BL suppliers, the fuel-card suppliers taken together);
// "CLIENTE" and "FORNITORE" work on the counterparts of the VAT number typed and show each
// one's registrations in the preview, where the user picks those of the group.
//
// Each registration belongs to one group at most: registrations already in a group (of an
// earlier run) are left alone, and a registration that two sections would claim (one naming
// both a customer and a supplier, a counterpart both resident and in the quadro BL, a fuel
// card supplier that is also resident) stays in the first group and the log says so. Group
// numbers go on from the highest number present, taken as a number. From after the question
// to before the end message the archive's run lock is held, and the registrations already
// grouped are read once it is held: two users cannot group the same registrations twice. The run writes in
// one transaction committed at its end; a failed INSERT, a "No" to the anomaly or a preview closed without a
// group roll back all of it.
//
// Also the consistency check of SPEINFO (VerificaRegolarita) and the statement of the group
// browser (MostraInfoGruppi).

#include "platform/ui/UserInterface.h"
#include "runs/ActionLock.h"
#include "spesometro_2011/BoundSql.h"
#include "spesometro_2011/SpesometroSettings.h"

#include <QDate>
#include <QString>

namespace brivalo::spesometro_2011 {

class GroupDialogs;

struct GroupOptions {
    QString modalitaPagamento = "2"; ///< "2" Frazionato, "3" Corrispettivi periodici
    bool forzaSoglia = false;        ///< CheckForzaSoglia
};

struct GroupOutcome {
    bool ran = false;       ///< false when a check or the confirmation stopped it
    bool committed = false; ///< the groups created are saved
    int groupsCreated = 0;
    qint64 rowsWritten = 0;
    qint64 alreadyGrouped = 0; ///< registrations of earlier groups left alone
    qint64 claimedTwice = 0;   ///< registrations another section had already grouped
    QVariant firstGroup;       ///< the number the run started from
    QString stopMessage;
};

class ElaborazioneGruppi {
public:
    static constexpr const char* kTutti = "TUTTI";
    static constexpr const char* kCliente = "CLIENTE";
    static constexpr const char* kFornitore = "FORNITORE";

    ElaborazioneGruppi(firebird::Transaction& transaction, SpesometroSettings settings, ui::UserInterface& ui,
                       ui::LogSink& memo, ui::ProgressSink& progress, GroupDialogs& dialogs,
                       const environment::TechnicalLog* technicalLog = nullptr,
                       runs::RunGuard* guard = nullptr);
    ~ElaborazioneGruppi();

    const SpesometroSettings& settings() const { return m_settings; }
    /// The host user named to another user whom the run lock refuses.
    void setUserName(const QString& userName);
    /// The year the window proposes: AnnoSpesometroDefault, else the current year.
    QString annoProposto() const;
    /// Whether SPEINFO has the columns of the groups (PICLIENTE); the window warns otherwise.
    bool speInfoAggiornata();

    /// ButtonElaboraClick ("TUTTI"), ButtonElabClienteClick, ButtonElabFornitoreClick.
    GroupOutcome ElabGruppi(const QString& anno, const QString& mode, const QString& value,
                            const GroupOptions& options);

    /// ButtonVerificaRegolaritaClick: the consistency check of SPEINFO, with its questions.
    void VerificaRegolarita();

    /// The group browser's statement (TMostraInfoGruppiForm): the SPEINFO rows of the year,
    /// narrowed by the values given (empty ones do not narrow). Nothing when the group
    /// number is not a number (the browser says so).
    static std::optional<BoundSql> infoGruppi(const QString& anno, const QString& piCliente,
                                              const QString& piFornitore, const QString& nrGruppo);

private:
    class Sections;
    bool checks(const QString& anno, QDate& from, QDate& to);

    firebird::Transaction& m_transaction;
    SpesometroSettings m_settings;
    ui::UserInterface& m_ui;
    ui::LogSink& m_memo;
    ui::ProgressSink& m_progress;
    GroupDialogs& m_dialogs;
    const environment::TechnicalLog* m_technicalLog;
    runs::ActionLock m_lock;
    QString m_userName;
};

} // namespace brivalo::spesometro_2011
