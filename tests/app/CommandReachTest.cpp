// Where a user finds the commands of the film cards, the transfers, the reports, the exports and the tools:
// every such command that is meant to sit on a tool bar or in a menu is looked up there, in a database window
// made by the window assembly inside the main window, with the bar's page shown as a user shows it.
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "reports/Report.h"
#include "settings/Appconfig.h"
#include "support/CatalogueFixture.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <tuple>

namespace {

// One command and where it must stand: "bar:<tool bar of the database window>", "popup:<list menu of the
// database window>", "menu:<path in the main menu>" or "main:<tool bar of the main window>".
struct Place {
    const char* command; // the command's name (for a main menu item, the item's name)
    const char* caption;
    const char* where;
};

const Place kPlaces[] = {
    // the film card, the copies to another database
    {"PMulozitkartufilmu", "Uložit kartu filmu", "popup:PMfilm"},
    {"SBzkartyfilm", "Z karty", "bar:ATBfilm1"},
    {"PMFprekopcijinam", "Překopírovat do jiné databáze", "popup:PMfilm"},
    {"PMFpresunoutdojinedb", "Přesunout do jiné databáze", "popup:PMfilm"},
    {"PPMZprekopirovatdojine", "Překopírovat do jiné databáze", "popup:PMzakaznik"},
    // the print commands of the pages and of the list menus
    {"SBtiskfilm", "F6 Tisk", "bar:ATBfilm1"},
    {"SBtiskmedium", "F6 Tisk", "bar:ATBmedium1"},
    {"SBtiskkolekce", "F6 Tisk", "bar:ATBkolekce1"},
    {"SBtiskzakaznik", "F6 Tisk", "bar:ATBzakaznik1"},
    {"SBtiskppf", "F6 Tisk", "bar:ATBppf"},
    {"SBtiskppz", "F6 Tisk", "bar:ATBppz"},
    {"SBtiskstat", "F6 Tisk", "bar:ATBstat2"},
    {"PMFtisk", "Tisk", "popup:PMfilm"},
    {"TiskMediumPM", "Tisk", "popup:PMmedium"},
    {"TiskKolekcePM", "Tisk", "popup:PMkolekce"},
    // the view-mode and column buttons of the four lists, at the end of their A-Z bars
    {"AdvToolBarButton45", "Změna vzhledu přehledu filmů", "bar:ATBfilm3"},
    {"SBFnastavsloupce", "Nastavení sloupců v přehledu", "bar:ATBfilm3"},
    {"AdvToolBarButton135", "Změna vzhledu přehledu médií", "bar:ATBmedium3"},
    {"AdvToolBarButton136", "Nastavení sloupců v přehledu", "bar:ATBmedium3"},
    {"AdvToolBarButton94", "Změna vzhledu přehledu kolekcí", "bar:ATBkolekce3"},
    {"AdvToolBarButton96", "Nastavení sloupců v přehledu", "bar:ATBkolekce3"},
    {"AdvToolBarButton174", "Vzhled přehledu kontaktů", "bar:ATBzakaznik2"},
    {"AdvToolBarButton175", "Nastavení sloupců v přehledu", "bar:ATBzakaznik2"},
    // the main window's reports
    {"TiskFilmMM", "Tisk filmů", "menu:Tisk > Tisk filmů"},
    {"TiskKatalogMM", "Tisk katalogu", "menu:Tisk > Tisk katalogu"},
    {"TiskMediumMM", "Tisk médií", "menu:Tisk > Tisk médií"},
    {"TiskKolekceMM", "Tisk kolekcí", "menu:Tisk > Tisk kolekcí"},
    {"TiskZakaznikMM", "Tisk kontaktů", "menu:Tisk > Tisk kontaktů"},
    {"PMstatistikyvyber", "Tisk statistik", "menu:Tisk > Tisk statistik"},
    {"TiskNavrharMM", "Navrhář tiskových sestav", "menu:Tisk > Navrhář tiskových sestav"},
    {"TiskStatistiky", "Tisk statistiky", "menu:Statistika > Tisk statistiky"},
    // the template XLS export of the six lists and the film exports of the main menu
    {"SBfilmxls", "F8 Export do xls", "bar:ATBfilm1"},
    {"SBmediumxls", "F8 Export do xls", "bar:ATBmedium1"},
    {"SBkolekcexls", "F8 Export do xls", "bar:ATBkolekce1"},
    {"SBzakxls", "F8 Export do xls", "bar:ATBzakaznik1"},
    {"SBxlsppf", "F8 Export do xls", "bar:ATBppf"},
    {"SBxlsppz", "F8 Export do xls", "bar:ATBppz"},
    {"Exportfilmdoexcelu1", "Export filmů do Excelu", "menu:Nástroje > Export > Export filmů do Excelu"},
    {"Exportfilmdoexcelusimple1", "Export filmů do Excelu (jednoduchý)",
     "menu:Nástroje > Export > Export filmů do Excelu (jednoduchý)"},
    {"ExportfilmdoHTML1", "Export filmů do HTML", "menu:Nástroje > Export > Export filmů do HTML"},
    // the statistics window and the loan statistics page
    {"Statistika2", "Statistika", "menu:Statistika > Statistika"},
    {"SBstatistika", nullptr, "main:ATB1"},
    {"SBSdnes", "F2 Dnes", "bar:ATBstat1"},
    {"SBSvcera", "F3 Včera", "bar:ATBstat1"},
    {"SBtentomesic", "F4 Tento měsíc", "bar:ATBstat1"},
    {"SBminulymesic", "F5 Minulý měsíc", "bar:ATBstat1"},
    {"SBStentorok", "F10 Tento rok", "bar:ATBstat1"},
    {"SBSminulyrok", "F11 Minulý rok", "bar:ATBstat1"},
    {"SBaktualizujstat", "F12 Aktualizuj", "bar:ATBstat2"},
    {"SBstatxls", "F8 Export do xls", "bar:ATBstat2"},
    // the tools
    {"PMhromadnyexport", "Hromadný export obrázků", "menu:Nástroje > Hromadný export obrázků"},
    {"PMzaloha", "Zálohování a obnova", "menu:Nástroje > Zálohování a obnova"},
    {"SBzaloha", nullptr, "main:ATB1"},
    {"PMhromadnezmeny", "Hromadné změny", "menu:Nástroje > Hromadné změny"},
    {"SBprovedsql", "F9 Proveď SQL dotaz", "bar:ATBsql"},
};

// The main window at the size of a small screen with a database window on a catalogue, as a user has it after
// opening a database.
struct Desk {
    TestEnv::TempFolders folders;
    TestEnv::TempDatabase catalogue{QStringLiteral("SQLite")};
    std::unique_ptr<TFTAVR> main;
    TFdb* db = nullptr;
    bool Open(QString* error) {
        if (!CatalogueFixture::Make(catalogue, QDate(2026, 12, 13), error)) return false;
        main = std::make_unique<TFTAVR>(folders.Environment());
        main->resize(1366, 768);
        main->show();
        db = DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb);
        db->setWindowTitle(QStringLiteral("Filmy"));
        db->Tag = TFdb::DbWindowTag;
        TFTAVR* w = main.get();
        main->AddChildWindow(db, [w](QWidget* win, CloseAction& a) { w->DbWindowClose(win, a); })
            ->showMaximized();
        ++main->OpenWindowCount;
        main->UpdateMainActions(false, false);
        if (db->UniDatabase->Open(catalogue.Connection()) && db->OpenAllTables(false)) return true;
        *error = db->UniDatabase->LastError();
        return false;
    }
};

