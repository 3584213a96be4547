/*
 * Starts the program's main window on temporary settings folders and checks how stored settings,
 * menu commands and shutdown act on its icons, colours, tool bars, positions, links and grid
 * layouts. A typical test writes an ini file, constructs TFTAVR, triggers actions found by object
 * name and reads the ini files back. The order matters: a file has to be written before the window
 * that is to start from it, and values that only the shutdown stores can be read only after
 * close(). Dialogs are answered by a DialogScript, whose answers are queued before the command
 * that asks.
 */
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "app/Nastaveni.h"
#include "db/Dbhlavni.h"
#include "platform/Ini.h"
#include "platform/Launcher.h"
#include "platform/ui/ColorSchemes.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/zip/ZipExtract.h"
#include "settings/Appconfig.h"
#include "settings/IconLists.h"
#include "settings/Nastavodkazy.h"
#include "support/CatalogueFixture.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
// Makes the parent folder first, as the settings folder may not exist yet. WriteOnly truncates, so
// the bytes given become the whole file and sections left out of them are gone. A failed QVERIFY
// returns from this helper only; the calling test runs on, already marked as failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The settings file of a fresh set of folders, made by a first start.
QString AppIni(const TestEnv::TempFolders& folders) {
    // The path is copied into the result before probe is destroyed, so this window is gone by the
    // time the caller writes the file and starts its own.
    TFTAVR probe(folders.Environment());
    return probe.AppConfig->AppIniFile;
}

// Gives the number carried by the one ticked item of the menu, or -2 when none or several are
// ticked, so comparing the result with a scheme number also proves that the ticks exclude each
// other. With 13 alone ticked it gives 13; with 5 and 10 both ticked, count is 2 and it gives -2.
// The menu must exist under that object name.
int Ticked(TFTAVR& w, const char* menu) {
    int ticked = -1, count = 0;
    for (QAction* a : w.findChild<QMenu*>(menu)->actions())
        if (a->isChecked()) ticked = a->data().toInt(), ++count;
    return count == 1 ? ticked : -2;
}
} // namespace

