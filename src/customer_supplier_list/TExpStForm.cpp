/*
 * Builds the export window of the customer and supplier list: the ECF file path stored under
 * PercorsoFileECF, the year, a grid of that year's ELCLIFOR rows, and buttons to export, print,
 * query the archive and close. EsportazioneElenchi and each StampaElenchi work on the window's run
 * transaction. The grid reads through a separate transaction, which showYear() restarts each time
 * the year changes.
 */
#include "customer_supplier_list/TExpStForm.h"

#include "customer_supplier_list/StampaElenchi.h"
#include "customer_supplier_list/YearGrid.h"
#include "environment/TTabXForm.h"
#include "forms_common/ExportFolder.h"
#include "forms_common/FormCaption.h"
#include "forms_common/RunDisplay.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostPath.h"
#include "query_tool/QueryToolWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brivalo::customer_supplier_list {

namespace {

// Passed to YearGrid as the layout of its ELCLIFOR grid.
constexpr int kSituationElCliFor = 5; // the layout of the list's grid, as in the consolidation window
// The environment key of the ECF path, read at construction and again after a new path is chosen.
const char* const kPercorsoKey = "PercorsoFileECF";

using forms::namedButton;

} // namespace

TExpStForm::TExpStForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TExpStForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(900, 560);
    const auto parameters = firebird::TransactionParameters::concurrencyNoWait();
    m_transaction = std::make_unique<firebird::Transaction>(environment.IBDatabase1(), parameters);
    m_gridTransaction = std::make_unique<firebird::Transaction>(environment.IBDatabase1(), parameters);
    // The export parameters are read once, here. A print reads them again from the environment at
    // each click.
    m_engine =
        std::make_unique<EsportazioneElenchi>(*m_transaction, ExportParameters::fromEnvironment(environment),
                                              environment.ui(), &environment.technicalLog());
    buildControls();
    // Comes after buildControls(), which creates the edit.
    m_editPercorsoEcf->setText(environment.GetV(kPercorsoKey));
    showYear();
}

TExpStForm::~TExpStForm() {
    // Reset in the destructor body so that the grid goes before m_gridTransaction.
    m_grid.reset(); // the grid's query goes before its transaction
}

void TExpStForm::buildControls() {
    auto* buttonPercorsoFile = namedButton("ButtonPercorsoFile", "&Percorso File ECF", this);
    m_editPercorsoEcf = new QLineEdit(this);
    m_editPercorsoEcf->setObjectName("EditPercorsoECF");
    m_editPercorsoEcf->setReadOnly(true);
    auto* buttonAnno = namedButton("ButtonAnno", "&Anno", this);
    m_editAnno = new QLineEdit(this);
    m_editAnno->setObjectName("EditAnno");
    m_editAnno->setReadOnly(true);
    m_editAnno->setMaximumWidth(80);

    auto* buttonEsporta = namedButton("ButtonEsporta", "&Esporta File", this);
    buttonEsporta->setToolTip("Esporta i dati \r\nelaborati degli \r\nelenchi in un \r\nfile ECF");
    auto* buttonStampa = namedButton("ButtonStampa", "&Stampa", this);
    auto* buttonQuery = namedButton("ButtonQuery", QString(), this);
    buttonQuery->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    buttonQuery->setToolTip("Interroga l'archivio \r\ndegli elenchi clienti\r\nfornitori");
    auto* labelQuery = new QLabel("Permette di interrogare l'archivio\ndell'elenco clienti fornitori", this);
    labelQuery->setObjectName("LabelQuery");
    auto* buttonChiudi = namedButton("ButtonChiudi", "Ch&iudi", this);

    // The grid reads through m_gridTransaction, not through the transaction the export and the
    // print use.
    m_grid = std::make_unique<YearGrid>(this, "GridElCliFor", "ELCLIFOR", kSituationElCliFor, m_environment,
                                        *m_gridTransaction);

    auto* fields = new QGridLayout;
    fields->addWidget(buttonPercorsoFile, 0, 0);
    fields->addWidget(m_editPercorsoEcf, 0, 1);
    fields->addWidget(buttonAnno, 1, 0);
    fields->addWidget(m_editAnno, 1, 1, Qt::AlignLeft);
    auto* query = new QHBoxLayout;
    query->addWidget(buttonQuery);
    query->addWidget(labelQuery);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(buttonEsporta);
    buttons->addWidget(buttonStampa);
    buttons->addLayout(query);
    buttons->addStretch();
    buttons->addWidget(buttonChiudi);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid->widget(), 1);

    connect(buttonPercorsoFile, &QPushButton::clicked, this, &TExpStForm::ButtonPercorsoFileClick);
    connect(buttonAnno, &QPushButton::clicked, this, &TExpStForm::ButtonAnnoClick);
    connect(buttonEsporta, &QPushButton::clicked, this, &TExpStForm::ButtonEsportaClick);
    connect(buttonStampa, &QPushButton::clicked, this, &TExpStForm::ButtonStampaClick);
    connect(buttonQuery, &QPushButton::clicked, this, &TExpStForm::ButtonQueryClick);
    connect(buttonChiudi, &QPushButton::clicked, this, &TExpStForm::ButtonChiudiClick);
}

void TExpStForm::showYear() {
    // The query is closed before its transaction restarts, so the grid then reads the archive as
    // it is now.
    m_grid->closeQuery();
    try {
        // A failed restart is only logged, and the grid is still reopened.
        m_gridTransaction->restart();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("griglia esportazione elenchi", e.technical());
    }
    m_grid->showYear(m_editAnno->text());
}

void TExpStForm::ButtonPercorsoFileClick() {
    // The edit is refreshed from the environment only when a path was chosen.
    if (forms::choosePercorsoFileEcf(m_environment))
        m_editPercorsoEcf->setText(m_environment.GetV(kPercorsoKey));
}

void TExpStForm::ButtonAnnoClick() {
    const std::optional<QString> year = m_environment.ui().askYear();
    if (!year)
        return;
    m_editAnno->setText(*year);
    showYear();
}

void TExpStForm::ButtonEsportaClick() {
    // The year and path go to the engine exactly as the read-only edits show them.
    m_engine->Esporta(m_editAnno->text(), m_editPercorsoEcf->text());
}

void TExpStForm::ButtonStampaClick() {
    // The library is fetched at each click, and the shared_ptr keeps it alive for the whole print.
    const std::shared_ptr<print::PrintLibrary> library = m_environment.printLibrary();
    // A new StampaElenchi per click, with the report path from ReportElCliFor. Print values reach
    // the environment through setPrintValue.
    StampaElenchi print(
        *m_transaction, ExportParameters::fromEnvironment(m_environment),
        m_environment.GetV("ReportElCliFor"), m_environment.ui(), *library, &m_environment.technicalLog(),
        [this](const QString& name, const QString& value) { m_environment.setPrintValue(name, value); });
    // The boolean result is not used; StampaElenchi shows its own messages.
    print.Stampa(m_editAnno->text());
}

void TExpStForm::ButtonQueryClick() {
    // Opens the query tool on ELCLIFOR, with this window as its parent.
    query_tool::openQueryTool(this, m_environment, "ELCLIFOR");
}

void TExpStForm::ButtonChiudiClick() {
    close();
}

} // namespace brivalo::customer_supplier_list