#define OPEN_DESK(d)                                                                                         \
    Desk d;                                                                                                  \
    TAVRINO_REQUIRE_DB(d.catalogue);                                                                         \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(d.Open(&error), qPrintable(error));                                                         \
    }

// Shows every page that holds the widget, from the outermost page control inwards, as a user clicks the tabs.
// False when a tab on the way is hidden.
bool ShowPagesOf(QWidget* widget) {
    QList<QPair<QTabWidget*, QWidget*>> tabs;
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tab = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs.prepend({tab, w});
    for (auto [tab, page] : tabs) {
        const int index = tab->indexOf(page);
        if (index < 0 || !tab->isTabVisible(index)) return false;
        tab->setCurrentIndex(index);
    }
    return true;
}

// The window's own command of that name (an action or a button), not one of a dialog it has open.
QObject* CommandOf(TFdb& db, const QString& name) {
    for (QObject* o : db.findChildren<QObject*>(name))
        if (qobject_cast<QAction*>(o) || qobject_cast<QAbstractButton*>(o)) return o;
    return nullptr;
}

// The widget that shows the command on the bar: its button there, or the command itself when it is a widget
// of the bar.
QWidget* ShownOn(QToolBar* bar, QObject* command) {
    if (auto* a = qobject_cast<QAction*>(command))
        return bar->actions().contains(a) && a->isVisible() ? bar->widgetForAction(a) : nullptr;
    auto* w = qobject_cast<QWidget*>(command);
    return w && w->parentWidget() == bar ? w : nullptr;
}

