/*
 * Runs the import dialog: a question, the download of the user's list, and the writing of its
 * films. Run first gets a token, then the list, and parses it whole before the database is
 * touched; ImportFilms then writes the films one at a time and calls back for progress. A download
 * or a parse that fails leaves the dialog open, while a finished import closes it, whatever its
 * report says.
 */
#include "online/Importkvl.h"

#include "db/Dbhlavni.h"
#include "online/CollectionDialog.h"
#include "online/ExportkvlRules.h"
#include "online/ImportkvlRules.h"
#include "online/ServiceRequests.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QPushButton>

// nextMediumId may be empty; ImportFilm then takes the medium's id from DataAccess::NextId.
TFimportkvl::TFimportkvl(QWidget* parent, TFdb& db, const TMyAppConfig& cfg,
                         KvlImport::NextMediumId nextMediumId)
    : QDialog(parent), DbWindow(db), config(cfg), nextMediumId_(std::move(nextMediumId)) {
    setObjectName(QStringLiteral("Fimportkvl"));
    setWindowTitle(QStringLiteral("Import filmoteky z KVL"));
    const KvlCollection::DialogFace face = KvlCollection::BuildDialogFace(
        this,
        QString::fromUtf8("<b>Import filmotéky z KVL</b><br/>Všechny filmy z Vaší "
                          "<a href=\"%1\">Moje filmotéka</a> na KVL budou naimportovány do "
                          "programu, každý film na nové médium.")
            .arg(KvlExport::CollectionPageAddress(config.ServiceBaseUrl).toHtmlEscaped()),
        QString::fromUtf8("Importovat kompletní filmotéku z KVL"), IconIndex::Import, QSize(480, 160));
    Panel = face.Panel;
    SBimport = face.SBimport;
    SBstorno = face.SBstorno;
    PB = face.PB;
    connect(SBimport, &QPushButton::clicked, this, &TFimportkvl::SBimportClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFimportkvl::SBstornoClick);
}

void TFimportkvl::SBstornoClick() {
    reject();
}

// Reads the bar, so the caller sets the progress first. Waiting events run only while it stands at
// a multiple of 20: with 50 films, at the 1st, 11th, 21st and so on.
void TFimportkvl::ShowStatus(const QString& text) {
    PB->BeginUpdate();
    PB->ClearLines();
    PB->AddLine(QStringLiteral("<li>") + text + QStringLiteral("</li>"));
    PB->EndUpdate();
    if (PB->Progress() % 20 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFimportkvl::SBimportClick() {
    if (!Ui::Ask(this, QString::fromUtf8("Opravdu chcete importovat filmotéku z KVL?"),
                 QString::fromUtf8("Import filmotéky")))
        return;
    // The window keeps handling events while the import runs: neither a second import nor the close may
    // start meanwhile.
    SBimport->setEnabled(false);
    SBstorno->setEnabled(false);
    Run();
    // Needed after a failed run, when the dialog is still open and the user may try again or
    // leave.
    SBimport->setEnabled(true);
    SBstorno->setEnabled(true);
}

void TFimportkvl::Run() {
    PB->ClearLines();
    PB->SetProgress(0);
    PB->show();
    ShowStatus(QStringLiteral("Stahuji filmotéku z KVL"));

    // A token request that got no answer ends the import: the collection's request would only wait as long
    // again.
    bool answered = false;
    const QString hash = ServiceRequests::MakeServiceHash(config, &answered);
    QString answer;
    if (answered) {
        const QString address = ServiceRequests::ListAddress(
            config.ServiceBaseUrl, ServiceRequests::Collection, ServiceRequests::AccountOf(config), hash,
            ServiceRequests::GetMachineId());
        answered = ServiceRequests::Fetch(config, address, &answer);
    }
    // Covers both requests: without a token the list was not asked for, and answered is still
    // false.
    if (!answered) {
        PB->hide();
        if (ServiceRequests::WasCancelled()) return; // the user stopped the wait
        Ui::Message(this, QStringLiteral("Nepodařilo se stáhnout filmotéku z KVL"), QStringLiteral("Chyba"),
                    Ui::Icon::Critical);
        return;
    }
    // Filled only when the whole document is well-formed, so a list cut off halfway writes no
    // film.
    QList<KvlImport::ListFilm> films;
    if (!KvlImport::ParseCollection(answer, &films, nullptr)) {
        PB->hide();
        Ui::Message(this, QString::fromUtf8("Filmotéka z KVL nepřišla v pořádku. Nic nebylo naimportováno."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    if (films.isEmpty()) {
        PB->hide();
        return;
    }

    KvlImport::Sources sources = KvlImport::ServiceSources(config);
    sources.nextMediumId = nextMediumId_;
    // Read once, so that all films of one import get the same date even when it runs past
    // midnight.
    sources.today = Clock::Today();
    // The index counts from 0, so the bar shows the films already dealt with while the text names
    // the current one: index 1 of 4 gives 25 % and "2/4". The call is made per film, so count is
    // not 0 here.
    const auto progress = [this](int index, int count) {
        PB->SetProgress(int(qint64(index) * 100 / count));
        ShowStatus(QStringLiteral("Stahuji informace z KVL (%1/%2)").arg(index + 1).arg(count));
    };
    // Each film has its own transaction: one that fails is counted in the result, and those
    // already written stay.
    const KvlImport::Result result = KvlImport::ImportFilms(DbWindow, config, films, sources, progress);
    PB->SetProgress(100);
    DbWindow.OpenAllTables(true);
    PB->hide();
    const KvlImport::Report report = KvlImport::ReportOf(result, int(films.size()));
    Ui::Message(this, report.text, QString::fromUtf8("Import filmotéky z KVL"),
                report.allWell ? Ui::Icon::Information : Ui::Icon::Warning);
    accept();
}
