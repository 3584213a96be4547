// The main window as a whole: start-up and shutdown order, child tabs, the database commands that follow the
// active child, the close question of a database window, and where every menu command leads.
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "app/Nastaveni.h"
#include "app/UpdatePanel.h"
#include "app/Web.h"
#include "app/Wizard.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "db/ListStatements.h"
#include "film/FilmPart.h"
#include "online/ServiceRequests.h"
#include "online/TvSpy.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/Launcher.h"
#include "platform/TextEncoding.h"
#include "platform/WorkerThread.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"
#include "support/DeadPorts.h"
#include "support/DialogScript.h"
#include "support/FakeCodeLists.h"
#include "support/FakeKvlService.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {
// The main window's items and buttons that work only on a database window.
const char* const kDbItems[] = {"Statistika2",
                                "TiskStatistiky",
                                "TiskFilmMM",
                                "TiskKatalogMM",
                                "TiskMediumMM",
                                "TiskKolekceMM",
                                "TiskZakaznikMM",
                                "TiskNavrharMM",
                                "CiselnikyMM",
                                "Nastavenprogramu1",
                                "PMulozprehledy",
                                "PMstatistikyvyber",
                                "Export1",
                                "Import1",
                                "PMhromadnyexport",
                                "PMhromadnezmeny",
                                "PMhromadnypresun",
                                "Zmnitinformaceodatabzi1",
                                "PMhromadnyemail",
                                "PMzaloha",
                                "PMPfilm",
                                "PMPmedium",
                                "PMPkolekce",
                                "PMPzakaznik",
                                "Vystavitfilmotekunakvl1",
                                "Importovatfilmotekuzkvl1"};
const char* const kDbButtons[] = {"SBstatistika",        "SBtisky",  "SBreportdesigner", "SBciselniky",
                                  "SBnastaveniprogramu", "SBzaloha", "SBexport"};
// A few of the items that stay enabled whatever the active child is.
const char* const kAlwaysItems[] = {"Prvodce1",       "Novdatabze1",     "Otevtdatabzi1", "Vzhledstrnky1",
                                    "Npovda2",        "Office2010Blue1", "PMxmacicons",   "http1",
                                    "Ukonitprogram1", "Seznamspionu1"};

// A database window as the opening protocol leaves it: Tag 100, its close handler, shown, counted.
TFdb* OpenDbWindow(TFTAVR& w, const QString& caption) {
    auto* db = DbWindowAssembly::Make(w.AppConfig, w.SplashNovadb);
    db->setWindowTitle(caption);
    db->Tag = TFdb::DbWindowTag;
    w.AddChildWindow(db, [&w](QWidget* win, CloseAction& a) { w.DbWindowClose(win, a); });
    ++w.OpenWindowCount;
    w.UpdateMainActions(false, false);
    // Two columns in every grid, so that a saved layout shows in grids.ini.
    for (int g = 0; g < TFdb::GridCount; ++g) {
        QTableView* grid = db->GridAt(TFdb::Grid(g));
        grid->setModel(new QStandardItemModel(0, 2, grid));
    }
    db->SetGridLayoutChangedList(QVariantList(TFdb::GridCount, false));
    return db;
}

// The text a service page shows in place of its browser: the visible label of the page's own; "<none>"
// when the page shows none and nothing else.
QString NoticeOf(QWidget* page) {
    bool other = false;
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(child)) return label->text();
        other = true;
    }
    return other ? QString() : QStringLiteral("<none>");
}

// The grids whose layout grids.ini holds, in the order they were saved.
QStringList SavedGrids(const QString& gridsIni) {
    QStringList grids;
    for (const QString& section : IniFile(gridsIni).ReadSections())
        if (!section.contains(QLatin1Char('_'))) grids << section;
    return grids;
}

void Activate(TFTAVR& w, QWidget* child) {
    w.MDItab->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
}

bool ItemEnabled(TFTAVR& w, const char* name) {
    if (auto* a = w.findChild<QAction*>(QLatin1String(name))) return a->isEnabled();
    if (auto* b = w.findChild<QToolButton*>(QLatin1String(name))) return b->isEnabled();
    qFatal("no item %s", name);
}

// The item at a menu path such as "Nástroje > Import > Importovat z Excelu".
QAction* MenuPath(TFTAVR& w, const QString& path) {
    const QStringList parts = path.split(QStringLiteral(" > "));
    QList<QAction*> actions = w.MainMenu->actions();
    QAction* found = nullptr;
    for (const QString& part : parts) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == part) {
                found = a;
                break;
            }
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

