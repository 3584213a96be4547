// Where the dialogs of the main window's menus open: centred over the main window, whole on the screen with
// room for the title bar the desktop puts above them, on the smallest screen the program is made for and on
// a smaller one, where a dialog larger than the screen is made to fit it. The tool bar's buttons and
// drop-downs run the same commands as the menu's items.
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "settings/Appconfig.h"
#include "support/CatalogueFixture.h"
#include "support/DialogScript.h"
#include "support/OtherScreen.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace {

// What is wrong with where a shown window lies: beyond the room of its screen (with the room for a title
// bar above it, which the offscreen windows do not draw), or off the centre of the owner's window where the
// room would have let it stand there.
QString Misplaced(const QWidget& window, const QWidget& owner) {
    const QRect room = window.screen()->availableGeometry();
    QRect outer = window.frameGeometry();
    if (!(window.windowFlags() & Qt::FramelessWindowHint))
        outer.setTop(std::min(outer.top(), window.geometry().top() - ScreenFit::TitleBar));
    QStringList faults;
    if (!room.contains(outer)) {
        QString text;
        QDebug(&text).nospace() << "lies at " << outer << " with its title bar, beyond the screen's " << room;
        faults << text;
    }
    const QPoint off = outer.center() - owner.frameGeometry().center();
    if (std::abs(off.x()) > 1 && outer.left() > room.left() && outer.right() < room.right())
        faults << QStringLiteral("stands %1 px right of the window's centre").arg(off.x());
    if (std::abs(off.y()) > 1 && outer.top() > room.top() && outer.bottom() < room.bottom())
        faults << QStringLiteral("stands %1 px below the window's centre").arg(off.y());
    return faults.join(QStringLiteral(", "));
}

// Every command of the menu and its submenus.
void Commands(const QMenu& menu, QList<QAction*>& out) {
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        if (a->menu())
            Commands(*a->menu(), out);
        else
            out << a;
    }
}

} // namespace

class DialogPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void dialogsOfTheMenusOpenOverTheWindow_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1024x600") << QSize(1024, 600);
    }
    void dialogsOfTheMenusOpenOverTheWindow() {
        QFETCH(QSize, screen);
        if (!OtherScreen::IsScreen(screen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, screen, &output), qPrintable(output));
            return;
        }
        TestEnv::TempFolders folders;
        TestEnv::TempDatabase catalogue(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(catalogue);
        QString error;
        QVERIFY2(CatalogueFixture::Make(catalogue, QDate(2026, 12, 13), &error), qPrintable(error));
        auto main = std::make_unique<TFTAVR>(folders.Environment());
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        TFdb* db = DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb);
        db->Tag = TFdb::DbWindowTag;
        TFTAVR* w = main.get();
        QMdiSubWindow* dbSub =
            main->AddChildWindow(db, [w](QWidget* win, CloseAction& a) { w->DbWindowClose(win, a); });
        dbSub->showMaximized();
        ++main->OpenWindowCount;
        QVERIFY2(db->UniDatabase->Open(catalogue.Connection()) && db->OpenAllTables(false),
                 qPrintable(db->UniDatabase->LastError()));
        main->UpdateMainActions(false, false);
        QApplication::processEvents();

        QStringList faults, seen;
        auto check = [&](QWidget& window, const QString& command) {
            const QString at = command + QStringLiteral(" → ") + window.windowTitle();
            seen << window.windowTitle();
            if (const QString fault = Misplaced(window, *main); !fault.isEmpty())
                faults << at + QStringLiteral(": ") + fault;
        };
        QString command;
        // Each modal dialog is shown as it would be, looked at and closed; everything else is declined.
        Ui::SetHandler([&](const Ui::Request& r) -> QVariant {
            if (r.kind != Ui::Request::Modal) return DialogScript::Declined(r);
            r.dialog->show();
            if (QTest::qWaitForWindowExposed(r.dialog))
                check(*r.dialog, command);
            else
                faults << command + QStringLiteral(": ") + r.caption + QStringLiteral(" does not show");
            r.dialog->hide();
            return int(QDialog::Rejected);
        });
        Launcher::SetHandler([](const QUrl&) {});

        // Those that end the program, hide it or close the database window the others work on are left out,
        // and so are the items that switch a state.
        const QSet<QString> away{QStringLiteral("Ukonitprogram1"),
                                 QStringLiteral("Mimimalizovatdosystmovoblasti1"),
                                 QStringLiteral("ZavriOknoMM")};
        QList<QAction*> commands;
        for (QAction* top : main->MainMenu->actions())
            if (top->menu()) Commands(*top->menu(), commands);
        for (QAction* item : commands) {
            if (!item->isVisible() || !item->isEnabled() || item->isCheckable() ||
                away.contains(item->objectName()))
                continue;
            command = item->text();
            const QWidgetList before = QApplication::topLevelWidgets();
            item->trigger();
            QApplication::processEvents();
            // A window a command opened beside the main one, and a page it opened in a tab, go again; the
            // database window is in front for the next command.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (before.contains(window) || !window->isVisible() || window->windowType() == Qt::Popup ||
                    window->windowType() == Qt::ToolTip)
                    continue;
                check(*window, command);
                window->close();
            }
            for (QMdiSubWindow* sub : main->MDItab->subWindowList())
                if (sub != dbSub) sub->close();
            QApplication::processEvents();
            main->MDItab->setActiveSubWindow(dbSub);
            main->UpdateMainActions(false, false);
        }
        Ui::SetHandler({});
        Launcher::SetHandler({});
        QVERIFY2(seen.contains(QStringLiteral("Nová databáze")), qPrintable(seen.join(QStringLiteral(", "))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The main window opens whole on its screen, with room for its title bar: at the size it was designed
    // with, or at the one stored when it last closed, no larger than the screen's room; centred when nothing
    // was stored, where it was left when that fits.
    void mainWindowOpensOnTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("stored"); // the placement in size.ini; none when empty
        QTest::addColumn<bool>("stays");   // it opens where it was left
        QTest::newRow("1366x768, first opening") << QSize(1366, 768) << QRect() << false;
        QTest::newRow("1366x768, stored") << QSize(1366, 768) << QRect(40, 60, 700, 500) << true;
        QTest::newRow("1366x768, stored larger") << QSize(1366, 768) << QRect(-20, 0, 1600, 1000) << false;
        QTest::newRow("1024x600, first opening") << QSize(1024, 600) << QRect() << false;
        QTest::newRow("1024x600, stored larger") << QSize(1024, 600) << QRect(100, 50, 1300, 700) << false;
        QTest::newRow("1024x600, stored, partly off")
            << QSize(1024, 600) << QRect(600, 300, 700, 500) << false;
    }
    void mainWindowOpensOnTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QRect, stored);
        QFETCH(bool, stays);
        if (!OtherScreen::IsScreen(screen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, screen, &output), qPrintable(output));
            return;
        }
        TestEnv::TempFolders folders;
        QString sizeIni;
        {
            TFTAVR probe(folders.Environment());
            sizeIni = probe.AppConfig->SizeIniFile;
        }
        if (!stored.isEmpty()) {
            QFile file(sizeIni);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[mainform]\r\nLeft=%1\r\nTop=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                           .arg(stored.x())
                           .arg(stored.y())
                           .arg(stored.width())
                           .arg(stored.height())
                           .toUtf8());
        }
        TFTAVR main(folders.Environment());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::processEvents();

        const QRect room = main.screen()->availableGeometry();
        QRect outer = main.frameGeometry();
        outer.setTop(std::min(outer.top(), main.geometry().top() - ScreenFit::TitleBar));
        QVERIFY2(room.contains(outer), qPrintable(QStringLiteral("%1,%2 %3×%4 with its title bar")
                                                      .arg(outer.x())
                                                      .arg(outer.y())
                                                      .arg(outer.width())
                                                      .arg(outer.height())));
        // The size wanted, as far as the room allows: it is not made smaller than it has to be.
        const QSize wanted = stored.isEmpty() ? QSize(980, 643) : stored.size();
        const QSize frame = outer.size() - main.size();
        QCOMPARE(main.size(), wanted.boundedTo(room.size() - frame));
        if (stored.isEmpty()) {
            QVERIFY(std::abs(outer.center().x() - room.center().x()) <= 1);
            QVERIFY(std::abs(outer.center().y() - room.center().y()) <= 1);
        } else if (stays) {
            QCOMPARE(main.pos(), stored.topLeft());
        }
    }
};

TAVRINO_TEST(DialogPlacementTest)
#include "DialogPlacementTest.moc"