// Each test makes its own TempFolders, so none depends on settings another one left.
class HlavniLookTest : public QObject {
    Q_OBJECT
private slots:
    void storedIconSet_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("Vista") << 0 << "ILall_vista"
                               << "PMsupervistaicons";
        QTest::newRow("XMAC") << 2 << "ILall_xmac"
                              << "PMxmacicons";
        // A number that belongs to no set: the Vista pictures are used, but no menu item is
        // ticked, which the empty name stands for.
        QTest::newRow("hand-edited 3") << 3 << "ILall_vista"
                                       << "";
    }
    void storedIconSet() {
        QFETCH(int, stored);
        QFETCH(QString, list);
        QFETCH(QString, ticked);
        TestEnv::TempFolders folders;
        const QString ini = AppIni(folders);
        WriteFile(ini, QString("[nobecne]\r\niconset=%1\r\nautoopen=0\r\n").arg(stored).toUtf8());
        {
            TFTAVR w(folders.Environment());
            QCOMPARE(w.GetIconList()->Name(), list);
            // The name is copied first because replace() changes the string in place.
            // "ILall_vista" becomes "ILdock_vista" and, with the suffix, "ILdock_vista_d".
            QCOMPARE(w.GetDisabledDockIconList()->Name(), QString(list).replace("all", "dock") + "_d");
            // Checks all three items, so a second tick fails as well as a missing one. For the
            // hand-edited row the empty name equals none of them, and all three have to be
            // unticked.
            for (const char* item : {"PMsupervistaicons", "PMstrokeicons", "PMxmacicons"})
                QCOMPARE(w.findChild<QAction*>(item)->isChecked(), ticked == item);
            // The quick tool bar shows the button pictures at 34 pixels.
            auto* button = w.ATB1->findChild<QToolButton*>("SBnovadb");
            QVERIFY(!button->icon().isNull());
            QCOMPARE(w.ATB1->height(), 34);
            QVERIFY(!w.findChild<QAction*>("Aotevridb")->icon().isNull());
            // The shutdown writes the settings, so the window is closed before the file is read
            // again below.
            w.close();
        }
        // Written back unchanged unless the user picks a set.
        QCOMPARE(IniFile(ini).ReadInteger("nobecne", "iconset", -1), stored);
    }

    void switchingIconSet() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        // Icons cannot be compared by content, so both are rendered at 24 pixels and compared as
        // images, pixel by pixel.
        const QImage before = w.findChild<QAction*>("Anovadb")->icon().pixmap(24).toImage();
        // Hidden quick bar: switching keeps it hidden and unticks "Nástroje".
        w.findChild<QAction*>("PMMnastroje")->trigger();
        QVERIFY(w.ATB1->isHidden());
        w.findChild<QAction*>("PMxmacicons")->trigger();
        QCOMPARE(w.AppConfig->IconSet, 2);
        QVERIFY(w.ATB1->isHidden());
        QVERIFY(!w.findChild<QAction*>("PMMnastroje")->isChecked());
        QVERIFY(w.findChild<QAction*>("Anovadb")->icon().pixmap(24).toImage() != before);
        // A dialog made afterwards shows the new set.
        TFnastavodkazy d(&w, &w.AppConfig->FavouriteLinks);
        QCOMPARE(d.SBuloz->icon().pixmap(24).toImage(),
                 QIcon(w.GetIconList()->Picture(IconIndex::Save)).pixmap(24).toImage());
    }

    void formsMadeAfterTheMainWindowTakeTheDefaultSet() {
        // The lists go with the main window: a form made later takes the default set, not the lists left
        // behind.
        {
            TestEnv::TempFolders folders;
            TFTAVR w(folders.Environment());
            // Picks a set other than the Stroke one expected below, so that a dialog still using
            // this window's lists can be told from one using the default.
            w.findChild<QAction*>("PMxmacicons")->trigger();
        }
        TFnastavodkazy d(nullptr, nullptr);
        // No main window is left to ask for a list, so the expected one is built here.
        const TImageList stroke("ILall_stroke", IconSets::Stroke, IconSets::Purpose::All, false);
        QCOMPARE(d.SBuloz->icon().pixmap(24).toImage(),
                 QIcon(stroke.Picture(IconIndex::Save)).pixmap(24).toImage());
    }

    void colourSchemes() {
        TestEnv::TempFolders folders;
        const QString ini = AppIni(folders);
        WriteFile(ini, "[nobecne]\r\nstyler=8\r\nautoopen=0\r\n");
        {
            TFTAVR w(folders.Environment());
            QCOMPARE(w.CurrentColourScheme(), 8);
            // The stored scheme 8 is in force while the menus still tick 13: a start does not move
            // the tick, only a choice from the menu does, as the steps below show.
            QCOMPARE(Ticked(w, "Barevn0sch0ma1"), 13); // the design tick stays
            QCOMPARE(Ticked(w, "PMbarvy"), 13);
            // Both menus list the schemes in the order and under the names of the scheme table.
            for (const char* menu : {"Barevn0sch0ma1", "PMbarvy"}) {
                // Separators are entered as -1, the mark MenuOrder() has to use for them too, so
                // the comparison covers where the groups are divided as well as the order of the
                // schemes.
                QList<int> order;
                for (QAction* a : w.findChild<QMenu*>(menu)->actions()) {
                    order << (a->isSeparator() ? -1 : a->data().toInt());
                    // An item without data reads as 0, which Find could take for a scheme, so
                    // separators are ruled out explicitly. A number missing from the table gives
                    // null and is skipped here; the order check below still covers it.
                    if (const ColorSchemes::SchemeInfo* info = ColorSchemes::Find(a->data().toInt());
                        info && !a->isSeparator()) {
                        QCOMPARE(a->text(), info->caption);
                        QCOMPARE(a->objectName(),
                                 QString(menu) == "PMbarvy" ? info->popupMenuItem : info->mainMenuItem);
                    }
                }
                QCOMPARE(order,
                         QList<int>(ColorSchemes::MenuOrder().begin(), ColorSchemes::MenuOrder().end()));
            }
            w.findChild<QAction*>("WindowsVista2")->trigger();
            QCOMPARE(Ticked(w, "Barevn0sch0ma1"), 10);
            QCOMPARE(Ticked(w, "PMbarvy"), 10);
            QCOMPARE(w.CurrentColourScheme(), 10);
            QCOMPARE(qApp->palette().color(QPalette::Window),
                     ColorSchemes::Palette(10).color(QPalette::Window));
            // Nothing is written when a scheme is chosen, only at shutdown.
            QCOMPARE(IniFile(ini).ReadInteger("nobecne", "styler", -1), 8);
            // A second choice after 10, so that the 5 read after the shutdown shows that the last
            // choice is the one stored.
            w.findChild<QAction*>("Office2007Black1")->trigger();
            QCOMPARE(Ticked(w, "PMbarvy"), 5);
            w.close();
        }
        QCOMPARE(IniFile(ini).ReadInteger("nobecne", "styler", -1), 5);
        // An unknown scheme number leaves the tick at 13 and survives the shutdown as 77, since
        // nothing was chosen in its place.
        WriteFile(ini, "[nobecne]\r\nstyler=77\r\nautoopen=0\r\n");
        {
            TFTAVR w(folders.Environment());
            QCOMPARE(Ticked(w, "Barevn0sch0ma1"), 13);
            w.close();
        }
        QCOMPARE(IniFile(ini).ReadInteger("nobecne", "styler", -1), 77);
    }

    void dockLayoutKeptAndReset() {
        TestEnv::TempFolders folders;
        const QString ini = AppIni(folders);
        WriteFile(ini, "[nobecne]\r\nautoopen=0\r\n");
        QString dockIni, defaultDock;
        {
            TFTAVR w(folders.Environment());
            dockIni = w.AppConfig->DockIniFile;
            defaultDock = w.AppConfig->DefaultDockIniFile;
            QVERIFY(defaultDock.startsWith(folders.ProgramFolder()));
            w.show();
            w.findChild<QAction*>("PMMnastroje")->trigger(); // hide the quick bar
            w.close();
        }
        // The fallback is the opposite of the expected value, so a missing key fails the test too.
        // The check of the same key at the end turns its fallback round for the same reason.
        QCOMPARE(IniFile(dockIni).ReadBool("dpmain", "ATB1_visible", true), false);
        WriteFile(defaultDock, "[dpmain]\r\nTBhlavni_row=0\r\nTBhlavni_pos=0\r\nATB1_row=1\r\nATB1_pos=0\r\n"
                               "ATB1_visible=1\r\n");
        TFTAVR w(folders.Environment());
        w.show();
        QVERIFY(w.ATB1->isHidden()); // restored from dock.ini
        DialogScript script;
        // Answers are used in the order queued: the first reset is cancelled and must change
        // nothing, the second is confirmed.
        script.Button(QMessageBox::Cancel).Button(QMessageBox::Ok);
        w.findChild<QAction*>("Rozestavenmenu1")->trigger();
        QVERIFY(w.ATB1->isHidden());
        // Moves the bar off the top so that the reset has something to undo; otherwise the check
        // for the top area would pass without it.
        w.addToolBar(Qt::LeftToolBarArea, w.TBhlavni); // dragged elsewhere
        w.findChild<QAction*>("Rozestavenmenu1")->trigger();
        QCOMPARE(script.Asked.size(), 2);
        QCOMPARE(script.Asked[1].text, QString::fromUtf8("Opravdu chcete použít defaultní nastavení?"));
        QVERIFY(!w.ATB1->isHidden());
        QCOMPARE(w.toolBarArea(w.TBhlavni), Qt::TopToolBarArea);
        QVERIFY(w.findChild<QAction*>("PMMnastroje")->isChecked());
        // Read while the window is still open: the reset itself stores the new layout and does not
        // wait for the shutdown.
        QCOMPARE(IniFile(dockIni).ReadBool("dpmain", "ATB1_visible", false), true);
    }

    void windowAndGridResets() {
        TestEnv::TempFolders folders;
        const QString ini = AppIni(folders);
        WriteFile(ini, "[nobecne]\r\nautoopen=0\r\n");
        QString sizeIni, gridsIni;
        {
            TFTAVR w(folders.Environment());
            sizeIni = w.AppConfig->SizeIniFile;
            gridsIni = w.AppConfig->GridsIniFile;
            w.show();
            w.resize(700, 500);
            w.close();
        }
        QCOMPARE(IniFile(sizeIni).ReadInteger("mainform", "Width", 0), 700);
        // No grid is opened in this test, so the file the second command deletes is made by hand.
        WriteFile(gridsIni, "[DBGfilm]\r\n0=0\r\n");
        TFTAVR w(folders.Environment());
        QCOMPARE(w.size(), QSize(700, 500)); // restored from size.ini
        DialogScript script;
        script.Button(QMessageBox::Cancel).Button(QMessageBox::Cancel);
        w.findChild<QAction*>("Poziceoken1")->trigger();
        w.findChild<QAction*>("Pozicepehled1")->trigger();
        QVERIFY(QFile::exists(sizeIni) && QFile::exists(gridsIni));
        script.Button(QMessageBox::Ok).Button(QMessageBox::Ok);
        w.findChild<QAction*>("Poziceoken1")->trigger();
        w.findChild<QAction*>("Pozicepehled1")->trigger();
        QVERIFY(!QFile::exists(sizeIni));
        QVERIFY(!QFile::exists(gridsIni));
        // The storage object must have dropped the main window's placement as well, not just the
        // file.
        QVERIFY(!w.AppIniStorage->HasPlacement("mainform\\"));
        script.Button(QMessageBox::Ok);
        w.findChild<QAction*>("Pozicepehled1")->trigger(); // no file: nothing happens
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Settings restored while the program runs: the colours, the tool bars and the window positions of the
    // restored files take effect, and the shutdown writes nothing older over them.
    void restoredSettingsSurviveShutdown() {
        TestEnv::TempFolders folders;
        const QString ini = AppIni(folders);
        WriteFile(ini, "[nobecne]\r\nautoopen=0\r\nstyler=5\r\n");
        TFTAVR w(folders.Environment());
        const QString dockIni = w.AppConfig->DockIniFile, sizeIni = w.AppConfig->SizeIniFile;
        w.show();
        w.findChild<QAction*>("PMMnastroje")->trigger(); // the quick bar hidden before the restore
        QVERIFY(w.ATB1->isHidden());
        w.AppIniStorage->StorePlacement("Fzaloha", &w); // a placement of the running program

        // What the restore unpacks, and the settings read again as the restore does.
        WriteFile(ini, "[nobecne]\r\nautoopen=0\r\nstyler=3\r\n");
        // Each restored file contradicts the running program: scheme 3 against 5, the quick bar
        // shown against hidden, and a placement of Fobnoveno where the storage holds Fzaloha.
        // Whichever side wins at shutdown can therefore be read from the files.
        WriteFile(dockIni, "[dpmain]\r\nTBhlavni_row=0\r\nTBhlavni_pos=0\r\nATB1_row=1\r\nATB1_pos=0\r\n"
                           "ATB1_visible=1\r\n");
        WriteFile(sizeIni, "[Fobnoveno]\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n");
        // Load comes first so that the settings hold the restored values when the layouts are
        // applied to the window.
        w.AppConfig->Load();
        w.ApplyRestoredLayouts();
        QVERIFY(!w.ATB1->isHidden());
        // Unlike at a start, where the tick stays at 13, applying restored settings moves it to
        // the scheme.
        QCOMPARE(Ticked(w, "Barevn0sch0ma1"), 3);
        QVERIFY(w.AppIniStorage->HasPlacement("Fobnoveno"));
        w.close();
        QCOMPARE(IniFile(ini).ReadInteger("nobecne", "styler", -1), 3);
        QCOMPARE(IniFile(dockIni).ReadBool("dpmain", "ATB1_visible", false), true);
        QCOMPARE(IniFile(sizeIni).ReadInteger("Fobnoveno", "Width", 0), 300);
        QVERIFY(!IniFile(sizeIni).SectionExists("Fzaloha"));
    }

    void favouriteLinks() {
        TestEnv::TempFolders folders;
        const QString ini = AppIni(folders);
        // Key 1 is FavouriteLinks[1] and the item http2, key 2 is http3, and so on. The first link
        // has an empty caption, so its item shows the address instead.
        WriteFile(ini, "[nobecne]\r\nautoopen=0\r\n[oo_odkaz]\r\n1=http://film.example.cz\r\n2=/bin/sh\r\n"
                       "[oo_popis]\r\n1=\r\n");
        TFTAVR w(folders.Environment());
        QCOMPARE(w.findChild<QAction*>("http2")->text(), QString("http://film.example.cz"));
        QCOMPARE(w.findChild<QAction*>("http4")->text(), QString::fromUtf8("Nevyplněno"));
        QList<QUrl> opened;
        // Collects the addresses instead of opening them. The handler refers to the local list, so
        // it is taken out again once both items were triggered.
        Launcher::SetHandler([&opened](const QUrl& u) { opened << u; });
        DialogScript script;
        script.AutoOkMessages();
        w.findChild<QAction*>("http2")->trigger();
        w.findChild<QAction*>("http3")->trigger(); // a program: refused with a message
        Launcher::SetHandler({});
        QCOMPARE(opened, QList<QUrl>({QUrl("http://film.example.cz")}));
        QCOMPARE(script.MessageTexts().size(), 1);

        // Two dialogs are scripted in turn: the first saves its caption, the second is cancelled,
        // and its text must reach neither the settings nor the menu.
        script.ModalOf<TFnastavodkazy>([](TFnastavodkazy& d) {
            d.EP[1]->setText("Filmy");
            d.SBuloz->click();
            return d.result();
        });
        script.ModalOf<TFnastavodkazy>([](TFnastavodkazy& d) {
            d.EP[1]->setText("Zahozeno");
            d.SBstorno->click();
            return d.result();
        });
        w.Anastavodkazy->trigger();
        QCOMPARE(w.findChild<QAction*>("http2")->text(), QString("Filmy"));
        w.Anastavodkazy->trigger();
        QCOMPARE(w.AppConfig->FavouriteLinks[1].Caption, QString("Filmy"));
        QCOMPARE(w.findChild<QAction*>("http2")->text(), QString("Filmy"));
    }

    void saveGridLayoutsCommand() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        w.show();
        auto* db = DbWindowAssembly::Make(w.AppConfig, w.SplashNovadb);
        db->Tag = TFdb::DbWindowTag;
        w.AddChildWindow(db, [&w](QWidget* win, CloseAction& a) { w.DbWindowClose(win, a); });
        // The window is added by the test itself, so the count is raised by hand and the actions
        // are updated before the command is expected to be enabled.
        ++w.OpenWindowCount;
        w.UpdateMainActions(false, false);
        // No database is open here; an empty model with two columns gives each grid columns whose
        // layout can be stored.
        for (int g = 0; g < TFdb::GridCount; ++g)
            db->GridAt(TFdb::Grid(g))->setModel(new QStandardItemModel(0, 2, db));
        db->DBGfilm->SetGridStyle(DataGrid::Style::Slides); // the film list is drawn as slides
        QVERIFY(w.Aulozprehledy->isEnabled());
        w.Aulozprehledy->trigger();
        QStringList sections;
        // Names with an underscore are passed over, leaving the plain grid names in file order.
        // DBGfilm is missing from the expected list because a grid drawn as slides is not stored.
        for (const QString& section : IniFile(w.AppConfig->GridsIniFile).ReadSections())
            if (!section.contains('_')) sections << section;
        QCOMPARE(sections, QStringList({"DBGmedium", "DBGzakaznik", "DBGkolekce", "DBGmediumfilm",
                                        "DBGkolekcemedium", "DBGppf", "DBGppz"}));
        QCOMPARE(w.SplashNovadb->Title(), QString::fromUtf8("Ukládám konfiguraci přehledů ..."));
        QCOMPARE(w.SplashNovadb->Progress(), 60);
        QVERIFY(w.SplashNovadb->isHidden());
    }

    // The settings backup of a fresh install, made from the menu, holds the settings in use: the colour
    // scheme and the tool bars as this run has them, which only the shutdown writes otherwise.
    void settingsBackupHoldsTheSettingsInUse() {
        TestEnv::TempFolders folders;
        TestEnv::TempDatabase catalogue(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(catalogue);
        QString error;
        QVERIFY2(CatalogueFixture::Make(catalogue, QDate(2026, 12, 13), &error), qPrintable(error));
        TFTAVR w(folders.Environment());
        // With no settings file at the start, the values found in the archive have to come from
        // the running program.
        QVERIFY(!QFile::exists(w.AppConfig->AppIniFile));
        w.show();
        TFdb* db = DbWindowAssembly::Make(w.AppConfig, w.SplashNovadb);
        db->Tag = TFdb::DbWindowTag;
        w.AddChildWindow(db, [&w](QWidget* win, CloseAction& a) {
             w.DbWindowClose(win, a);
         })->showMaximized();
        ++w.OpenWindowCount;
        QVERIFY(db->UniDatabase->Open(catalogue.Connection()) && db->OpenAllTables(false));
        w.UpdateMainActions(false, false);
        w.findChild<QAction*>("WindowsVista2")->trigger();
        w.findChild<QAction*>("PMMnastroje")->trigger(); // the quick bar hidden
        const int scheme = w.CurrentColourScheme();
        QCOMPARE(scheme, 10);

        DialogScript script;
        script
            .Modal([](QDialog& d) {
                // The click runs the whole backup, its closing message included, before the
                // handler returns and ends the dialog, so everything is finished when trigger()
                // comes back.
                d.findChild<QPushButton*>("SBzalohanastaveni")->click();
                return int(QDialog::Rejected);
            })
            .AutoOkMessages();
        QAction* backup = w.findChild<QAction*>("Azaloha");
        QVERIFY(backup->isEnabled());
        backup->trigger();
        QCOMPARE(script.MessageTexts(), QStringList{"Záloha nastavení byla v pořádku provedena."});
        QTemporaryDir unpacked;
        // The file name is appended directly, so BackupFolder has to end with a separator.
        QVERIFY(ExtractZip(w.AppConfig->BackupFolder + "settings.zip", unpacked.path()));
        // The main window has not been closed, so these values cannot come from the shutdown; the
        // backup itself must have stored them.
        QCOMPARE(IniFile(unpacked.path() + "/app.ini").ReadInteger("nobecne", "styler", -1), scheme);
        QCOMPARE(IniFile(unpacked.path() + "/dock.ini").ReadBool("dpmain", "ATB1_visible", true), false);
    }

    void settingsDialogFromMenu() {
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        DialogScript script;
        script.ModalOf<TFnastaveni>([](TFnastaveni& d) {
            d.findChild<QLineEdit*>("NEOmena")->setText("EUR");
            d.SBuloz->click();
            return d.result();
        });
        w.AnastaveniprogramuExecute();
        // value(0) gives an empty entry when no dialog was asked for, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(script.Asked.value(0).caption, QString::fromUtf8("Nastavení programu"));
        QCOMPARE(w.AppConfig->Currency, QString("EUR"));
        // Saving the dialog writes the file at once; the main window is still running here.
        QCOMPARE(IniFile(w.AppConfig->AppIniFile).ReadString("nobecne", "mena"), QString("EUR"));
    }
};

TAVRINO_TEST(HlavniLookTest)
#include "HlavniLookTest.moc"
