// The database window's picture and output parts: its film output record and the template renders, which
// work on the window's connection, its current film and the settings its opener handed it.
#include "db/Dbhlavni.h"
#include "pictures/Dataout.h"
#include "pictures/Mediacenter.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureStore.h"
#include "pictures/PicturesPart.h"
#include "pictures/TemplateTags.h"
#include "platform/FileNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

namespace {

// A window without settings (made bare in a tool or a test) renders with the defaults.
TMyAppConfig& SettingsOf(TMyAppConfig* config) {
    static TMyAppConfig defaults;
    return config ? *config : defaults;
}

// An empty id stands for no current film: no dataset, or a record number below 0. RenderDetailPart
// and RenderListTemplate pass it on as it is.
QString CurrentFilmId(const TFdb& w) {
    return w.UQfilm && w.UQfilm->RecNo() >= 0 ? w.UQfilm->Text(QStringLiteral("id")) : QString();
}

} // namespace

void PicturesPart::CreatePictureParts() {
    // The record is made before the menu check, so a window without a film menu still has one for
    // LoadFilmOutput and the renders, which dereference DataOut unchecked. In such a window the
    // three save actions stay null.
    DataOut.reset(new TDataOut());
    if (!db.PMfilm) return;
    QMenu* save = db.PMfilm->addMenu(QStringLiteral("Uložit booklet,obaly, .."));
    save->setObjectName(QStringLiteral("PMFuloz"));
    // The three actions share one slot; each passes its own pointer, and PMFulozbookletClick tells
    // from that pointer what to save.
    auto item = [this, save](const char* name, const QString& caption) {
        QAction* a = save->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a] { PMFulozbookletClick(a); });
        return a;
    };
    PMFulozbooklet = item("PMFulozbooklet", QStringLiteral("Uložit booklet na disk"));
    PMFulozobal = item("PMFulozobal", QStringLiteral("Uložit obaly na disk"));
    PMFulozgalerii = item("PMFulozgalerii", QStringLiteral("Uložit galerii na disk"));
}

bool PicturesPart::EnsureDefaultImage(const QString& table, const QString& owner, const QString& ownerId) {
    PictureStore store = PictureCommands::StoreOf(db);
    return store.EnsureDefaultImage(table, owner, ownerId);
}

void PicturesPart::PMFulozbookletClick(QAction* item) {
    if (!db.UQfilm || !db.UQfilm->IsOpen() || db.UQfilm->RecNo() < 0) return;
    const QString caption = QStringLiteral("Export obrázků");
    // The id and the name are copied before a dialog opens, so both belong to the same film even
    // if the current row changes while the dialog waits.
    const QString filmId = db.UQfilm->Text(QStringLiteral("id"));
    const QString name = db.UQfilm->Text(QStringLiteral("nazev"));
    const QString lastFolder = db.Config ? db.Config->LastPictureFolder : QString();
    PictureStore store = PictureCommands::StoreOf(db);
    // Starts as the success text; each other outcome below replaces it.
    QString text = QStringLiteral("Export byl úspěšně dokončen");

    if (item == PMFulozbooklet) {
        const QString target = Ui::SaveFile(&db, caption,
                                            FileNames::AddTrailingBackslash(lastFolder) +
                                                FileNames::SafeFileName(name) + QStringLiteral(".jpg"),
                                            QStringLiteral("JPG (*.jpg);;JPEG (*.jpeg)"));
        if (target.isEmpty()) return;
        bool ok = false;
        const QByteArray booklet = store.ReadBooklet(filmId, &ok);
        // A failed read goes straight to Failed without calling ExportBooklet, so a database error
        // is not reported as a film without a booklet.
        switch (ok ? PictureStore::ExportBooklet(booklet, target) : PictureStore::BookletExport::Failed) {
        case PictureStore::BookletExport::Written:
            break;
        case PictureStore::BookletExport::NoBooklet:
            text = QStringLiteral("Film neobsahoval booklet, nebyl tedy uložen");
            break;
        case PictureStore::BookletExport::Failed:
            text = QStringLiteral("Export se nezdařil");
            break;
        }
        Ui::Message(&db, text, caption, Ui::Icon::Information);
        return;
    }

    // The booklet has returned by now, so an action other than the gallery one means covers.
    const bool gallery = item == PMFulozgalerii;
    const QString folder = Ui::ChooseFolder(&db, caption, lastFolder);
    if (folder.isEmpty()) return;
    if (!QFileInfo(folder).isDir()) {
        Ui::Message(&db, MessageText(115), MessageText(1), Ui::Icon::Warning);
        return;
    }
    if (db.Progress) {
        db.Progress->ClearLines();
        db.Progress->SetTitle(gallery ? QStringLiteral("Ukládám galerii...")
                                      : QStringLiteral("Ukládám obaly ..."));
        db.Progress->show();
    }
    const PictureStore::Export e =
        store.ExportFilmPictures(gallery ? PictureKind::Gallery : PictureKind::FilmCover, filmId, name,
                                 folder, [this](const QString& line) {
                                     if (!db.Progress) return;
                                     db.Progress->AddLine(line);
                                     // The export runs on the GUI thread, so the new line is
                                     // painted only if events are handled here. User input is held
                                     // back, as a click could otherwise start another command in
                                     // the middle of the export.
                                     QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                 });
    if (db.Progress) db.Progress->hide();
    // Only what was written counts as exported; what was not is named.
    if (!e.ok)
        text = QStringLiteral("Export se nezdařil: ") + e.error;
    else if (e.rows == 0)
        text = gallery ? QStringLiteral("Film neobsahuje galerii, nebyla tedy uložena")
                       : QStringLiteral("Film neobsahuje obaly, nebyly tedy uloženy");
    else if (!e.failures.isEmpty())
        text = QStringLiteral("Uloženo %1 z %2 obrázků. Nepodařilo se uložit:\n")
                   .arg(e.written.size())
                   .arg(e.rows) +
               e.failures.join(QLatin1Char('\n'));
    // A partial export also gets the warning icon. With 5 rows, 3 written and 2 failures, the text
    // says 3 of 5 and then lists the two failures, one to a line. An export that went well but
    // found no rows is only information.
    Ui::Message(&db, text, caption, e.ok && e.failures.isEmpty() ? Ui::Icon::Information : Ui::Icon::Warning);
}