void WriteIni(const QString& path, const char* text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Lets deferred deletions of closed tabs run.
void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
// The name of a kind of request to the dialog seam, as the command table writes it.
QString RequestKind(Ui::Request::Kind kind) {
    switch (kind) {
    case Ui::Request::Message:
        return "Message";
    case Ui::Request::OpenFile:
        return "OpenFile";
    default:
        return "Request" + QString::number(int(kind));
    }
}

// Puts recorders in place of a database window's code-list editors while it lives: each records
// "EditCodeList(table,abbreviations,colour)" or "EditCountryCodeList" and changes nothing.
class CodeListEditorsCaught {
public:
    CodeListEditorsCaught(TFdb& db, QStringList& record) : db_(db), editors_(db.CodeListEditor) {
        fake_.edit = [&record](const QString& table, bool abbreviations, bool colour) {
            record << QString("EditCodeList(%1,%2,%3)").arg(table).arg(int(abbreviations)).arg(int(colour));
            return false;
        };
        fake_.editCountries = [&record] { record << "EditCountryCodeList"; };
        db.CodeListEditor = &fake_;
    }
    ~CodeListEditorsCaught() { db_.CodeListEditor = editors_; }

private:
    TFdb& db_;
    CodeListEditing* editors_;
    FakeCodeLists fake_;
};

// An embedded browser that records the addresses it is sent to and loads nothing.
class RecordingBrowser : public EmbeddedBrowser {
public:
    RecordingBrowser(QWidget* parent, QStringList* log) : EmbeddedBrowser(parent), log_(log) {}
    void Navigate(const QUrl& address) override { *log_ << address.toString(); }

private:
    QStringList* log_;
};

// The captions of the modal dialogs a command showed (the script rejects them).
QStringList ModalCaptions(const DialogScript& script) {
    QStringList out;
    for (const Ui::Request& r : script.Asked)
        if (r.kind == Ui::Request::Modal) out << r.caption;
    return out;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void startupAndFirstShow() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        QSignalSpy lastDatabaseAsked(w.TimerOpenDb, &QTimer::timeout);
        const QStringList created = {"Closing=false",
                                     "DateFormat",
                                     "DoubleBuffered",
                                     "TMMappinfo",
                                     "Caption",
                                     "WebUpdate",
                                     "OpenWindowCount=0",
                                     "TMyAppConfig",
                                     "DockLayout",
                                     "ApplyIconSet",
                                     "Proxy",
                                     "ColourScheme",
                                     "LoadMessages",
                                     "UpdateFavouriteLinkMenu",
                                     "AcceptDrops",
                                     "WindowPlacement",
                                     "CreateTaskbarButtons"};
        QCOMPARE(w.Lifecycle, created);
        QCOMPARE(w.size(), QSize(980, 643)); // no placement stored yet: the design size
        QVERIFY(!w.Shown);
        QCOMPARE(w.OpenWindowCount, 0);
        QVERIFY(w.MDIChildren().isEmpty());
        QVERIFY(w.TimerCheckTVspion->isActive());
        QCOMPARE(w.TimerCheckTVspion->interval(), 900000);

        w.show();
        // With no settings file the last database is to open at start (there is none, so nothing opens).
        QCOMPARE(w.Lifecycle.mid(created.size()),
                 QStringList({"ThreadTimerOver", "Awizard", "TimerOpenDb", "BringToFront", "Shown"}));
        QVERIFY(w.Shown);
        // The start page is the one tab, and the only thing counted.
        QCOMPARE(w.MDIChildren().size(), 1);
        auto* wizard = qobject_cast<TFwizard*>(w.ActiveMDIChild());
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QString("Začínáme ..."));
        QCOMPARE(w.MDItab->findChild<QTabBar*>()->count(), 1);
        QCOMPARE(w.OpenWindowCount, 1);
        QVERIFY(ItemEnabled(w, "ZavriOknoMM"));
        QVERIFY(ItemEnabled(w, "SBzavri"));
        QVERIFY(!ItemEnabled(w, "Statistika2"));
        QVERIFY(w.TimerOpenDb->isActive());

        // 500 ms later the version check and the TV reminders start, in this order, each once, and the
        // last database is asked for by the timer.
        QTRY_VERIFY_WITH_TIMEOUT(w.Lifecycle.contains("ThreadTVspion"), 3000);
        QCOMPARE(w.Lifecycle.mid(created.size() + 5), QStringList({"Thread", "ThreadTVspion"}));
        // The version check (its server refuses at once) announces that it could not check.
        QTRY_COMPARE_WITH_TIMEOUT(w.UpdatePanel()->Text(), QString("Ověření nové verze se nezdařilo"), 5000);
        QTRY_COMPARE(lastDatabaseAsked.count(), 1);
        QTest::qWait(700);
        QCOMPARE(lastDatabaseAsked.count(), 1);
        QVERIFY(!w.TimerOpenDb->isActive());
        QVERIFY(w.MDIChildren().size() == 1);
    }

    // A window destroyed while it is shown, with a database window and the start page open: the tabs go
    // with it, and none of its slots or handlers runs once its destructor has begun (its members are gone
    // before ~QWidget hides it and deletes what is left).
    void destroyedWhileShownRunsNothingOfIt() {
        TestEnv::TempFolders folders;
        const int before = TFTAVR::CallsAfterDestruction;
        auto w = std::make_unique<TFTAVR>(folders.Environment());
        w->show();
        QPointer<QWidget> startPage = w->ActiveMDIChild();
        QVERIFY(qobject_cast<TFwizard*>(startPage));
        QPointer<TFdb> db = OpenDbWindow(*w, "Katalog");
        QCOMPARE(w->ActiveMDIChild(), db.data());
        w.reset();
        QVERIFY(!db);
        QVERIFY(!startPage);
        QCOMPARE(TFTAVR::CallsAfterDestruction, before);
    }

    void storedSettingsAtStartup() {
        TestEnv::TempFolders folders;
        QString appIni;
        {
            TFTAVR probe(folders.Environment());
            appIni = probe.AppConfig->AppIniFile;
        }
        WriteIni(appIni,
                 "[nobecne]\r\nautoopen=0\r\niconset=2\r\n[proxy]\r\nuseproxy=1\r\nproxy_ip=10.1.2.3\r\n"
                 "proxy_port=3128\r\nuseproxypass=0\r\nproxy_name=jan\r\n");
        TFTAVR w(folders.Environment());
        QCOMPARE(w.GetIconList()->Name(), QString("ILall_xmac"));
        QVERIFY(w.findChild<QAction*>("PMxmacicons")->isChecked());
        QCOMPARE(w.WebUpdate.Proxy, QString("10.1.2.3:3128"));
        QVERIFY(w.WebUpdate.ProxyUser.isEmpty()); // the user goes with the password only
        w.show();
        QVERIFY(!w.Lifecycle.contains("TimerOpenDb"));
        QVERIFY(!w.TimerOpenDb->isActive());

        // An icon set out of range ticks none of the three items.
        WriteIni(appIni, "[nobecne]\r\niconset=3\r\n");
        TFTAVR other(folders.Environment());
        for (const char* name : {"PMsupervistaicons", "PMstrokeicons", "PMxmacicons"})
            QVERIFY(!other.findChild<QAction*>(name)->isChecked());
        QVERIFY(other.WebUpdate.Proxy.isEmpty());
    }

    void tvRemindersAtStart() {
        TestEnv::TempFolders folders;
        FakeKvlService service;
        service.SetList(21,
                        ToWindows1250(QString::fromUtf8(
                            "<?xml version=\"1.0\" encoding=\"windows-1250\" ?><porady pocet=\"1\"><p>"
                            "<stanice>ČT1</stanice><datum>1.3.2024</datum><cas>20:00</cas><minut>61</minut>"
                            "<porad>Pelíšky</porad></p></porady>")));
        service.SetList(22, "#noporad#");
        TFTAVR w(folders.Environment());
        w.AppConfig->ServiceBaseUrl = service.BaseUrl();
        const auto asked = [&service](const char* akce) {
            int n = 0;
            for (const auto& r : service.Requests())
                if (r.target.contains(akce)) ++n;
            return n;
        };
        // The worker fetches the coming 24 hours with its copy of the settings; the alert follows 5 s later.
        w.Spy->PrepareStartup(*w.AppConfig);
        w.AppConfig->ServiceBaseUrl.clear(); // changed after the copy: the worker does not see it
        QVERIFY(w.ThreadTVspion->Execute());
        QTRY_VERIFY(w.TimerAlertExe->isActive());
        QCOMPARE(w.TimerAlertExe->interval(), 5000);
        QCOMPARE(asked("akce=21&"), 1);
        QVERIFY(!w.Spy->Alert()->isVisible());
        w.TimerAlertExeTimer();
        QVERIFY(!w.TimerAlertExe->isActive());
        QVERIFY(w.Spy->Alert()->isVisible());
        QVERIFY(w.Spy->Alert()->Message().startsWith(QString::fromUtf8(
            "<b>Dnes Vám běží tyto pořady:</b><br/><br/>ČT1 - 1.3.2024 20:00 (za 1 hod. a 1 "
            "min.) poběží v tv Pelíšky<br/>")));
        w.Spy->HideAlert();

        w.AppConfig->ServiceBaseUrl = service.BaseUrl();
        w.AppConfig->TvRemindersNext24h = false;
        w.Spy->PrepareStartup(*w.AppConfig);
        QVERIFY(w.ThreadTVspion->Execute());
        w.ThreadTVspion->WaitFor();
        QCOMPARE(asked("akce=21&"), 1);

        // The 15-minute check asks only while the reminders are active.
        w.TimerCheckTVspionTimer();
        QTRY_VERIFY(!w.Spy->CheckRunning());
        QCOMPARE(asked("akce=22&"), 1);
        QVERIFY(!w.Spy->Alert()->isVisible()); // "#noporad#"
        w.AppConfig->TvRemindersActive = false;
        w.TimerCheckTVspionTimer();
        QVERIFY(!w.Spy->CheckRunning());
        QCOMPARE(asked("akce=22&"), 1);
    }

    // The service's commands act for the user's account: without it each says so and offers to enter it
    // (nothing is asked of the service); "Ano" opens the settings at the account's page, and what is entered
    // there holds at once: the page opens signed with it, and app.ini keeps the password encrypted.
    void serviceCommandsNeedTheAccount() {
        TestEnv::TempFolders folders;
        FakeKvlService service;
        TFTAVR w(folders.Environment());
        w.AppConfig->ServiceBaseUrl = service.BaseUrl();
        w.AppConfig->ExternalBrowser = true;
        w.show();
        // The start-up reminder fetch goes to the same service half a second after the show, account or
        // not; a busy machine gets there while a command below waits for its answer.
        w.ThreadTimerOver->stop();
        TFdb* db = OpenDbWindow(w, "Filmy");
        QList<QUrl> opened;
        Launcher::SetHandler([&opened](const QUrl& url) { opened << url; });
        const QString accountCaption = QString::fromUtf8("Účet na KVL");
        for (const char* path :
             {"KVL > Můj profil > Můj profil", "KVL > Vystavit filmotéku na KVL",
              "KVL > Importovat filmotéku z KVL", "TV špion > Seznam špionů", "TV špion > Právě běží"}) {
            DialogScript script;
            script.Button(QMessageBox::No);
            MenuPath(w, path)->trigger();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked.first().caption, accountCaption);
            QVERIFY(script.Asked.first().text.contains(QString::fromUtf8("účtem na KVL")));
        }
        {
            // The film editors' online commands ask the same through the window's film part.
            DialogScript script;
            script.Button(QMessageBox::No);
            QVERIFY(!db->Film->ServiceAccountReady(db));
            QCOMPARE(script.Asked.value(0).caption, accountCaption);
        }
        QVERIFY(opened.isEmpty());
        QVERIFY(service.Requests().isEmpty());

        DialogScript script;
        script.Button(QMessageBox::Yes);
        bool atAccountPage = false;
        script.ModalOf<TFnastaveni>([&](TFnastaveni& d) {
            atAccountPage = d.PC->currentWidget() == d.TSpripojeni && d.PCproxy->currentWidget() == d.TSkvl;
            auto* password = d.findChild<QLineEdit*>(QStringLiteral("EKheslo"));
            atAccountPage = atAccountPage && password && password->echoMode() == QLineEdit::Password;
            d.NIkvl->SetValue(QStringLiteral("EKemail"), QStringLiteral(" Jan@Kino.cz "));
            d.NIkvl->SetValue(QStringLiteral("EKheslo"), QString::fromUtf8("tajné heslo"));
            d.SBulozClick();
            return d.result();
        });
        MenuPath(w, "KVL > Můj profil > Můj profil")->trigger();
        QVERIFY(atAccountPage);
        QCOMPARE(opened.size(), 1);
        const auto parameters = FakeKvlService::Parameters(opened.first().toEncoded());
        const ServiceRequests::Account account{QStringLiteral("Jan@Kino.cz"),
                                               QString::fromUtf8("tajné heslo"),
                                               w.AppConfig->ServiceProtocolVersion};
        QCOMPARE(parameters.value(1), qMakePair(QStringLiteral("email"), QStringLiteral("jan@kino.cz")));
        QCOMPARE(
            parameters.value(2),
            qMakePair(QStringLiteral("hash"), ServiceRequests::LoginHash(account, QStringLiteral("tok123"))));
        const QString stored = IniFile(w.AppConfig->AppIniFile).ReadString("kvl", "kvl_password");
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QString::fromUtf8("tajné")));
        QCOMPARE(IniFile(w.AppConfig->AppIniFile).ReadString("kvl", "kvl_email"),
                 QStringLiteral("Jan@Kino.cz"));
        Launcher::SetHandler({});
    }

    // A service page of a service that does not answer (the connection dropped, or refused) says what failed
    // with "Chyba připojení" instead of opening blank: the embedded TV and service pages, and the pages of
    // the menu; once the service answers, the page opens signed in.
    void silentServicePages() {
        TestEnv::TempFolders folders;
        FakeKvlService service;
        service.Fail(8, FakeKvlService::Failure::Close);
        TFTAVR w(folders.Environment());
        w.AppConfig->ServiceBaseUrl = service.BaseUrl();
        w.AppConfig->ServiceEmail = QStringLiteral("jan@kino.cz");
        w.AppConfig->ServicePassword = QStringLiteral("heslo");
        w.AppConfig->ExternalBrowser = false;
        w.show();
        TFdb* db = OpenDbWindow(w, "Filmy");
        QStringList visits;
        EmbeddedBrowser::SetFactory(
            [&visits](QWidget* parent) { return new RecordingBrowser(parent, &visits); });
        const QString failed = QString::fromUtf8("Chyba připojení");
        {
            DialogScript script;
            db->PC->setCurrentWidget(db->Catalogue->TStv);
            QCOMPARE(ModalCaptions(script), QStringList{failed});
            db->PC->setCurrentWidget(db->TSfilmy);
            db->PC->setCurrentWidget(db->Catalogue->TSkvl);
            QCOMPARE(ModalCaptions(script), (QStringList{failed, failed}));
            QVERIFY(visits.isEmpty());
        }
        const int tabs = int(w.MDItab->subWindowList().size());
        for (const char* path : {"TV špion > Právě běží", "TV špion > Dnes od 20:00"}) {
            DialogScript script;
            MenuPath(w, path)->trigger();
            QCOMPARE(ModalCaptions(script), QStringList{failed});
        }
        {
            // Refused at once: nothing listens on the port.
            DeadPort closed(DeadPort::Closed);
            w.AppConfig->ServiceBaseUrl =
                QStringLiteral("http://127.0.0.1:%1/tavr/aplikace_v2011").arg(closed.Port());
            DialogScript script;
            MenuPath(w, "TV špion > Dnes od 16:00")->trigger();
            QCOMPARE(ModalCaptions(script), QStringList{failed});
        }
        QCOMPARE(int(w.MDItab->subWindowList().size()), tabs);

        // The service answers again: the TV page tries anew and opens signed in.
        service.Fail(8, FakeKvlService::Failure::None);
        w.AppConfig->ServiceBaseUrl = service.BaseUrl();
        DialogScript script;
        db->PC->setCurrentWidget(db->TSfilmy);
        db->PC->setCurrentWidget(db->Catalogue->TStv);
        QVERIFY(script.Asked.isEmpty());
        QCOMPARE(visits.size(), 1);
        QVERIFY(visits.first().contains("akce=3&") && visits.first().contains("&kam=21&id=-1"));
        QCOMPARE(NoticeOf(db->Catalogue->TStv), QString()); // the page shows the browser now
        EmbeddedBrowser::SetFactory({});
    }

    // A service that accepts the connection and never answers: while "TV špion > Právě běží" and the TV tab
    // wait for it, the window keeps handling its events (its timers fire), and "Zrušit" ends the wait at once
    // with nothing opened and no error after it.
    void silentServiceWaitCanBeCancelled() {
        TestEnv::TempFolders folders;
        DeadPort silent(DeadPort::Silent);
        TFTAVR w(folders.Environment());
        w.AppConfig->ServiceBaseUrl =
            QStringLiteral("http://127.0.0.1:%1/tavr/aplikace_v2011").arg(silent.Port());
        w.AppConfig->ServiceEmail = QStringLiteral("jan@kino.cz");
        w.AppConfig->ServicePassword = QStringLiteral("heslo");
        w.AppConfig->ExternalBrowser = false;
        w.show();
        TFdb* db = OpenDbWindow(w, "Filmy");
        QStringList visits;
        EmbeddedBrowser::SetFactory(
            [&visits](QWidget* parent) { return new RecordingBrowser(parent, &visits); });
        const int tabs = int(w.MDItab->subWindowList().size());
        WaitPress press(800);
        const std::pair<const char*, std::function<void()>> commands[] = {
            {"TV tab", [&] { db->PC->setCurrentWidget(db->Catalogue->TStv); }},
            {"Právě běží", [&] { MenuPath(w, "TV špion > Právě běží")->trigger(); }},
        };
        for (const auto& [name, command] : commands) {
            DialogScript script;
            press.Reset();
            QElapsedTimer clock;
            clock.start();
            command();
            QVERIFY2(clock.elapsed() < 10000, name);
            QVERIFY2(press.Pressed() == 1, name);
            QVERIFY2(press.Ticks() > 25, name);
            QVERIFY2(script.Asked.isEmpty(), name);
        }
        QVERIFY(visits.isEmpty());
        QCOMPARE(int(w.MDItab->subWindowList().size()), tabs);
        // The TV page, left blank by the cancelled wait, says that nothing was loaded.
        QCOMPARE(db->PC->currentWidget(), db->Catalogue->TStv);
        QCOMPARE(
            NoticeOf(db->Catalogue->TStv),
            QString::fromUtf8("Stránka nebyla načtena. Program ji zkusí načíst znovu, až na tuto záložku "
                              "přejdete příště."));
        EmbeddedBrowser::SetFactory({});
    }

    void shutdownOrder() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        const int before = w.Lifecycle.size();
        w.close();
        QCOMPARE(w.Lifecycle.mid(before),
                 QStringList({"Closing=true", "CloseChildren", "WindowPlacementOff", "SaveSettings",
                              "HideAlert", "StopThreads", "FreeSettings"}));
        QVERIFY(w.Closing);
    }

    void databaseCommandsFollowActiveChild() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        auto expectDbItems = [&](bool on) {
            for (const char* name : kDbItems)
                QVERIFY2(ItemEnabled(w, name) == on, name);
            for (const char* name : kDbButtons)
                QVERIFY2(ItemEnabled(w, name) == on, name);
            for (const char* name : kAlwaysItems)
                QVERIFY2(ItemEnabled(w, name), name);
        };
        expectDbItems(false);
        QWidget* wizard = w.ActiveMDIChild();
        TFdb* db = OpenDbWindow(w, "Filmy");
        QCOMPARE(w.ActiveMDIChild(), db);
        expectDbItems(true);
        Activate(w, wizard); // the start page's activation disables them although a database is open
        QCOMPARE(w.ActiveMDIChild(), wizard);
        expectDbItems(false);
        Activate(w, db);
        expectDbItems(true);
        // The status text goes with every update.
        w.StatusPanel(0)->setText("x");
        Activate(w, wizard);
        QVERIFY(w.StatusPanel(0)->text().isEmpty());
        QCOMPARE(w.OpenWindowCount, 2);
    }

    // Nastavení > Panely: each "Menu", "Filtry" and "Filtry A-Z" item hides and shows its bar of the active
    // database window.
    void panelItemsHideTheDatabaseWindowsBars() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        TFdb* db = OpenDbWindow(w, "Filmy");
        const char* const pairs[][2] = {
            {"PMFmenu", "ATBfilm1"},     {"PMFfiltry", "ATBfilm2"},  {"PMMmenu", "ATBmedium1"},
            {"PMMfiltry", "ATBmedium2"}, {"PMKmenu", "ATBkolekce1"}, {"PMZmenu", "ATBzakaznik1"},
        };
        for (const auto& pair : pairs) {
            auto* item = w.findChild<QAction*>(QLatin1String(pair[0]));
            QVERIFY2(item, pair[0]);
            auto* bar = db->findChild<QWidget*>(QLatin1String(pair[1]));
            QVERIFY2(bar, pair[1]);
            QVERIFY2(!bar->isHidden(), pair[1]);
            item->trigger();
            QVERIFY2(bar->isHidden(), pair[1]);
            item->trigger();
            QVERIFY2(!bar->isHidden(), pair[1]);
        }
        // A new icon set gives the window's bars the tool-bar pictures of the set and ticks the items after
        // the bars shown.
        auto* medium = db->findChild<QToolBar*>("ATBmedium1");
        medium->hide();
        w.ApplyIconSet(0);
        QVERIFY(!w.findChild<QAction*>("PMMmenu")->isChecked());
        QVERIFY(w.findChild<QAction*>("PMFmenu")->isChecked());
        int checked = 0;
        for (QAction* a : db->findChild<QToolBar*>("ATBfilm1")->actions()) {
            const int index = IconSets::ImageIndexOf(a);
            if (index < 0) continue;
            const QImage expected = w.IconLists->DockIconList(0)->Picture(index).toImage();
            QCOMPARE(a->icon().pixmap(expected.size()).toImage().convertToFormat(expected.format()),
                     expected);
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    void closingWindows() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        TFdb* first = OpenDbWindow(w, "První");
        first->GridLayoutChanged[TFdb::GPpz] = true;
        first->GridLayoutChanged[TFdb::GFilm] = true;
        TFdb* second = OpenDbWindow(w, "Druhá");
        QCOMPARE(w.OpenWindowCount, 3);

        { // Cancel keeps the window, its tab and its count, and saves nothing.
            DialogScript script;
            script.Cancel();
            Activate(w, first);
            w.Azavritdb->trigger();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text, QString("Opravdu chcete zavřít databázi"));
            QCOMPARE(script.Asked[0].caption, QString("Dotaz"));
            QCOMPARE(script.Asked[0].icon, Ui::Icon::Question);
            QCOMPARE(script.Asked[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
            Settle();
            QCOMPARE(w.MDIChildren().size(), 3);
            QCOMPARE(w.OpenWindowCount, 3);
            QVERIFY(SavedGrids(w.AppConfig->GridsIniFile).isEmpty());
        }
        { // The close button of a tab that is not the active one closes that window, with its own layouts.
            DialogScript script;
            script.Button(QMessageBox::Ok);
            Activate(w, second);
            auto* tabs = w.MDItab->findChild<QTabBar*>();
            const int tab = 1; // the start page is tab 0
            QCOMPARE(tabs->tabText(tab), QString("První"));
            auto* closeButton = tabs->tabButton(tab, QTabBar::RightSide);
            QVERIFY(closeButton);
            QTest::mouseClick(closeButton, Qt::LeftButton);
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(SavedGrids(w.AppConfig->GridsIniFile), QStringList({"DBGfilm", "DBGppz"}));
            Settle();
            QCOMPARE(w.MDIChildren().size(), 2);
            QCOMPARE(w.OpenWindowCount, 2);
            QCOMPARE(w.ActiveMDIChild(), second);
        }
        { // A window with no changed list saves nothing; the start page closes without a question.
            DialogScript script;
            script.Button(QMessageBox::Ok);
            w.Azavritdb->trigger();
            Settle();
            QCOMPARE(SavedGrids(w.AppConfig->GridsIniFile), QStringList({"DBGfilm", "DBGppz"}));
            QCOMPARE(w.OpenWindowCount, 1);
            QVERIFY(!ItemEnabled(w, "Statistika2"));
            w.Azavritdb->trigger();
            Settle();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(w.OpenWindowCount, 0);
            QVERIFY(w.MDIChildren().isEmpty());
            QVERIFY(!ItemEnabled(w, "ZavriOknoMM"));
            QVERIFY(!ItemEnabled(w, "SBzavri"));
        }
        // Each run of "Průvodce" opens one more start page.
        w.Awizard->trigger();
        w.Awizard->trigger();
        QCOMPARE(w.MDIChildren().size(), 2);
        QCOMPARE(w.OpenWindowCount, 2);
    }

    void webWindow() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        TFdb* db = OpenDbWindow(w, "Filmy");
        w.Awebkvl->trigger();
        auto* web = qobject_cast<TFweb*>(w.ActiveMDIChild());
        QVERIFY(web);
        QCOMPARE(web->windowTitle(), QString("Korvalis"));
        QCOMPARE(web->Address(), QUrl("https://localhost/"));
        QCOMPARE(w.OpenWindowCount, 3);
        QVERIFY(!ItemEnabled(w, "Statistika2")); // the web page is no database window
        QVERIFY(!ItemEnabled(w, "Vystavitfilmotekunakvl1"));
        // Switching to the web window, and closing a database tab onto it, leave the commands off.
        Activate(w, db);
        QVERIFY(ItemEnabled(w, "Statistika2"));
        Activate(w, web);
        QVERIFY(!ItemEnabled(w, "Statistika2"));
        Activate(w, db);
        {
            DialogScript script;
            script.Button(QMessageBox::Ok);
            w.Azavritdb->trigger();
            Settle();
        }
        QCOMPARE(w.ActiveMDIChild(), web);
        QVERIFY(!ItemEnabled(w, "Statistika2"));
        QVERIFY(!ItemEnabled(w, "SBstatistika"));
        w.Azavritdb->trigger();
        Settle();
        QCOMPARE(w.OpenWindowCount, 1);
        QVERIFY(w.AppIniStorage->HasPlacement("Fweb\\")); // its placement is kept like every form's
    }

    void closingTheProgramAsksNothing() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        TFdb* first = OpenDbWindow(w, "První");
        first->GridLayoutChanged[TFdb::GMedium] = true;
        TFdb* second = OpenDbWindow(w, "Druhá");
        second->GridLayoutChanged[TFdb::GZakpujc] = true;
        Activate(w, first);
        const QString appIni = w.AppConfig->AppIniFile;
        const QString gridsIni = w.AppConfig->GridsIniFile;
        QVERIFY(!QFile::exists(appIni));
        DialogScript script;
        w.close();
        QVERIFY2(script.Asked.isEmpty(), "no question while the program closes");
        QCOMPARE(SavedGrids(gridsIni), QStringList({"DBGmedium", "DBGzakpujc"}));
        QCOMPARE(w.OpenWindowCount, 0);
        Settle();
        QVERIFY(w.MDIChildren().isEmpty());
        // The settings were saved, with the colour scheme of the moment, and released.
        QVERIFY(QFile::exists(appIni));
        QCOMPARE(IniFile(appIni).ReadString("nobecne", "styler", ""), QString("13"));
        QVERIFY(!w.AppConfig);
    }

    void shutdownWaitsForVersionCheck() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        std::atomic<bool> done{false};
        bool handedOver = false;
        // The check hands its result to the user-interface thread and waits for it to be taken: a shutdown
        // that waited without handling events would never return.
        w.Thread->SetBody([&](WorkerThread&) {
            QThread::msleep(200);
            QMetaObject::invokeMethod(
                &w, [&] { handedOver = true; }, Qt::BlockingQueuedConnection);
            QThread::msleep(100);
            done = true;
        });
        QVERIFY(w.Thread->Execute());
        QVERIFY(!w.Thread->Execute()); // one thread at a time
        w.close();
        QVERIFY(done);
        QVERIFY(handedOver);
        QVERIFY(w.Thread->Terminated());
    }

    // Help that is not installed, help or an address that nothing on the desktop opens: the user is told.
    void failuresToOpenAreTold() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        DialogScript script;
        script.AutoOkMessages();
        QList<QUrl> opened;
        bool desktopOpens = false;
        Launcher::SetAnsweringHandler([&](const QUrl& u) {
            opened << u;
            return desktopOpens;
        });
        w.Anapoveda->trigger();
        QCOMPARE(script.MessageTexts(),
                 QStringList{"Nápověda není nainstalována. Stáhněte ji příkazem „Zjistit "
                             "novější verzi nápovědy“ v menu Nápověda."});
        QVERIFY(opened.isEmpty());
        const QString help = w.AppConfig->HelpFolder + "help.chm";
        WriteIni(help, "chm");
        w.Anapoveda->trigger();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(help)});
        QCOMPARE(script.MessageTexts().size(), 2);
        QVERIFY(script.MessageTexts().last().startsWith("Nápovědu se nepodařilo otevřít"));
        desktopOpens = true;
        w.Anapoveda->trigger();
        QCOMPARE(script.MessageTexts().size(), 2);

        desktopOpens = false;
        w.AppConfig->FavouriteLinks[0].Url = "www.example.cz";
        w.FavouriteLinkClick(0);
        QCOMPARE(opened.last(), QUrl("http://www.example.cz"));
        QCOMPARE(script.MessageTexts().size(), 3);
        QVERIFY2(
            script.MessageTexts().last().startsWith("Adresu „http://www.example.cz“ se nepodařilo otevřít"),
            qPrintable(script.MessageTexts().last()));
        Launcher::SetHandler({});
    }

    // Commands that the main window carries out itself.
    void ownCommands() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        DialogScript script;
        QString modalClass;
        script.Modal([&](QDialog& d) {
            modalClass = QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        MenuPath(w, "Nápověda > O programu")->trigger();
        QCOMPARE(modalClass, QString("TFabout"));

        // Page setup needs no database; its margins are kept for the next time, confirmed or not.
        w.AppConfig->PageMargins = {11, 12, 13, 14};
        script.Modal([&](QDialog& d) {
            modalClass = QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        QVERIFY(MenuPath(w, "Tisk > Vzhled stránky")->isEnabled());
        MenuPath(w, "Tisk > Vzhled stránky")->trigger();
        QVERIFY(modalClass.contains("PageSetupDialog"));
        QCOMPARE(w.AppConfig->PageMargins[0], 11.0);
        QCOMPARE(w.AppConfig->PageMargins[3], 14.0);

        // "Nástroje" under "Panely" hides and shows the quick-command bar.
        QAction* bar = MenuPath(w, "Nastavení > Panely > Hlavní okno > Nástroje");
        QVERIFY(bar->isChecked() && w.ATB1->isVisible());
        bar->trigger();
        QVERIFY(!bar->isChecked() && !w.ATB1->isVisible());
        bar->trigger();
        QVERIFY(w.ATB1->isVisible());

        // A click on the update panel of the status bar runs the version check; other panels do nothing.
        const int asked = script.Asked.size();
        QTest::mouseClick(w.StatusPanel(1), Qt::LeftButton);
        QCOMPARE(script.Asked.size(), asked);
        script.Button(QMessageBox::Ok);
        QTest::mouseClick(w.StatusPanel(2), Qt::LeftButton);
        QVERIFY(script.MessageTexts()
                    .value(script.MessageTexts().size() - 1)
                    .startsWith("Novou verzi se nepodařilo"));

        // The status bar's date and time panels follow the clock.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)));
        QTRY_COMPARE(w.StatusPanel(3)->text(), QString("1.3.2024"));
        QCOMPARE(w.StatusPanel(4)->text(), QString("9:05:07"));

        // The count panel takes the status bar's spare width; its text, which changes on every key of a
        // quick search, lays neither the bar nor the window out again. The clock stays fixed meanwhile, so
        // that the time panel's next tick changes nothing, and what the clock's change asked for is done.
        QLabel* count = w.StatusPanel(0);
        QVERIFY(count->isVisible());
        QVERIFY(count->width() >= 200);
        struct Layouts : QObject {
            int requests = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                requests += e->type() == QEvent::LayoutRequest;
                return false;
            }
        } layouts;
        QApplication::processEvents();
        w.statusBar()->installEventFilter(&layouts);
        count->setText(QString::fromUtf8("Počet zobrazených filmů: <b>12345</b>"));
        QApplication::processEvents();
        QCOMPARE(layouts.requests, 0);
        w.statusBar()->removeEventFilter(&layouts);
        Clock::Reset();

        // The online indicator starts empty and shows the signed-in notice once the service accepted the
        // user.
        QVERIFY(w.StatusPanel(TFTAVR::OnlinePanel)->text().isEmpty());
        emit OpenDbWindow(w, "Filmy")->Film->onlineSignedIn();
        QCOMPARE(w.StatusPanel(TFTAVR::OnlinePanel)->property("ImageIndex").toInt(), 2);
        QCOMPARE(w.StatusPanel(TFTAVR::OnlinePanel)->text(), QString("Přihlášen na KVL"));

        // The quick-command bar's buttons run the same commands as the menu.
        {
            DialogScript script;
            w.ATB1->findChild<QToolButton*>("SBnovadb")->click();
            w.ATB1->findChild<QToolButton*>("SBconnect")->click();
            QCOMPARE(ModalCaptions(script), QStringList({"Nová databáze", "Připojení k databázi"}));
        }

        MenuPath(w, "Soubor > Ukončit program")->trigger();
        QVERIFY(w.Closing);
        QVERIFY(!w.isVisible());
    }

    void menuCommandTargets_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        auto row = [](const char* path, const char* target) {
            QTest::newRow(path) << QString(path) << QString(target);
        };
        row("Soubor > Nová databáze", "Modal(Nová databáze)");
        row("Soubor > Otevřít databázi", "OpenFile(Otevřít databázi)");
        row("Soubor > Připojit se k databázi", "Modal(Připojení k databázi)");
        row("Soubor > Otevřít poslední databázi", "Message(Otevřít poslední databázi)");
        row("Nástroje > Export > Export filmů do Excelu (jednoduchý)",
            "Modal(Jednoduchý export filmů do excelu)");
        row("Nástroje > Export > Export filmů do Excelu", "Modal(Export do excelu)");
        row("Nástroje > Export > Export filmů do HTML", "Modal(Export do HTML)");
        row("Nástroje > Import > Import z verze 6.xx", "Modal(Nová databáze)");
        row("Nástroje > Import > Import z verze 5.xx", "Modal(Import databáze z verze 5)");
        row("Nástroje > Import > Importovat z Excelu", "Modal(Import filmů z excelu)");
        row("Nástroje > Import > Importovat ze souborů", "Modal(Import)");
        row("Nástroje > Import > Importovat z Excelu kontakty", "Modal(Import zákazníků z excelu)");
        row("Nástroje > Hromadný export obrázků", "Modal(Hromadný export)");
        row("Nástroje > Hromadné změny", "Modal(Hromadné změny)");
        row("Nástroje > Hromadný přesun", "Modal(Přesunutí dat)");
        row("Nástroje > Změnit informace o databázi", "Modal(Informace o databázi)");
        row("Nástroje > Hromadné odeslání emailu", "Modal(Hromadný email)");
        row("Nástroje > Zálohování a obnova", "Modal(Záloha a obnova)");
        row("Tisk > Tisk filmů", "Modal(Tisk, náhled a export reportů)");
        row("Tisk > Tisk médií", "Modal(Tisk, náhled a export reportů)");
        row("Tisk > Tisk kolekcí", "Modal(Tisk, náhled a export reportů)");
        row("Tisk > Tisk kontaktů", "Modal(Tisk, náhled a export reportů)");
        row("Tisk > Tisk statistik", "Modal(Tisk, náhled a export reportů)");
        row("Tisk > Navrhář tiskových sestav", "Modal(Návrhář tiskových sestav)");
        row("Statistika > Statistika", "Modal(Statistika)");
        row("Nastavení > Číselníky > Žánr", "EditCodeList(c_zanr,0,1)");
        row("Nastavení > Číselníky > Kanály", "EditCodeList(c_kanal,0,0)");
        row("Nastavení > Číselníky > Typ", "EditCodeList(c_typ,0,1)");
        row("Nastavení > Číselníky > Země (zvuk,titulky)", "EditCountryCodeList");
        row("Nastavení > Číselníky > Formát obrazu", "EditCodeList(c_format,0,0)");
        row("Nastavení > Číselníky > Norma obrazu", "EditCodeList(c_norma,0,0)");
        row("Nastavení > Číselníky > Film/menu", "EditCodeList(c_menu,0,0)");
        row("Nastavení > Číselníky > Status", "EditCodeList(c_status,0,1)");
        row("Nastavení > Číselníky > Distributor", "EditCodeList(c_distributor,0,0)");
        row("Nastavení > Číselníky > Bonus", "EditCodeList(c_bonus,0,0)");
        row("Nastavení > Číselníky > Soutěž", "EditCodeList(c_soutez,0,0)");
        row("Nastavení > Číselníky > Kategorie soutěže", "EditCodeList(c_kategorie,0,0)");
        row("Nastavení > Číselníky > Médium", "EditCodeList(c_medium,0,0)");
        row("Nastavení > Číselníky > Edice", "EditCodeList(c_edice,0,0)");
        row("Nastavení > Číselníky > Umístění", "EditCodeList(c_lokace,0,1)");
        row("Nastavení > Číselníky > Stav média", "EditCodeList(c_stav,0,1)");
        row("Nastavení > Číselníky > Barcode > Místnost", "Modal(Přidej/Edituj)");
        row("Nastavení > Číselníky > Barcode > Umístění", "Modal(Přidej/Edituj)");
        row("Nastavení > Číselníky > Barcode > Polička", "Modal(Přidej/Edituj)");
        row("Nastavení > Číselníky > Barcode > Řada", "Modal(Přidej/Edituj)");
        row("Nastavení > Číselníky > Barcode > Krabička", "Modal(Přidej/Edituj)");
        row("KVL > Můj profil > Můj profil", "Page(kam=5&id=-1)");
        row("KVL > Můj profil > Moje zprávy", "Page(kam=8&id=-1)");
        row("KVL > Můj profil > Moje nej", "Page(kam=6&id=-1)");
        row("KVL > Můj profil > Moje hodnocení", "Page(kam=7&id=-1)");
        row("KVL > Můj profil > Moje filmotéka", "Page(kam=9&id=-1)");
        row("KVL > Můj profil > Moje komentáře", "Page(kam=13&id=-1)");
        row("KVL > Můj profil > Moje chci vidět", "Page(kam=14&id=-1)");
        row("KVL > Můj profil > Moje kšefty", "Page(kam=15&id=-1)");
        row("KVL > Můj profil > Moje nastavení", "Page(kam=10&id=-1)");
        row("KVL > Vystavit filmotéku na KVL", "Modal(Export filmotéky na KVL)");
        row("KVL > Zobrazit filmotéku na KVL", "Page(kam=19&id=-1)");
        row("KVL > Importovat filmotéku z KVL", "Modal(Import filmoteky z KVL)");
        row("KVL > Katalog filmů a osobností", "Page(kam=1&id=-1)");
        row("KVL > Korvalis", "Page(kam=0&id=-1)");
        row("KVL > Stránky programu", "Page(kam=11&id=-1)");
        row("TV špion > Seznam špionů", "Modal(Seznam připomenutí)");
        row("TV špion > Nastavení špionů", "Page(kam=20&id=-1)");
        row("TV špion > Jak to funguje?", "Modal(Jak to funguje?)");
        row("TV špion > Právě běží", "Page(kam=21&id=-1)");
        row("TV špion > Dnes od 16:00", "Page(kam=22&id=-1)");
        row("TV špion > Dnes od 20:00", "Page(kam=23&id=-1)");
    }
    void menuCommandTargets() {
        QFETCH(QString, path);
        QFETCH(QString, target);
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        const TMyAppConfig& c = *w.AppConfig;
        for (auto [name, folder] : {std::pair{"{ReportFilmAllFolder}", c.ReportFilmAllFolder},
                                    {"{ReportMediumAllFolder}", c.ReportMediumAllFolder},
                                    {"{ReportCollectionAllFolder}", c.ReportCollectionAllFolder},
                                    {"{ReportStatisticsFolder}", c.ReportStatisticsFolder},
                                    {"{ReportFilmXlsFolder}", c.ReportFilmXlsFolder},
                                    {"{ReportFilmHtmlFolder}", c.ReportFilmHtmlFolder}}) {
            QVERIFY(!folder.isEmpty());
            target.replace(QLatin1String(name), folder);
        }
        w.show();
        TFdb* db = OpenDbWindow(w, "Filmy");
        QAction* item = MenuPath(w, path);
        QVERIFY2(item, qPrintable(path));
        QVERIFY(item->isEnabled());
        QVERIFY(db->UQc_zvuk->Sql().isEmpty());
        // The code lists open the database window's editors: caught here with the list they were asked for.
        QStringList editors;
        CodeListEditorsCaught catcher(*db, editors);
        DialogScript script; // the commands that are built show their dialog first
        // The service's pages go to the outside browser, caught here: their last two parameters name them.
        // They are signed with the account on the test service.
        FakeKvlService service;
        w.AppConfig->ServiceBaseUrl = service.BaseUrl();
        w.AppConfig->ServiceEmail = QStringLiteral("jan@kino.cz");
        w.AppConfig->ServicePassword = QStringLiteral("heslo");
        QList<QUrl> opened;
        Launcher::SetHandler([&opened](const QUrl& url) { opened << url; });
        w.AppConfig->ExternalBrowser = true;
        item->trigger();
        Launcher::SetHandler({});
        const QStringList modals = ModalCaptions(script);
        const QString reached =
            !opened.isEmpty()    ? "Page(" + opened.first().query(QUrl::FullyEncoded).section('&', -2) + ")"
            : !editors.isEmpty() ? editors.first()
            : !modals.isEmpty()  ? "Modal(" + modals.first() + ")"
            : !script.Asked.isEmpty()
                ? RequestKind(script.Asked.first().kind) + "(" + script.Asked.first().caption + ")"
                : QString();
        QCOMPARE(reached, target);
        // The audio languages combine the countries with the active channels: reopened after "Kanály".
        if (path.endsWith("Kanály")) QCOMPARE(db->UQc_zvuk->Sql(), ListSql::AudioLanguageStatement());
    }
};

TAVRINO_TEST(ShellTest)
#include "ShellTest.moc"