QString TextOf(QObject* command) {
    if (auto* a = qobject_cast<QAction*>(command)) return a->text();
    if (auto* b = qobject_cast<QAbstractButton*>(command)) return b->text();
    return {};
}

// The main menu's item at a path such as "Nástroje > Export > Export filmů do HTML", when every menu on the
// way and the item are visible.
QAction* MenuItem(TFTAVR& w, const QString& path) {
    QList<QAction*> actions = w.MainMenu->actions();
    QAction* found = nullptr;
    for (const QString& part : path.split(QStringLiteral(" > "))) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == part && a->isVisible()) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// What a user is shown by a command: the caption of its modal window or of the first chooser it asked.
QString Reached(const DialogScript& script) {
    for (const Ui::Request& r : script.Asked)
        if (r.kind == Ui::Request::Modal || r.kind == Ui::Request::OpenFile) return r.caption;
    return {};
}

} // namespace

class CommandReachTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandStandsWhereUsersLook() {
        OPEN_DESK(d);
        TFTAVR& w = *d.main;
        TFdb* db = d.db;
        DialogScript script; // nothing may wait for an answer while the pages are shown
        script.AutoOkMessages();
        // The SQL manager's page is hidden until its key shows it.
        QTest::keyClick(db->DBGfilm, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);

        QStringList missing;
        for (const Place& p : kPlaces) {
            const QString where = QString::fromUtf8(p.where);
            const QString kind = where.section(QLatin1Char(':'), 0, 0);
            const QString place = where.section(QLatin1Char(':'), 1);
            const QString name = QString::fromLatin1(p.command);
            const QString caption = p.caption ? QString::fromUtf8(p.caption) : QString();
            const QString row = name + QStringLiteral(" on ") + where;
            if (kind == QLatin1String("menu")) {
                QAction* item = MenuItem(w, place);
                if (!item || item->objectName() != name || !item->isEnabled()) missing << row;
                continue;
            }
            if (kind == QLatin1String("main")) {
                auto* bar = w.findChild<QToolBar*>(place);
                auto* button = bar ? bar->findChild<QAbstractButton*>(name) : nullptr;
                if (!bar || !bar->isVisible() || !button || !button->isVisible()) missing << row;
                continue;
            }
            QObject* command = CommandOf(*db, name);
            if (!command || (!caption.isEmpty() && TextOf(command) != caption)) {
                missing << row + QStringLiteral(" (no such command)");
                continue;
            }
            if (kind == QLatin1String("popup")) {
                auto* menu = db->findChild<QMenu*>(place);
                auto* a = qobject_cast<QAction*>(command);
                if (!menu || !a || !menu->actions().contains(a) || !a->isVisible()) missing << row;
                continue;
            }
            auto* bar = db->findChild<QToolBar*>(place);
            if (!bar || !ShowPagesOf(bar)) {
                missing << row + QStringLiteral(" (no such bar)");
                continue;
            }
            QWidget* shown = ShownOn(bar, command);
            if (!bar->isVisible() || !shown || !shown->isVisible()) missing << row;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY(script.Asked.isEmpty());
    }

