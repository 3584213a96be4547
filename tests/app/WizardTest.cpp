// The start page: its buttons lead to the main window's commands, its quick-open slots show their databases,
// and its content stays centred.
#include "app/Wizard.h"
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "platform/Launcher.h"
#include "platform/ui/IconSets.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {
// Records, while it lives, the open commands of the main window that ran by name: each hands itself to the
// opening as the sender that says what to open.
class OpeningsCaught : public QObject {
public:
    // The lambda keeps a reference to the caller's list, so that list has to be declared before
    // the catcher and outlive it. The catcher itself is the receiver of each connection, so Qt
    // drops the connections when it is destroyed and a later trigger is no longer recorded.
    OpeningsCaught(TFTAVR& w, QStringList& record) {
        QList<QAction*> commands = {w.Aotevridb, w.Aotevrilastdb, w.Aukazka};
        // Two actions for each of the seven slots join the three fixed ones, 17 in all. The array
        // counts from 0 while the object names count from 1: Aspeed[0] is recorded as "Aspeed1"
        // and Anastavspeed[6] as "Anastavspeed7".
        for (int i = 0; i < 7; ++i)
            commands << w.Aspeed[i] << w.Anastavspeed[i];
        for (QAction* a : commands)
            connect(a, &QAction::triggered, this, [&record, a] { record << a->objectName(); });
    }
};
} // namespace

// Each test builds its own temporary folders and then a main window over them; declared in that
// order, the folders go after the window. The Launcher handler is shared by the whole program, so
// a test that sets one puts an empty one back before its local variables go.
class WizardTest : public QObject {
    Q_OBJECT
private slots:
    // Clicks through the page and then compares three records: the commands caught, the dialogs
    // asked for and the messages shown. New database, connection and the two imports are not among
    // the commands the catcher listens to, so they show only as four modal dialogs; the open
    // command, slot 1 and the setting of slot 7 give the three file choosers.
    void buttonsRunTheMainCommands() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        auto* page = qobject_cast<TFwizard*>(w.ActiveMDIChild());
        QVERIFY(page);
        QCOMPARE(page->property("Tag").toInt(), 10);
        QCOMPARE(page->SBotevriposledni->text(), QString("Otevřít poslední databázi"));
        QCOMPARE(page->SBukazkova->text(), QString("Ukázková databáze"));
        QCOMPARE(page->SBimportz5->text(), QString("Import z verze 5.xx"));
        QStringList openings;
        OpeningsCaught catcher(w, openings);
        DialogScript script; // the new-database and connection dialogs, rejected
        page->SBnewdb->click();
        page->SBotevridb->click();
        page->SBconnect->click();
        page->SBotevriposledni->click();
        page->SBukazkova->click();
        page->SBimport->click();
        page->SBimportz5->click();
        page->SBspeed[0]->click();
        page->PMnastavspeed[6]->trigger();
        QCOMPARE(page->PMnastavspeed[6]->text(), QString("Nastavit databázi pro rychlou volbu 7"));
        // The two imports start with a new database and go no further when none was created.
        QCOMPARE(openings,
                 QStringList({"Aotevridb", "Aotevrilastdb", "Aukazka", "Aspeed1", "Anastavspeed7"}));
        QStringList modals, fileChoosers;
        // Requests are sorted by kind but keep the order in which they were asked, so the lists
        // below also check which click came first.
        for (const Ui::Request& r : script.Asked) {
            if (r.kind == Ui::Request::Modal) modals << r.caption;
            if (r.kind == Ui::Request::OpenFile) fileChoosers << r.caption;
        }
        QCOMPARE(modals,
                 QStringList({"Nová databáze", "Připojení k databázi", "Nová databáze", "Nová databáze"}));
        // The open command and the two empty slots ask for the file; the last database, never opened, is
        // said to be missing.
        QCOMPARE(fileChoosers, QStringList(3, "Otevřít databázi"));
        QVERIFY(script.MessageTexts().contains("Zatím nebyla otevřena žádná databáze."));

