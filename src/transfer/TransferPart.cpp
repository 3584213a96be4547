#include "transfer/TransferPart.h"

#include "db/Dbhlavni.h"
#include "db/Vyberform.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "transfer/FilmCard.h"
#include "transfer/FilmTransfer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

namespace {

const char* const CardFilter = "Karta filmu (*.kf7)";

// The card dialogs start in the user's documents, never in whatever folder the program was started from.
QString CardFolder(const TFdb& db) {
    const QString documents = db.Settings().DocumentsFolder;
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// The children of the window area that holds the window, in the order they were opened.
QList<QWidget*> AreaChildren(QWidget* window) {
    QList<QWidget*> children;
    for (QWidget* w = window; w; w = w->parentWidget()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        if (!sub || !sub->mdiArea()) continue;
        for (QMdiSubWindow* s : sub->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            children << s->widget();
        break;
    }
    return children;
}

void ShowProgress(TFdb& db, const QString& title) {
    if (!db.Progress) return;
    db.Progress->ClearLines();
    db.Progress->AddLine(QString());
    db.Progress->SetTitle(title);
    db.Progress->SetProgress(0);
    db.Progress->show();
}

void HideProgress(TFdb& db) {
    if (db.Progress) db.Progress->hide();
}

Transfer::Catalogue CatalogueOf(TFdb& window) {
    return {window.UniDatabase.get(), window.DbConfig ? window.DbConfig->PictureBase : QString()};
}

} // namespace

TransferPart::TransferPart(TFdb& window) : QObject(&window), db(window) {
    Windows = [this] { return AreaChildren(&db); };
    auto newAction = [this](const char* name, const QString& caption) {
        return db.NewCommand(name, caption);
    };
    PMulozitkartufilmu = newAction("PMulozitkartufilmu", QStringLiteral("Uložit kartu filmu"));
    PMulozitkartufilmu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    PMulozitkartufilmu->setShortcutContext(Qt::WidgetShortcut);
    PMFprekopcijinam = newAction("PMFprekopcijinam", QStringLiteral("Překopírovat do jiné databáze"));
    PMFpresunoutdojinedb = newAction("PMFpresunoutdojinedb", QStringLiteral("Přesunout do jiné databáze"));
    if (db.DBGfilm) db.DBGfilm->addAction(PMulozitkartufilmu);
    if (db.PMfilm) {
        db.PMfilm->addSeparator();
        db.PMfilm->addAction(PMulozitkartufilmu);
        db.PMfilm->addAction(PMFprekopcijinam);
        db.PMfilm->addAction(PMFpresunoutdojinedb);
    }
    connect(PMulozitkartufilmu, &QAction::triggered, this, &TransferPart::PMulozitkartufilmuClick);
    connect(PMFprekopcijinam, &QAction::triggered, this, [this] { PMFprekopcijinamClick(false); });
    connect(PMFpresunoutdojinedb, &QAction::triggered, this, [this] { PMFprekopcijinamClick(true); });

    SBzkartyfilm = newAction("SBzkartyfilm", QStringLiteral("Z karty"));
    SBzkartyfilm->setToolTip(QStringLiteral("Přidat film z karty filmu"));
    if (db.TSfilmy)
        if (auto* bar = db.TSfilmy->findChild<QToolBar*>(QStringLiteral("ATBfilm1")))
            bar->addAction(SBzkartyfilm);
    connect(SBzkartyfilm, &QAction::triggered, this, &TransferPart::SBzkartyfilmClick);

    PPMZprekopirovatdojine =
        newAction("PPMZprekopirovatdojine", QStringLiteral("Překopírovat do jiné databáze"));
    if (db.PMzakaznik) db.PMzakaznik->addAction(PPMZprekopirovatdojine);
    connect(PPMZprekopirovatdojine, &QAction::triggered, this, &TransferPart::PPMZprekopirovatdojineClick);
}

TransferPart::~TransferPart() = default;

void TransferPart::PMulozitkartufilmuClick() {
    if (!db.UQfilm || !db.UQfilm->IsOpen() || db.UQfilm->RecordCount() == 0) return;
    const QString filmId = db.UQfilm->Text(QStringLiteral("id"));
    QString path = Ui::SaveFile(
        &db, QStringLiteral("Uložit kartu filmu"),
        QDir(CardFolder(db)).filePath(FilmCard::ProposedFileName(db.UQfilm->Text(QStringLiteral("nazev")))),
        QLatin1String(CardFilter));
    if (path.isEmpty()) return;
    path = FilmCard::WithCardExtension(path);
    if (QFileInfo::exists(path) &&
        Ui::AskYesNo(&db, QStringLiteral("Karta filmu ") + path + QLatin1Char(' ') + MessageText(59),
                     MessageText(1)) != QMessageBox::Yes)
        return;
    QString error;
    if (FilmCard::SaveCard(*db.UniDatabase, filmId, path, Clock::Today(), &error))
        Ui::Message(&db, MessageText(149), MessageText(194), Ui::Icon::Information);
    else
        Ui::Message(&db, MessageText(148) + QStringLiteral("\n\n") + error, MessageText(1),
                    Ui::Icon::Warning);
}

void TransferPart::SBzkartyfilmClick() {
    const QString path = Ui::OpenFile(&db, QStringLiteral("Přidat film z karty filmu"), CardFolder(db),
                                      QLatin1String(CardFilter));
    if (path.isEmpty()) return;
    ShowProgress(db, QStringLiteral("Načítám kartu filmu ..."));
    const FilmCard::AddOutcome out =
        FilmCard::AddFromCard(*db.UniDatabase, db.Settings(), path, Clock::Today());
    HideProgress(db);
    switch (out.result) {
    case FilmCard::AddOutcome::NotACard:
        Ui::Message(&db, MessageText(129), MessageText(1), Ui::Icon::Warning);
        return;
    case FilmCard::AddOutcome::Failed:
        Ui::Message(&db, MessageText(129) + QStringLiteral("\n\n") + out.error, MessageText(1),
                    Ui::Icon::Critical);
        return;
    case FilmCard::AddOutcome::Added:
        break;
    }
    db.OpenAllTables(false);
}

TFdb* TransferPart::PickTarget() {
    const QList<QWidget*> children = Windows ? Windows() : QList<QWidget*>();
    TFvyberform picker(&db);
    picker.AddDatabaseWindows(children, &db);
    if (picker.LB->count() == 0) {
        Ui::Message(&db, QStringLiteral("Nemáte otevřených více databází"), MessageText(1),
                    Ui::Icon::Warning);
        return nullptr;
    }
    Ui::RunModal(picker);
    const int index = picker.ChosenWindowIndex();
    if (index < 0 || index >= children.size()) return nullptr;
    return qobject_cast<TFdb*>(children.at(index));
}

void TransferPart::PMFprekopcijinamClick(bool move) {
    TFdb* target = PickTarget();
    if (!target || !db.UQfilm) return;
    const Transfer::Catalogue source = CatalogueOf(db);
    const Transfer::Catalogue destination = CatalogueOf(*target);
    Transfer::Counters counters;
    try {
        counters = Transfer::TakeCounters(*target->UniDatabase);
    } catch (const std::exception& e) {
        Ui::Message(&db, QStringLiteral("Přenos se nezdařil: ") + QString::fromStdString(e.what()),
                    MessageText(1), Ui::Icon::Critical);
        return;
    }
    struct Film {
        qint64 id;
        QString name, original;
    };
    QList<Film> films;
    const int idField = db.UQfilm->FieldIndex(QStringLiteral("id"));
    const int nameField = db.UQfilm->FieldIndex(QStringLiteral("nazev"));
    const int originalField = db.UQfilm->FieldIndex(QStringLiteral("original_nazev"));
    for (int row : SelectedGridRows(db.DBGfilm))
        films.append({db.UQfilm->RowText(row, idField).toLongLong(), db.UQfilm->RowText(row, nameField),
                      db.UQfilm->RowText(row, originalField)});

    int copied = 0, kept = 0;
    QStringList failures;
    // Films a move copied but could not take out of the source: they are in both catalogues now.
    QStringList notMoved;
    for (const Film& film : films) {
        if (db.Settings().FilmCheckDouble &&
            Transfer::IsDuplicate(*target->UniDatabase, film.name, film.original) &&
            Ui::Message(&db, MessageText(136), MessageText(20), Ui::Icon::None,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            continue;
        ShowProgress(db, (move ? QStringLiteral("Přesunuji film ") : QStringLiteral("Kopíruji film ")) +
                             film.name);
        const Transfer::FilmCopy copy = Transfer::CopyFilm(source, destination, db.Settings(), Clock::Today(),
                                                           film.id, counters, [this](int percent) {
                                                               if (db.Progress)
                                                                   db.Progress->SetProgress(percent);
                                                           });
        HideProgress(db);
        if (!copy.ok) {
            failures << film.name + QStringLiteral(": ") + copy.error;
            continue;
        }
        for (const QString& w : copy.pictureWarnings)
            failures << film.name + QStringLiteral(": ") + w;
        counters.Advance();
        if (!move) {
            ++copied;
            continue;
        }
        QString error;
        switch (Transfer::FinishMove(source, film.id, copy, &error)) {
        case Transfer::SourceDelete::Deleted:
            ++copied;
            break;
        case Transfer::SourceDelete::Lent:
            ++copied;
            ++kept;
            break;
        case Transfer::SourceDelete::PicturesLeftBehind:
        case Transfer::SourceDelete::Failed:
            // Not moved: the count of moved films must not take it in.
            notMoved << film.name + QStringLiteral(": ") + error;
            break;
        }
    }
    target->OpenAllTables(false);
    if (move) {
        db.OpenFilmQuery();
        db.OpenMediumQuery();
    }
    QString text = Transfer::FilmsMessage(move, copied, kept, target->windowTitle());
    if (!notMoved.isEmpty())
        text += QStringLiteral("\n\nZkopírováno, ale nepřesunuto (") + QString::number(notMoved.size()) +
                QStringLiteral(" filmů zůstalo i ve zdrojové databázi):\n") +
                notMoved.join(QLatin1Char('\n'));
    if (!failures.isEmpty())
        text +=
            QStringLiteral("\n\nNepřeneseno nebo neúplně přeneseno:\n") + failures.join(QLatin1Char('\n'));
    Ui::Message(&db, text, MessageText(194),
                failures.isEmpty() && notMoved.isEmpty() ? Ui::Icon::Information : Ui::Icon::Warning);
}

void TransferPart::PPMZprekopirovatdojineClick() {
    TFdb* target = PickTarget();
    if (!target || !db.UQzakaznik) return;
    QStringList ids;
    const int idField = db.UQzakaznik->FieldIndex(QStringLiteral("id"));
    for (int row : SelectedGridRows(db.DBGzakaznik))
        ids << db.UQzakaznik->RowText(row, idField);
    const Transfer::ContactCopy out =
        Transfer::CopyContacts(*db.UniDatabase, *target->UniDatabase, ids, Clock::Today());
    target->OpenContactQuery();
    QString text = QStringLiteral("Překopírováno ") + QString::number(out.copied) +
                   QStringLiteral(" kontaktů do databáze ") + target->windowTitle();
    if (!out.failed.isEmpty())
        text += QStringLiteral("\n\nNepřekopírováno:\n") + out.failed.join(QLatin1Char('\n'));
    Ui::Message(&db, text, MessageText(194),
                out.failed.isEmpty() ? Ui::Icon::Information : Ui::Icon::Warning);
}

void CreateTransferPart(TFdb& db) {
    db.AddPart(new TransferPart(db));
}