// Needs the film page and the film dataset to exist already, since both are used without a check.
// The tool bar is optional: it is looked up by its object name, and without it the action is only
// on the page.
void PicturesPart::CreateMediaCentreCommand() {
    SBFmediacenter = db.NewCommand("SBFmediacenter", QStringLiteral("F11 Přehled"));
    // F11 reaches it through the window's key map (on the film overview page).
    db.TSfilmy->addAction(SBFmediacenter);
    if (auto* bar = db.TSfilmy->findChild<QToolBar*>(QStringLiteral("ATBfilm1")))
        bar->addAction(SBFmediacenter);
    connect(SBFmediacenter, &QAction::triggered, this, &PicturesPart::SBFmediacenterClick);
    // The action is enabled only while an open dataset has rows. The signals report later changes
    // only, so the rule is also applied once at the end to set the starting state.
    auto follow = [this] {
        SBFmediacenter->setEnabled(db.UQfilm && db.UQfilm->IsOpen() && db.UQfilm->RecordCount() > 0);
    };
    connect(db.UQfilm, &DataSet::ViewReset, this, follow);
    connect(db.UQfilm, &DataSet::Loaded, this, follow);
    follow();
}

void PicturesPart::SBFmediacenterClick() {
    // Repeats the rule that enables the action, because this method is public and can be called
    // without it.
    if (!db.UQfilm || !db.UQfilm->IsOpen() || db.UQfilm->RecordCount() == 0) return;
    TFmediacenter centre(db.window(), db);
    centre.Execute();
}

namespace {
// Builds the context anew for each render, so changed settings or a changed picture base take
// effect at the next call. The record receives the window's settings pointer, which may be null,
// while the context falls back to the defaults. DataOut and the window's connection must exist.
// Problems are collected in the part's own list through the pointer.
TemplateContext ContextOf(PicturesPart& p) {
    TFdb& w = p.db;
    p.DataOut->Settings = w.Config;
    return TemplateContext{*w.UniDatabase, *p.DataOut, SettingsOf(w.Config),
                           w.DbConfig ? w.DbConfig->PictureBase : QString(), &p.TemplateProblems};
}
} // namespace

void PicturesPart::LoadFilmOutput(const QString& filmId) {
    DataOut->Settings = db.Config;
    // While a read-ahead run is on, the record comes from its reader; otherwise the film is read
    // from the database alone. The leading :: selects the free function, which this method's own
    // name hides.
    if (readAhead_)
        readAhead_->Load(filmId, *DataOut);
    else
        ::LoadFilmOutput(*db.UniDatabase, filmId, *DataOut);
}

void PicturesPart::ReadFilmOutputAhead(const QStringList& filmIds) {
    if (filmIds.isEmpty()) {
        readAhead_.reset();
        return;
    }
    // Later groups of the same run reuse the one reader. Dropping it above sends LoadFilmOutput
    // back to reading single films.
    if (!readAhead_) readAhead_ = std::make_unique<FilmOutputReader>(*db.UniDatabase);
    readAhead_->ReadAhead(filmIds);
}

QString PicturesPart::EvaluateDetailTag(const QString& tagText, bool templateInfo, bool convertLineBreaks,
                                        bool resizeBooklet) {
    return ::EvaluateDetailTag(ContextOf(*this), tagText, templateInfo, convertLineBreaks, resizeBooklet);
}

QString PicturesPart::RenderDetailTemplate(const QString& templatePath, const QString& outputPath,
                                           bool convertLineBreaks, bool resizeBooklet) {
    // Emptied before the render, so that afterwards the list holds the problems of this template
    // alone.
    TemplateProblems.clear();
    return ::RenderDetailTemplate(ContextOf(*this), Mdecode, templatePath, outputPath, convertLineBreaks,
                                  resizeBooklet);
}

QString PicturesPart::RenderDetailPart(int part, const QString& navigationText) {
    // Only part 1 loads the current film; the other parts work with the record as it was last
    // loaded. Part 1 therefore has to come first for each film: if the row moves between parts, a
    // later part still shows the film loaded before.
    if (part == 1) LoadFilmOutput(CurrentFilmId(db));
    return ::RenderDetailPart(ContextOf(*this), Mdecode, part, SettingsOf(db.Config).HtmlExportResize,
                              navigationText);
}

QString PicturesPart::RenderListTemplate(int part, QStringList& uploadList) {
    // The list render gets the id of the current film directly, and the detail record is not
    // reloaded for it here.
    return ::RenderListTemplate(ContextOf(*this), Mdecode, part, CurrentFilmId(db), uploadList);
}