        QString opened;
        // The handler writes into a local variable by reference, so it is taken away right after
        // the click.
        Launcher::SetHandler([&](const QUrl& url) { opened = url.toString(); });
        QTest::mouseClick(page->Ilogo, Qt::LeftButton);
        Launcher::SetHandler({});
        QCOMPARE(opened, w.AppInfo->ProductPageUrl);
    }

    // The buttons follow the chosen icon set, enabled and disabled; the sample database's button keeps its
    // own pictures.
    void buttonsTakeTheChosenIconSet() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        auto* page = qobject_cast<TFwizard*>(w.ActiveMDIChild());
        QVERIFY(page);
        // Both helpers convert to one pixel format, because QImage counts images of different
        // formats as unequal even where their pixels agree.
        auto picture = [](QToolButton* b, QIcon::Mode mode) {
            return b->icon().pixmap(24, mode).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        auto listed = [](const TImageList* list, int index) {
            return list->Picture(index).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        const TImageList* stroke = w.IconLists->IconList(IconSets::Stroke);
        // Vista comes last on purpose: the page opened after the loop is compared with that set.
        for (int set : {IconSets::Xmac, IconSets::Vista}) {
            w.ApplyIconSet(set);
            const TImageList* list = w.IconLists->IconList(set);
            const TImageList* disabled = w.IconLists->DisabledIconList(set);
            // Makes sure the set really differs from the stroke one; otherwise the comparisons
            // below would pass even if the buttons had never changed.
            QVERIFY(listed(list, IconIndex::NewDatabase) != listed(stroke, IconIndex::NewDatabase));
            // Both imports share one picture, and the first and last slots stand for all seven.
            const std::pair<QToolButton*, int> buttons[] = {
                {page->SBnewdb, IconIndex::NewDatabase}, {page->SBotevridb, IconIndex::OpenDatabase},
                {page->SBconnect, IconIndex::Connect},   {page->SBotevriposledni, IconIndex::OpenLast},
                {page->SBimport, IconIndex::Import},     {page->SBimportz5, IconIndex::Import},
                {page->SBspeed[0], IconIndex::Film},     {page->SBspeed[6], IconIndex::Film}};
            for (const auto& [button, index] : buttons) {
                QCOMPARE(picture(button, QIcon::Normal), listed(list, index));
                QCOMPARE(picture(button, QIcon::Disabled), listed(disabled, index));
            }
            QCOMPARE(picture(page->SBukazkova, QIcon::Normal), listed(stroke, IconIndex::Film));
            // A change of its action's state leaves the picture alone.
            w.Aukazka->setEnabled(!w.Aukazka->isEnabled());
            QCOMPARE(page->SBukazkova->isEnabled(), w.Aukazka->isEnabled());
            QCOMPARE(picture(page->SBukazkova, QIcon::Normal), listed(stroke, IconIndex::Film));
            // Enabled again so that the next set starts from the same state.
            w.Aukazka->setEnabled(true);
        }
        // A page opened later starts with the chosen set.
        w.Awizard->trigger();
        auto* second = qobject_cast<TFwizard*>(w.ActiveMDIChild());
        QVERIFY(second && second != page);
        QCOMPARE(picture(second->SBconnect, QIcon::Normal),
                 listed(w.IconLists->IconList(IconSets::Vista), IconIndex::Connect));
    }

    void quickOpenSlots() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        auto* page = qobject_cast<TFwizard*>(w.ActiveMDIChild());
        const QString instruction = "Kliknutím zvolíte databázi k otevření v rychlé volbě";
        for (int i = 0; i < 7; ++i) {
            // The text is a fixed beginning followed by the slot's file, so an empty slot ends in
            // a blank.
            QCOMPARE(page->PMrunspeed[i]->text(), QString("Otevřít databázi "));
            QVERIFY(!page->PMrunspeed[i]->isEnabled());
            QCOMPARE(page->SpeedHintNotes[i], QStringList({instruction, QString()}));
            QVERIFY(page->SBspeed[i]->toolTip().startsWith("<b>Rychlá volba</b><br/>" + instruction));
        }

        // A slot set meanwhile shows when the page is activated again.
        TFdb* db = DbWindowAssembly::Make(w.AppConfig, w.SplashNovadb);
        // The window is added here without the program's open command, so its tag and the count of
        // open windows are set by hand.
        db->Tag = TFdb::DbWindowTag;
        w.AddChildWindow(db, [&w](QWidget* win, CloseAction& a) { w.DbWindowClose(win, a); });
        ++w.OpenWindowCount;
        // The "&" in the name shows the two treatments: the menu text and the hint notes keep it
        // as it is, while the tooltip, which is rich text, needs "&amp;".
        w.AppConfig->SpeedFiles[2] = "/data/filmy & seriály.kvl7";
        // The file has to be set before this line, since the activation is what brings the slot's
        // texts up to date.
        w.MDItab->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(page->parentWidget()));
        QCOMPARE(page->PMrunspeed[2]->text(), QString("Otevřít databázi /data/filmy & seriály.kvl7"));
        QVERIFY(page->PMrunspeed[2]->isEnabled());
        QCOMPARE(page->SpeedHintNotes[2], QStringList({"/data/filmy & seriály.kvl7"}));
        QVERIFY(page->SBspeed[2]->toolTip().endsWith("/data/filmy &amp; seriály.kvl7"));
        QVERIFY(!page->PMrunspeed[1]->isEnabled());
        QStringList openings;
        OpeningsCaught catcher(w, openings);
        page->PMrunspeed[2]->trigger();
        QCOMPARE(openings, QStringList({"Aspeed3"}));
        // The page's activation disabled the database commands although a database window is open.
        QVERIFY(!w.findChild<QAction*>("Statistika2")->isEnabled());
    }

    // Each left edge is half the width, cut to a whole number, plus a fixed distance: -213 for the
    // database and import boxes, +147 for the quick-open box and -110 for the logo. For 961 the
    // half is 480, which gives 267, 627, 267 and 370.
    void contentStaysCentred_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("dbLeft");
        QTest::addColumn<int>("speedLeft");
        QTest::addColumn<int>("importLeft");
        QTest::addColumn<int>("logoLeft");
        QTest::newRow("design") << 961 << 267 << 627 << 267 << 370;
        // 1001 halves to 500, so the database box stands at 500 - 213 = 287; rounding up would
        // give 288.
        QTest::newRow("odd halves truncate") << 1001 << 287 << 647 << 287 << 390;
        // Nothing is held at zero: 150 - 213 = -63, so the box runs off the left edge and stays
        // centred.
        QTest::newRow("narrower than the boxes") << 300 << -63 << 297 << -63 << 40;
        QTest::newRow("nothing") << 0 << -213 << 147 << -213 << -110;
    }
    void contentStaysCentred() {
        QFETCH(int, width);
        QFETCH(int, dbLeft);
        QFETCH(int, speedLeft);
        QFETCH(int, importLeft);
        QFETCH(int, logoLeft);
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        TFwizard page;
        // The width is handed straight to the resize handler, so the result does not depend on a
        // shown window or the screen's size.
        page.AdvPanel1CanResize(width);
        QCOMPARE(page.GBdb->x(), dbLeft);
        QCOMPARE(page.GBspeed->x(), speedLeft);
        QCOMPARE(page.GBimport->x(), importLeft);
        QCOMPARE(page.Ilogo->x(), logoLeft);
        QCOMPARE(page.GBdb->y(), 125); // tops keep their design values
        QCOMPARE(page.GBimport->y(), 342);
    }

    void helpOpensTheHelpFile() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        QStringList opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url.toLocalFile(); });
        DialogScript script;
        script.AutoOkMessages();
        w.Anapoveda->trigger();
        QVERIFY(opened.isEmpty()); // no help file, nothing to open, and the user is told
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString help = w.AppConfig->HelpFolder + "help.chm";
        QDir().mkpath(w.AppConfig->HelpFolder);
        // An empty file is enough, since only its path is handed on.
        QFile f(help);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A shortcut of Qt's default kind answers only in the active window, so the main window is
        // made active before the key is sent to its child.
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.ActiveMDIChild(), Qt::Key_F1); // F1 from any window of the program
        Launcher::SetHandler({});
        // Exactly one entry: the first try added nothing, and F1 opened the file once.
        QCOMPARE(opened, QStringList({QFileInfo(help).absoluteFilePath()}));
        QCOMPARE(w.Anapoveda->shortcut(), QKeySequence(Qt::Key_F1));
    }
};

TAVRINO_TEST(WizardTest)
#include "WizardTest.moc"
