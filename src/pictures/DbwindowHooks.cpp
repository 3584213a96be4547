// The database window's picture and output parts: its film output record and the template renders, which
// work on the window's connection, its current film and the settings its opener handed it.
#include "app/Appconfig.h"
#include "db/Dbhlavni.h"
#include "pictures/Dataout.h"
#include "pictures/Mediacenter.h"
#include "pictures/TemplateTags.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QToolBar>

namespace {

// A window without settings (made bare in a tool or a test) renders with the defaults.
TMyAppConfig& SettingsOf(TMyAppConfig* config) {
    static TMyAppConfig defaults;
    return config ? *config : defaults;
}

QString CurrentFilmId(const TFdb& w) {
    return w.UQfilm && w.UQfilm->RecNo() >= 0 ? w.UQfilm->Text(QStringLiteral("id")) : QString();
}

} // namespace

void TFdbPartDeleter::operator()(TDataOut* part) const {
    delete part;
}

void TFdb::CreatePictureParts() {
    DataOut.reset(new TDataOut());
}

void TFdb::CreateMediaCentreCommand() {
    SBFmediacenter = new QAction(QStringLiteral("F11 Přehled"), this);
    SBFmediacenter->setObjectName(QStringLiteral("SBFmediacenter"));
    // F11 reaches it through the window's key map (on the film overview page).
    TSfilmy->addAction(SBFmediacenter);
    if (auto* bar = TSfilmy->findChild<QToolBar*>(QStringLiteral("ATBfilm"))) bar->addAction(SBFmediacenter);
    connect(SBFmediacenter, &QAction::triggered, this, &TFdb::SBFmediacenterClick);
    auto follow = [this] {
        SBFmediacenter->setEnabled(UQfilm && UQfilm->IsOpen() && UQfilm->RecordCount() > 0);
    };
    connect(UQfilm, &DataSet::ViewReset, this, follow);
    connect(UQfilm, &DataSet::Loaded, this, follow);
    follow();
}

void TFdb::SBFmediacenterClick() {
    if (!UQfilm || !UQfilm->IsOpen() || UQfilm->RecordCount() == 0) return;
    TFmediacenter centre(window(), *this);
    centre.Execute();
}

namespace {
TemplateContext ContextOf(TFdb& w) {
    w.DataOut->Settings = w.Config;
    return TemplateContext{*w.UniDatabase, *w.DataOut, SettingsOf(w.Config),
                           w.DbConfig ? w.DbConfig->PictureBase : QString(), &w.TemplateProblems};
}
} // namespace

void TFdb::LoadFilmOutput(const QString& filmId) {
    DataOut->Settings = Config;
    ::LoadFilmOutput(*UniDatabase, filmId, *DataOut);
}

QString TFdb::EvaluateDetailTag(const QString& tagText, bool templateInfo, bool convertLineBreaks,
                                bool resizeBooklet) {
    return ::EvaluateDetailTag(ContextOf(*this), tagText, templateInfo, convertLineBreaks, resizeBooklet);
}

QString TFdb::RenderDetailTemplate(const QString& templatePath, const QString& outputPath,
                                   bool convertLineBreaks, bool resizeBooklet) {
    TemplateProblems.clear();
    return ::RenderDetailTemplate(ContextOf(*this), Mdecode, templatePath, outputPath, convertLineBreaks,
                                  resizeBooklet);
}

QString TFdb::RenderDetailPart(int part, const QString& navigationText) {
    if (part == 1) LoadFilmOutput(CurrentFilmId(*this));
    return ::RenderDetailPart(ContextOf(*this), Mdecode, part, SettingsOf(Config).HtmlExportResize,
                              navigationText);
}

QString TFdb::RenderListTemplate(int part, QStringList& uploadList) {
    return ::RenderListTemplate(ContextOf(*this), Mdecode, part, CurrentFilmId(*this), uploadList);
}