    // A list's popup menu offers each of its commands once, at every level of its submenus: no command
    // twice, and no two items that read the same (items told apart by their pictures, as the flags, may).
    void listMenusOfferEachCommandOnce() {
        OPEN_DESK(d);
        QStringList twice;
        std::function<void(QMenu*, const QString&)> visit = [&](QMenu* menu, const QString& path) {
            QSet<QString> names, captions;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible()) continue;
                const QString caption = a->text().section(QLatin1Char('\t'), 0, 0);
                const QString at = path + QStringLiteral(" > ") + caption;
                if (!a->objectName().isEmpty() && names.contains(a->objectName()))
                    twice << at + QStringLiteral(" (") + a->objectName() + QLatin1Char(')');
                else if (a->icon().isNull() && captions.contains(caption))
                    twice << at;
                names.insert(a->objectName());
                if (a->icon().isNull()) captions.insert(caption);
                if (a->menu()) visit(a->menu(), at);
            }
        };
        for (const char* name : {"PMfilm", "PMmedium", "PMmediumfilm", "PMkolekce", "PMkolekcemedium",
                                 "PMzakaznik", "PMppf", "PMppz"}) {
            auto* menu = d.db->findChild<QMenu*>(QLatin1String(name));
            QVERIFY2(menu, name);
            visit(menu, QLatin1String(name));
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
        // "Tisk" stands after "Smazat" among the medium and collection lists' own commands, with its key.
        for (auto [menu, after, print] : {std::tuple{d.db->PMmedium, "SmazMediumPM", "TiskMediumPM"},
                                          std::tuple{d.db->PMkolekce, "SmazKolekcePM", "TiskKolekcePM"}}) {
            const QList<QAction*> items = menu->actions();
            int at = -1;
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->objectName() == QLatin1String(after)) at = i;
            QVERIFY2(at >= 0 && items.value(at + 1)->objectName() == QLatin1String(print), print);
            QCOMPARE(items.value(at + 1)->shortcut(), QKeySequence(Qt::Key_F6));
        }
    }

    // The view-mode buttons step each list through its three views and name it in their hints; the column
    // buttons open the column chooser while the list is in "Normální".
    void listViewButtonsWork() {
        OPEN_DESK(d);
        TFdb* db = d.db;
        struct Buttons {
            const char* bar;
            const char* cycle;
            const char* cycleHint;
            const char* columns;
            const char* columnsHint;
            const char* views[3];
        };
        const Buttons lists[] = {
            {"ATBfilm3",
             "AdvToolBarButton45",
             "Změna vzhledu přehledu filmů",
             "SBFnastavsloupce",
             "Nastavení sloupců v přehledu",
             {"PMFnormalni", "PMFdetailni", "PMFkarty"}},
            {"ATBmedium3",
             "AdvToolBarButton135",
             "Změna vzhledu přehledu médií",
             "AdvToolBarButton136",
             "Nastavení sloupců v přehledu",
             {"PMMnormalni", "PMMdetailni", "PMMkarty"}},
            // The collections' column button has no hint of its own: its caption serves.
            {"ATBkolekce3",
             "AdvToolBarButton94",
             "Změna vzhledu přehledu kolekcí",
             "AdvToolBarButton96",
             "Nastavení sloupců v přehledu",
             {"PMMKnormalni", "PMMKdetailni", "PMMKkarty"}},
            {"ATBzakaznik2",
             "AdvToolBarButton174",
             "Vzhled přehledu kontaktů",
             "AdvToolBarButton175",
             "Nastavení sloupců v přehledu",
             {"PMZnormalni", "PMZdetailni", "PMZkarty"}},
        };
        for (const Buttons& l : lists) {
            auto* bar = db->findChild<QToolBar*>(QLatin1String(l.bar));
            QVERIFY2(bar && ShowPagesOf(bar), l.bar);
            auto* cycle = db->findChild<QAction*>(QLatin1String(l.cycle));
            auto* columns = db->findChild<QAction*>(QLatin1String(l.columns));
            QVERIFY2(cycle && columns, l.bar);
            QCOMPARE(cycle->toolTip(), QString::fromUtf8(l.cycleHint));
            QCOMPARE(columns->toolTip(), QString::fromUtf8(l.columnsHint));
            auto* cycleButton = qobject_cast<QAbstractButton*>(bar->widgetForAction(cycle));
            auto* columnsButton = qobject_cast<QAbstractButton*>(bar->widgetForAction(columns));
            QVERIFY2(cycleButton && columnsButton, l.bar);
            // They show their pictures; their texts are their hints.
            QVERIFY2(!cycleButton->icon().isNull() && !columnsButton->icon().isNull(), l.bar);
            {
                DialogScript script;
                columnsButton->click();
                QCOMPARE(Reached(script), QStringLiteral("Nastavení"));
            }
            auto checked = [db, &l] {
                for (int v = 0; v < 3; ++v)
                    if (db->findChild<QAction*>(QLatin1String(l.views[v]))->isChecked()) return v;
                return -1;
            };
            QCOMPARE(checked(), 0);
            for (int next : {1, 2, 0}) {
                cycleButton->click();
                QCOMPARE(checked(), next);
                // Outside "Normální" the columns are the layout's, and the button rests.
                QCOMPARE(columnsButton->isEnabled(), next == 0);
            }
        }
    }

    // Pressed as a user presses them, the moved commands do what they are for.
    void movedCommandsWork() {
        OPEN_DESK(d);
        TFTAVR& w = *d.main;
        TFdb* db = d.db;
        auto buttonOf = [db](const char* bar, const char* command) -> QAbstractButton* {
            auto* b = db->findChild<QToolBar*>(QLatin1String(bar));
            auto* a = db->findChild<QAction*>(QLatin1String(command));
            if (!b || !a || !ShowPagesOf(b)) return nullptr;
            return qobject_cast<QAbstractButton*>(b->widgetForAction(a));
        };

        // "Z karty" asks for the card in the user's documents, not in the folder the program started in.
        {
            QAbstractButton* fromCard = buttonOf("ATBfilm1", "SBzkartyfilm");
            QVERIFY(fromCard);
            DialogScript script;
            fromCard->click();
            QCOMPARE(Reached(script), QStringLiteral("Přidat film z karty filmu"));
            QCOMPARE(QDir(script.Asked.first().directory).canonicalPath(),
                     QDir(w.AppConfig->DocumentsFolder).canonicalPath());
        }
        // "F6 Tisk" and "F8 Export do xls" of the overview of lent films.
        for (auto [command, caption] : {std::pair{"SBtiskppf", "Tisk, náhled a export reportů"},
                                        std::pair{"SBxlsppf", "Export do excelu"}}) {
            QAbstractButton* button = buttonOf("ATBppf", command);
            QVERIFY2(button, command);
            DialogScript script;
            button->click();
            QCOMPARE(Reached(script), QString::fromUtf8(caption));
        }
        // F6 on the loan statistics page opens the report window, as its button does.
        auto* statistics = db->findChild<QTableView*>(QStringLiteral("NGtemp"));
        QVERIFY(statistics && ShowPagesOf(statistics));
        {
            DialogScript script;
            QTest::keyClick(statistics, Qt::Key_F6);
            QCOMPARE(Reached(script), QStringLiteral("Tisk, náhled a export reportů"));
        }
        {
            QAbstractButton* print = buttonOf("ATBstat2", "SBtiskstat");
            QVERIFY(print && print->isEnabled());
            DialogScript script;
            print->click();
            QCOMPARE(Reached(script), QStringLiteral("Tisk, náhled a export reportů"));
        }
        // "Tisk kontaktů" of the main menu opens the report window on the contact reports.
        {
            QAction* item = MenuItem(w, QStringLiteral("Tisk > Tisk kontaktů"));
            QVERIFY(item);
            QString folder;
            DialogScript script;
            script.ModalOf<TFReport>([&folder](TFReport& f) {
                folder = f.TemplateFolder;
                return int(QDialog::Rejected);
            });
            item->trigger();
            QCOMPARE(folder, w.AppConfig->ReportContactFolder);
        }
    }
};

TAVRINO_TEST(CommandReachTest)
#include "CommandReachTest.moc"
