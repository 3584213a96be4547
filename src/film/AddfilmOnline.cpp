// The film editor's online commands: "F8 Načíst z KVL" and "F6 Aktualizovat z KVL" search or fetch a film
// on the online service, show it for review and apply the ticked parts; the editor's links to the service
// and to the user's favourite sites.
#include "film/Addfilm.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "film/OnlineLinks.h"
#include "online/KvlData.h"
#include "online/Lanchyba.h"
#include "online/Nactiuloz.h"
#include "online/Najit.h"
#include "online/ServicePages.h"
#include "online/ServiceRequests.h"
#include "pictures/PicturePage.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Nastavodkazy.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using ListSql::CodeList;

namespace {
// Column widths the fetched texts are cut to before they reach a statement: a server refuses a longer value
// and the link would be lost. The code lists take a name into nazev and vlastni_nazev, so the narrower one
// counts.
constexpr int kGenreNameLength = 40;       // c_zanr.vlastni_nazev
constexpr int kDistributorNameLength = 30; // c_distributor.vlastni_nazev
constexpr int kRoleLength = 40;            // f_herci.role

int IntOr(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// A search of the editor: the window's film part tells whoever shows it that the service accepted the user.
std::unique_ptr<TFnajit> NewSearch(TFaddfilm& editor, TFdb& db, const TMyAppConfig& config) {
    auto search = std::make_unique<TFnajit>(&editor, config);
    if (db.Film) QObject::connect(search.get(), &TFnajit::signedIn, db.Film, &FilmPart::onlineSignedIn);
    return search;
}
} // namespace

// ---- the commands ----

void TFaddfilm::TimerNetTimer() {
    TimerNet->stop();
    // F8 pressed before the timer came: that search is the one.
    if (OnlineCommandRunning) return;
    SBkvlClick();
}

bool TFaddfilm::ServiceAccountReady() {
    return !DbWindow.Film || DbWindow.Film->ServiceAccountReady(this);
}

void TFaddfilm::SBkvlClick() {
    if (OnlineCommandRunning) return;
    OnlineCommandRunning = true;
    TimerNet->stop();
    if (!ServiceAccountReady()) {
        OnlineCommandRunning = false;
        return;
    }
    if (SearchOnline(Enazev->text()) && ReviewOnlineData()) {
        ApplyOnlineData();
        LoadCrew(false);
        RefillGenreAndCountryLists();
        LoadCountries(false);
    }
    FreeOnlineData();
    LoadGenreAndLanguageChecks(true, false);
    LoadCast(false);
    if (KvlId != -1) SBakt->setEnabled(true);
    SBuloz->setFocus();
    OnlineCommandRunning = false;
}

void TFaddfilm::SBaktClick() {
    if (OnlineCommandRunning) return;
    SBakt->setEnabled(false);
    if (KvlId != -1) {
        OnlineCommandRunning = true;
        if (!ServiceAccountReady()) {
            OnlineCommandRunning = false;
            SBakt->setEnabled(true);
            return;
        }
        SearchDialog = NewSearch(*this, DbWindow, Config);
        OnlineData = std::make_unique<TKvlData>(ServicePages::SiteOf(Config.ServiceBaseUrl));
        SearchDialog->FilmData = OnlineData.get();
        if (SearchDialog->KvlUpdate(QString::number(KvlId)) && ReviewOnlineData()) {
            ApplyOnlineData();
            LoadCrew(false);
            RefillGenreAndCountryLists();
            LoadCountries(false);
            LoadCast(false);
            LoadGenreAndLanguageChecks(true, false);
        }
        FreeOnlineData();
        OnlineCommandRunning = false;
    }
    SBakt->setEnabled(true);
}

bool TFaddfilm::SearchOnline(const QString& text) {
    SearchDialog = NewSearch(*this, DbWindow, Config);
    SearchDialog->ShowSearchPanel();
    SearchDialog->Etext->setText(text);
    OnlineData = std::make_unique<TKvlData>(ServicePages::SiteOf(Config.ServiceBaseUrl));
    SearchDialog->FilmData = OnlineData.get();
    Ui::RunModal(*SearchDialog);
    return SearchDialog->Found;
}

bool TFaddfilm::ReviewOnlineData() {
    return OnlineData && TFnactiuloz::Review(this, Config, *OnlineData);
}

bool TFaddfilm::FreeOnlineData() {
    if (SearchDialog) SearchDialog->FilmData = nullptr;
    OnlineData.reset();
    SearchDialog.reset();
    return true;
}

// ---- applying a reviewed record ----

void TFaddfilm::ApplyOnlineData() {
    if (!OnlineData) return;
    const TKvlData& d = *OnlineData;
    const QString& film = FilmId;
    ProgressWindow progress(this);
    progress.setObjectName(QStringLiteral("PBe"));
    progress.setWindowFlags(Qt::Tool);
    progress.show();
    QApplication::processEvents();
    progress.SetProgress(0);

    // The online id is the film's whatever was ticked; it is the id the record was fetched for.
    KvlId = IntOr(d.OnlineId, -1);
    if (d.TakeName) Enazev->setText(d.Name);
    if (d.TakeOriginalName) Eoriginal_nazev->setText(d.OriginalName);
    if (d.TakeYear) SErok->setValue(IntOr(d.Year, 1900));
    if (d.TakeLength) SEdelka->setValue(IntOr(d.Length, 0));
    if (d.TakeRating) {
        SEhodnoceni->setValue(ReviewRules::RatingTimesTen(d.Rating).toInt());
    }
    if (d.TakeDescription) REobsah->setPlainText(d.Descriptions[qBound(0, d.ChosenDescription, 4)]);
    progress.SetProgress(15);

    // Every kind of links is written whole or not at all; what could not be written is named once at the
    // end, with what was.
    Connection& conn = *DbWindow.UniDatabase;
    QStringList written, notWritten;
    QString reason;
    const auto note = [&](bool ok, const QString& part, const QString& error) {
        (ok ? written : notWritten) << part;
        if (!ok && reason.isEmpty()) reason = error;
    };

    if (d.TakeDistributor && !d.Distributor.isEmpty()) {
        DataSet* list = DbWindow.CodeListQuery(CodeList::Distributor);
        QString id, error;
        try {
            id = DbWindow.FindOrAddCodeListItem(list, QStringLiteral("c_distributor"),
                                                DataAccess::LeftWhole(d.Distributor, kDistributorNameLength),
                                                false, false);
            if (id == QLatin1String("-1")) error = conn.LastError();
        } catch (const DataAccess::DbError& e) {
            id = QStringLiteral("-1");
            error = QString::fromStdString(e.what());
        }
        // A distributor that could be neither found nor added leaves the film's own.
        const bool ok = id != QLatin1String("-1");
        if (ok) {
            DistributorId = id;
            DbWindow.FillCodeListCombo(list, CBdistributor, DistributorId.toInt(), true);
        }
        note(ok, QStringLiteral("Distributor"), error);
    }
    progress.SetProgress(20);

    bool genresWritten = false, countriesWritten = false;
    if (d.TakeGenres) {
        QStringList names;
        for (int i = 0; i < d.GenreCount && i < int(d.Genres.size()); ++i)
            names << DataAccess::LeftWhole(d.Genres[i], kGenreNameLength);
        QString error;
        genresWritten = OnlineLinks::ReplaceGenres(
            conn, film, names,
            [this](const QString& name) {
                return DbWindow.FindOrAddCodeListItem(DbWindow.CodeListQuery(CodeList::Zanr),
                                                      QStringLiteral("c_zanr"), name, false, false);
            },
            &error);
        // A genre added before the failure went with it: the list shows the stored rows again.
        if (!genresWritten)
            if (DataSet* list = DbWindow.CodeListQuery(CodeList::Zanr)) list->Refresh();
        note(genresWritten, QString::fromUtf8("Žánr"), error);
        GenresChanged = true;
    }
    progress.SetProgress(35);
    QApplication::processEvents();

    if (d.TakeCountries) {
        QStringList names;
        for (int i = 0; i < d.CountryCount && i < int(d.Countries.size()); ++i)
            names << d.Countries[i];
        QString error;
        // A country is never added: one missing from the list is linked as "-1".
        countriesWritten = OnlineLinks::ReplaceCountries(
            conn, film, names,
            [this](const QString& name) {
                return DbWindow.FindOrAddCodeListItem(DbWindow.CodeListQuery(CodeList::Zeme),
                                                      QStringLiteral("c_zeme"), name, false, true);
            },
            &error);
        note(countriesWritten, QString::fromUtf8("Stát"), error);
    }
    // The links the editor itself has just rewritten are what it has read now: only a later change by
    // someone else counts at the save.
    if (ExistingFilm && (genresWritten || countriesWritten)) {
        bool ok = false;
        const FilmSave::StoredLinks links = FilmSave::ReadLinks(*DbWindow.UniDatabase, film, &ok);
        if (ok && genresWritten) StoredAtOpen.links.genres = links.genres;
        if (ok && countriesWritten) StoredAtOpen.links.countries = links.countries;
    }

    progress.SetProgress(45);
    // The crew: the film's links of each ticked profession are replaced, idea to sound, then direction.
    static const char* const professionNames[] = {"Námět", "Scénář", "Kamera", "Hudba", "Zvuk", "Režie"};
    QList<int> professions;
    QStringList professionParts;
    for (int profession = 0; profession <= 5; ++profession)
        if (profession == 5 ? d.TakeDirector : d.TakeCrew[profession]) {
            professions << profession;
            professionParts << QString::fromUtf8(professionNames[profession]);
        }
    if (!professions.isEmpty()) {
        QList<OnlineLinks::Person> crew;
        for (int i = 0; i < d.CrewCount && i < int(d.CrewNames.size()); ++i)
            crew << OnlineLinks::Person{d.CrewNames[i], QString::number(IntOr(d.CrewIds[i], 0)),
                                        d.CrewProfessions[i], QString(), false};
        QString error;
        const bool ok = OnlineLinks::ReplaceCrew(conn, film, professions, crew, &error);
        for (const QString& part : professionParts)
            note(ok, part, error);
    }
    progress.SetProgress(65);

    if (d.TakeCast) {
        QList<OnlineLinks::Person> cast;
        for (int i = 0; i < d.CastCount && i < int(d.CastNames.size()); ++i)
            cast << OnlineLinks::Person{d.CastNames[i], QString::number(IntOr(d.CastIds[i], 0)), 6,
                                        DataAccess::LeftWhole(d.CastRoles[i].trimmed(), kRoleLength), i < 3};
        QString error;
        note(OnlineLinks::ReplaceCast(conn, film, cast, &error), QStringLiteral("Herci"), error);
    }

    progress.SetProgress(85);
    const int picture = d.ChosenPicture;
    if (d.TakeCover && picture >= 0 && picture < d.PictureCount && picture < int(d.PictureUrls.size()) &&
        d.PictureUrls[picture].size() > 1) {
        QByteArray body;
        if (!ServiceRequests::FetchBytes(Config, d.PictureUrls[picture], &body)) {
            ShowConnectionError(this, Config.ServiceHomeUrl);
        } else {
            // Kept as JPEG; a body that is no picture leaves the booklet empty.
            QImage image;
            QByteArray jpeg;
            if (image.loadFromData(body, "JPEG")) {
                QBuffer buffer(&jpeg);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "JPEG");
            }
            SetBooklet(jpeg, image);
        }
    }
    progress.SetProgress(100);
    progress.hide();
    if (!notWritten.isEmpty()) {
        QString text =
            QString::fromUtf8("Údaje z KVL se nepodařilo zapsat celé.\n\nNezapsáno (u filmu zůstalo, "
                              "jak bylo): ") +
            notWritten.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!written.isEmpty())
            text += QString::fromUtf8("\nZapsáno: ") + written.join(QStringLiteral(", ")) + QLatin1Char('.');
        text +=
            QString::fromUtf8("\nOstatní zaškrtnuté údaje jsou převzaty do formuláře a uloží se s filmem.");
        if (!reason.isEmpty()) text += QString::fromUtf8("\n\nDůvod: ") + reason;
        Ui::Message(this, text, windowTitle(), Ui::Icon::Warning);
    }
    window()->raise();
    window()->activateWindow();
}

