/*
 * Runs the export dialog from the question to the verdict. Once the user agrees, the film list is
 * walked row by row into XML lines, which become bytes, are saved in the temporary folder and are
 * sent to the service from memory. The text rules and the request belong to KvlExport; this class
 * drives the list, the progress window and the messages. One step counter with its maximum serves
 * the film loop and is reset for the transfer.
 */
#include "online/Exportkvl.h"

#include "db/Dbhlavni.h"
#include "online/CollectionDialog.h"
#include "online/ExportkvlRules.h"
#include "online/ServiceRequests.h"
#include "platform/db/DataSet.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSaveFile>

// Keeps references to the database window and the settings, so both must outlive the dialog.
TFexportkvl::TFexportkvl(QWidget* parent, TFdb& db, const TMyAppConfig& cfg)
    : QDialog(parent), DbWindow(db), config(cfg) {
    setObjectName(QStringLiteral("Fexportkvl"));
    setWindowTitle(QString::fromUtf8("Export filmotéky na KVL"));
    const KvlCollection::DialogFace face = KvlCollection::BuildDialogFace(
        this,
        QString::fromUtf8("<b>Export filmotéky na KVL</b><br/>Filmy z databáze budou vyexportovány do "
                          "<a href=\"%1\">TAVR - Moje filmotéka</a> na KVL.<br/><br/>"
                          "<font color=\"red\"><b>Tip:</b></font> Exportují se pouze filmy, které máte "
                          "právě vyfiltrované v seznamu filmů.")
            .arg(KvlExport::CollectionPageAddress(config.ServiceBaseUrl).toHtmlEscaped()),
        QString::fromUtf8("Exportovat kompletní filmotéku na KVL"), IconIndex::Export, QSize(480, 180));
    Panel = face.Panel;
    SBimport = face.SBimport;
    SBstorno = face.SBstorno;
    PB = face.PB;
    connect(SBimport, &QPushButton::clicked, this, &TFexportkvl::SBimportClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFexportkvl::SBstornoClick);
}

void TFexportkvl::SBstornoClick() {
    reject();
}

// Each call is one step, and the opening status counts too, so the position can pass the maximum
// by one; hence the cap. With 200 films the opening status is step 1 (0 %), and film 99 is step
// 100: 50 %, and a turn for waiting events.
void TFexportkvl::ShowStatus(const QString& text) {
    PB->BeginUpdate();
    PB->ClearLines();
    PB->AddLine(QStringLiteral("<li>") + text + QStringLiteral("</li>"));
    ++position_;
    PB->SetProgress(maximum_ > 0 ? int(qint64(std::min(position_, maximum_)) * 100 / maximum_) : 0);
    PB->EndUpdate();
    if (position_ % 100 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Takes the percent as given and leaves the step counter alone. Waiting events run at each call so
// that the bar is redrawn, but clicks and keys are held back.
void TFexportkvl::ShowTransfer(int percent) {
    PB->BeginUpdate();
    PB->SetProgress(percent);
    PB->EndUpdate();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFexportkvl::SBimportClick() {
    DataSet* films = DbWindow.UQfilm;
    // A null list counts as empty; both end here before the user is asked anything.
    const int count = films ? films->RecordCount() : 0;
    if (count == 0) {
        Ui::Message(this, MessageText(22), MessageText(1), Ui::Icon::None);
        return;
    }
    if (!Ui::Ask(this,
                 QString::fromUtf8("Opravdu chcete vyexportovat filmotéku a vystavit ji na KVL, původní "
                                   "vyexportovaná filmotéka bude smazána."),
                 QString::fromUtf8("Opravdu exportovat?")))
        return;

    PB->ClearLines();
    PB->show();
    position_ = 0;
    maximum_ = count;
    PB->SetProgress(0);
    ShowStatus(QString::fromUtf8("Vytvářím seznam filmů"));

    // The count was taken once above, so the loop makes that many steps from the first row and
    // moves the list's current row. Assigning the head lines drops what an earlier click left in
    // Mxml.
    films->First();
    Mxml = KvlExport::HeadLines(ServiceRequests::HashEmail(ServiceRequests::AccountOf(config)));
    for (int n = 1; n <= count; ++n) {
        ShowStatus(QStringLiteral("Exportuji film %1 %2 %3").arg(n).arg(MessageText(24)).arg(count));
        Mxml += KvlExport::FilmLines(KvlExport::CurrentFilm(*films));
        films->Next();
    }
    Mxml << KvlExport::EndLine();
    if (DbWindow.DBGfilm) ClearGridSelection(DbWindow.DBGfilm);

    const QByteArray file = KvlExport::FileBytes(Mxml);
    QDir().mkpath(config.TempFolder);
    // QSaveFile replaces an earlier filmdata.xml only at commit: a failed open, a short write or a
    // failed commit leaves that one as it was, and nothing is sent.
    QSaveFile out(QDir(config.TempFolder).filePath(QStringLiteral("filmdata.xml")));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        PB->hide();
        Ui::Message(this, QString::fromUtf8("Nepodařilo se vytvořit XML soubor pro přenos."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }

    // The bar starts again on a scale of 100: the status line makes it 1 %, then ShowTransfer sets
    // it directly.
    position_ = 0;
    maximum_ = 100;
    PB->SetProgress(0);
    ShowStatus(QString::fromUtf8("Přenáším data na server"));
    QString answer;
    HttpClient::Error error = HttpClient::Error::None;
    const bool sent = KvlExport::Upload(
        config, file, &answer, [this](int percent) { ShowTransfer(percent); }, &error);
    PB->hide();
    // A failed transfer returns without closing the dialog, so the user can try again.
    if (!sent && error == HttpClient::Error::Redirect) {
        Ui::Message(this,
                    QString::fromUtf8("Filmotéku se nepodařilo odeslat: server KVL ji přesměroval na jiný "
                                      "server, kam program filmotéku ani údaje Vašeho účtu neposílá."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    if (!sent) {
        Ui::Message(this, QString::fromUtf8("Nepodařilo se XML soubor odeslat na server."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    switch (KvlExport::JudgeAnswer(answer)) {
    case KvlExport::Verdict::Failed:
        Ui::Message(this, QString::fromUtf8("Nepodařilo se filmotéku odeslat na server."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        break;
    case KvlExport::Verdict::Published:
        Ui::Message(this, QString::fromUtf8("Filmotéka byla úspěšně přenesena na KVL"),
                    QString::fromUtf8("Přenos filmotéky."), Ui::Icon::Information);
        break;
    case KvlExport::Verdict::Unclear:
        Ui::Message(this,
                    QString::fromUtf8("Ověřte si prosím na KVL, zda byla filmotéka v pořádku přenesena."),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        break;
    }
    // Reached with any answer from the service, a refusal too: the dialog closes after the
    // verdict's message.
    accept();
}