// ---- links ----

void TFaddfilm::LosfClick() {
    OpenFilmPage(QStringLiteral("2"));
}

void TFaddfilm::LokfClick() {
    OpenFilmPage(QStringLiteral("3"));
}

void TFaddfilm::OpenFilmPage(const QString& page) {
    if (!ServiceAccountReady()) return;
    bool answered = false;
    const QString address = ServicePages::Address(Config, page, QString::number(KvlId), &answered);
    if (!answered) {
        ShowConnectionError(this, Config.ServiceHomeUrl);
        return;
    }
    ServicePages::OpenInBrowser(address);
}

void TFaddfilm::BuildOnlineLinks() {
    PMro = new QMenu(this);
    PMro->setObjectName(QStringLiteral("PMro"));
    for (int i = 0; i < 8; ++i) {
        QAction* item = PMro->addAction(QString());
        item->setObjectName(QStringLiteral("http%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, i] { FavouriteLinkClick(i); });
        FavouriteLinkItems[i] = item;
    }
    // The arrow of each button drops the links down; the button itself edits them.
    const auto linkButton = [this](QWidget* parent, const char* name) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QStringLiteral("Nastavení oblíbených odkazů"));
        b->setText(QStringLiteral("Odkazy"));
        b->setMenu(PMro);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        connect(b, &QToolButton::clicked, this, &TFaddfilm::SBbroClick);
        return b;
    };
    // Beside the booklet's own tools.
    SBbro = linkButton(TSfilm, "SBbro");
    if (QLayout* page = TSfilm->layout())
        for (QBoxLayout* box : page->findChildren<QBoxLayout*>())
            if (const int at = box->indexOf(AdvToolBarButton19); at >= 0) box->insertWidget(at + 1, SBbro);
    const std::pair<PicturePage*, QToolButton**> pages[] = {{PGobaly, &SB2},
                                                            {PGMobaly, &AdvToolBarButton24},
                                                            {PGpotisky, &AdvToolBarButton13},
                                                            {PGgalerie, &SB3}};
    const char* const names[] = {"SB2", "AdvToolBarButton24", "AdvToolBarButton13", "SB3"};
    for (int i = 0; i < 4; ++i) {
        auto [page, button] = pages[i];
        if (!page || !page->Bar) continue;
        *button = linkButton(page, names[i]);
        page->Bar->addWidget(*button);
    }
    UpdateFavouriteLinkMenu();
}

void TFaddfilm::UpdateFavouriteLinkMenu() {
    FavouriteLinks::UpdateMenu(QList<QAction*>(FavouriteLinkItems.begin(), FavouriteLinkItems.end()),
                               Config.FavouriteLinks);
}

void TFaddfilm::FavouriteLinkClick(int index) {
    if (index < 0 || index >= int(Config.FavouriteLinks.size())) return;
    FavouriteLinks::Open(this, Config.FavouriteLinks[size_t(index)].Url);
}

void TFaddfilm::SBbroClick() {
    TFnastavodkazy dialog(this, DbWindow.Config ? &DbWindow.Config->FavouriteLinks : nullptr);
    Ui::RunModal(dialog);
    if (!dialog.Saved) return;
    UpdateFavouriteLinkMenu();
    emit DbWindow.favouriteLinksChanged(); // the main window's menu shows the same links
}
