// On a 1024 × 600 screen, smaller than the program is made for, the user still reaches everything: the
// catalogue window shows every page's tab bars, tool bars, buttons and lists whole in the main window (a page
// too tall for the room scrolls), the SQL manager gives a query's rows the room, a drag keeps both lists
// of the media, collection and contact pages, «Nová databáze» keeps its buttons on the screen on either page,
// and a message quoting a long statement fits the screen with the whole statement readable.
#include "app/DbWindowAssembly.h"
#include "app/DbWindows.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "db/DemoCatalogue.h"
#include "db/Novadb.h"
#include "film/FilmPart.h"
#include "pictures/DetailPage.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "settings/Appconfig.h"
#include "support/CaptionCheck.h"
#include "support/DialogScript.h"
#include "support/OtherScreen.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <memory>

namespace {

const QSize SmallScreen(1024, 600);

// Where the window with the title bar the desktop puts above it lies beyond the room of its screen, or an
// empty text.
QString BeyondScreen(const QWidget& window) {
    const QRect room = window.screen()->availableGeometry();
    QRect outer = window.frameGeometry();
    outer.setTop(std::min(outer.top(), window.geometry().top() - ScreenFit::TitleBar));
    if (room.contains(outer)) return QString();
    return QStringLiteral("lies at %1,%2 %3×%4 with its title bar, beyond the screen's %5×%6")
        .arg(outer.x())
        .arg(outer.y())
        .arg(outer.width())
        .arg(outer.height())
        .arg(room.width())
        .arg(room.height());
}

// The detail pages show their pages in a browser that loads nothing here.
struct QuietBrowser : DetailBrowser {
    explicit QuietBrowser(QWidget* parent) : widget(new QWidget(parent)) {}
    QWidget* Widget() override { return widget; }
    void ShowFile(const QString&) override {}
    void ShowAddress(const QString&) override {}
    QWidget* widget;
};

// The demo catalogue in its window in the main window, as it first opens on the screen.
struct DemoDesk {
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> main;
    TFdb* window = nullptr;
    // False with *error where the catalogue could not be made or opened.
    bool Open(QString* error) {
        const QString path = folders.Root() + QStringLiteral("/demo.kvl7");
        if (!DemoCatalogue::Create(path, error)) return false;
        main = std::make_unique<TFTAVR>(folders.Environment());
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get())) {
            *error = QStringLiteral("the main window is not shown");
            return false;
        }
        window = DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb);
        window->Film->SetBrowserFactory(
            [](QWidget* parent) { return std::make_unique<QuietBrowser>(parent); });
        ConnectionParams params;
        params.provider = QStringLiteral("SQLite");
        params.database = path;
        if (!window->UniDatabase->Open(params) || !window->OpenAllTables(false)) {
            *error = window->UniDatabase->LastError();
            return false;
        }
        DbWindows::ShowDbWindow(*main, window, false);
        QApplication::processEvents();
        return true;
    }
};

// Shows the page as a user does, clicking the tabs from the outermost page control inwards.
void ShowPage(QWidget* page) {
    QList<QPair<QTabWidget*, QWidget*>> tabs;
    for (QWidget* w = page; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tab = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs.prepend({tab, w});
    for (auto [tab, shown] : tabs)
        tab->setCurrentWidget(shown);
    QApplication::processEvents();
}

// Drags the line before the splitter's pane by so many pixels down (up when negative), as the mouse does.
void DragLine(QSplitter* split, int pane, int by) {
    QWidget* line = split->handle(pane);
    const QPoint from = line->rect().center();
    QTest::mousePress(line, Qt::LeftButton, {}, from);
    QTest::mouseMove(line, from + QPoint(0, by / 2));
    QTest::mouseMove(line, from + QPoint(0, by));
    QTest::mouseRelease(line, Qt::LeftButton, {}, from + QPoint(0, by));
    QApplication::processEvents();
}

// The rows of the grid that show whole in it.
int WholeRows(const QTableView& grid) {
    int whole = 0;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        // By the row itself: a list's first column may be hidden.
        const int top = grid.rowViewportPosition(r);
        whole += !grid.isRowHidden(r) && top >= 0 && top + grid.rowHeight(r) <= grid.viewport()->height();
    }
    return whole;
}

// The pane's bars and lists that show, by name, each with its height.
QStringList Shown(const QWidget& pane) {
    QStringList shown;
    QList<QWidget*> parts = pane.findChildren<QWidget*>();
    parts.prepend(const_cast<QWidget*>(&pane));
    for (QWidget* w : parts)
        if ((qobject_cast<QToolBar*>(w) || qobject_cast<QTableView*>(w)) && w->isVisible() && w->height() > 0)
            shown << w->objectName();
    return shown;
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The demo catalogue in the main window as it first opens on the screen: every page of the catalogue
    // window, and every page of its pages, shows its tab bars, tool bars, buttons and lists whole. At the
    // main window's minimum size a page that needs more room scrolls, and what shows of it is whole.
    void catalogueWindowPagesWhole_data() {
        QTest::addColumn<bool>("minimum");
        QTest::newRow("first opening") << false;
        QTest::newRow("minimum") << true;
    }
    void catalogueWindowPagesWhole() {
        QFETCH(bool, minimum);
        if (!OtherScreen::IsScreen(SmallScreen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, SmallScreen, &output), qPrintable(output));
            return;
        }
        DemoDesk desk;
        QString error;
        QVERIFY2(desk.Open(&error), qPrintable(error));
        TFTAVR& main = *desk.main;
        TFdb* window = desk.window;
        // The SQL page, which Ctrl+Alt+P shows.
        window->PC->setTabVisible(window->PC->indexOf(window->findChild<QWidget*>(QStringLiteral("TSsql"))),
                                  true);
        QApplication::processEvents();
        if (minimum) {
            // The main window's smallest size fits the screen, the catalogue window in it.
            const QSize smallest = main.minimumSizeHint().expandedTo(main.minimumSize());
            QVERIFY2(smallest.width() <= ScreenFit::Largest(&main).width() &&
                         smallest.height() <= ScreenFit::Largest(&main).height(),
                     qPrintable(QStringLiteral("the smallest main window is %1×%2")
                                    .arg(smallest.width())
                                    .arg(smallest.height())));
            main.resize(smallest);
            QApplication::processEvents();
            QCOMPARE(main.size(), smallest);
        }
        QStringList faults, pages;
        if (const QString beyond = BeyondScreen(main); !beyond.isEmpty()) faults << beyond;
        // The online pages say that the service does not answer here; the message is declined.
        Ui::SetHandler(&DialogScript::Declined);
        const QString size = QStringLiteral("%1×%2 ").arg(main.width()).arg(main.height());
        CaptionCheck::VisitPages(*window, [&](const QString& page) {
            pages << page;
            // At the size it opens with, the pages are whole as they stand; at the smallest, a page that
            // needs more room scrolls.
            QWidget& shown = minimum ? static_cast<QWidget&>(*window) : *window->PC;
            for (const QString& fault : CaptionCheck::OutOfView(shown) + CaptionCheck::Overlaps(*window))
                faults << size + page + QStringLiteral(": ") + fault;
        });
        Ui::SetHandler({});
        // Every page was seen, the film detail among them.
        for (const char* page : {"PC/Filmy/PCfilm/Detail filmu", "PC/Média", "PC/Kolekce", "PC/Půjčovna",
                                 "PC/KVL", "PC/TV program", "PC/SQL manažer"}) {
            const QString wanted = QString::fromUtf8(page);
            bool seen = false;
            for (const QString& p : pages)
                seen = seen || p.startsWith(wanted);
            QVERIFY2(seen,
                     qPrintable(wanted + QStringLiteral(" not among ") + pages.join(QStringLiteral(", "))));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The SQL manager, shown by its key, runs a query of many rows: under the statement the grid shows many
    // of them whole. The user drags the line between the two up and down to the ends: the grid takes the room
    // the statement gives up, and neither goes from view.
    void sqlManagerGivesTheRowsTheRoom() {
        if (!OtherScreen::IsScreen(SmallScreen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, SmallScreen, &output), qPrintable(output));
            return;
        }
        DemoDesk desk;
        QString error;
        QVERIFY2(desk.Open(&error), qPrintable(error));
        TFdb* window = desk.window;
        QTest::keyClick(window->DBGfilm, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        auto* page = window->findChild<QWidget*>(QStringLiteral("TSsql"));
        QVERIFY(page && window->PC->currentWidget() == page);
        auto* statement = page->findChild<QPlainTextEdit*>(QStringLiteral("Msql"));
        auto* grid = page->findChild<QTableWidget*>(QStringLiteral("DBGsql"));
        auto* run = page->findChild<QPushButton*>(QStringLiteral("SBprovedsql1"));
        QVERIFY(statement && grid && run);
        statement->setPlainText(QStringLiteral("select * from c_zeme"));
        {
            DialogScript answers;
            answers.AutoOkMessages();
            run->click();
            QApplication::processEvents();
            QVERIFY2(answers.MessageTexts().isEmpty(), qPrintable(answers.MessageTexts().join('\n')));
        }
        QVERIFY2(grid->rowCount() > 100, qPrintable(QString::number(grid->rowCount())));
        const int rows = WholeRows(*grid);
        // Twice the three it had, at the least.
        QVERIFY2(rows >= 6, qPrintable(QStringLiteral("%1 rows in view").arg(rows)));

        auto* split = qobject_cast<QSplitter*>(grid->parentWidget());
        QVERIFY(split && split->indexOf(grid) == 1);
        DragLine(split, 1, window->height());
        QVERIFY2(WholeRows(*grid) > 0 && statement->isVisible() && statement->height() > 0 &&
                     WholeRows(*grid) < rows,
                 qPrintable(QStringLiteral("%1 rows, the statement %2 high")
                                .arg(WholeRows(*grid))
                                .arg(statement->height())));
        DragLine(split, 1, -window->height());
        QVERIFY2(WholeRows(*grid) >= rows && statement->isVisible() && statement->height() > 0,
                 qPrintable(QStringLiteral("%1 rows, the statement %2 high")
                                .arg(WholeRows(*grid))
                                .arg(statement->height())));
    }

    // The line between the two lists of the media, collection and contact pages dragged with the mouse to the
    // window's bottom, and to its top: it stops where the list it moves towards, with its bars, still shows,
    // and the upper list keeps a row in view.
    void panesStay_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("lowerPane"); // its bar and list, or the list alone
        QTest::addColumn<QString>("upperList");
        QTest::addColumn<bool>("down");
        const struct {
            const char* row;
            const char* page;
            const char* lower;
            const char* upper;
        } pages[] = {{"Media", "TSmedia", "Pmediumfilm", "DBGmedium"},
                     {"Kolekce", "TSkolekce", "DBGkolekcemedium", "DBGkolekce"},
                     {"Kontakty", "TSzakaznik", "Pzakpujc", "DBGzakaznik"}};
        for (const auto& p : pages)
            for (bool down : {true, false})
                QTest::addRow("%s, %s", p.row, down ? "down" : "up")
                    << QString::fromLatin1(p.page) << QString::fromLatin1(p.lower)
                    << QString::fromLatin1(p.upper) << down;
    }
    void panesStay() {
        QFETCH(QString, page);
        QFETCH(QString, lowerPane);
        QFETCH(QString, upperList);
        QFETCH(bool, down);
        if (!OtherScreen::IsScreen(SmallScreen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, SmallScreen, &output), qPrintable(output));
            return;
        }
        DemoDesk desk;
        QString error;
        QVERIFY2(desk.Open(&error), qPrintable(error));
        auto* shown = desk.window->findChild<QWidget*>(page);
        QVERIFY(shown);
        ShowPage(shown);
        auto* lower = shown->findChild<QWidget*>(lowerPane);
        auto* split = lower ? qobject_cast<QSplitter*>(lower->parentWidget()) : nullptr;
        QVERIFY(split && split->isVisible() && split->indexOf(lower) == split->count() - 1);
        auto* upper = shown->findChild<QTableView*>(upperList);
        QVERIFY(upper && upper->isVisible() && split->indexOf(upper) >= 0 &&
                split->indexOf(upper) < split->count() - 1);
        QVERIFY2(WholeRows(*upper) > 0, qPrintable(page));
        QWidget* moved = down ? lower : static_cast<QWidget*>(upper);
        const QStringList before = Shown(*moved);
        QVERIFY2(!before.isEmpty(), qPrintable(page));
        DragLine(split, split->count() - 1, down ? desk.main->height() : -desk.main->height());
        QCOMPARE(Shown(*moved), before);
        QVERIFY2(moved->height() >= moved->minimumSizeHint().height(),
                 qPrintable(QStringLiteral("%1 high").arg(moved->height())));
        QVERIFY2(WholeRows(*upper) > 0,
                 qPrintable(QStringLiteral("the upper list %1 high").arg(upper->height())));
    }

    // «Nová databáze» on either of its pages, at its opening size and at its minimum: the dialog lies on the
    // screen with its title bar and both of its buttons are in view.
    void newDatabaseFitsTheScreen_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("SQLite") << QStringLiteral("TSsqlite");
        QTest::newRow("MySQL") << QStringLiteral("TSmysql");
    }
    void newDatabaseFitsTheScreen() {
        QFETCH(QString, page);
        if (!OtherScreen::IsScreen(SmallScreen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, SmallScreen, &output), qPrintable(output));
            return;
        }
        TFnovadb dialog;
        ScreenFit::Open(&dialog, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.PC->setCurrentWidget(dialog.findChild<QWidget*>(page));
        QApplication::processEvents();
        QStringList faults;
        for (const QSize size : {dialog.size(), dialog.minimumSize()}) {
            dialog.resize(size);
            QApplication::processEvents();
            const QString at = QStringLiteral("%1×%2: ").arg(dialog.width()).arg(dialog.height());
            if (const QString beyond = BeyondScreen(dialog); !beyond.isEmpty()) faults << at + beyond;
            for (const QString& fault : CaptionCheck::OutOfView(dialog) + CaptionCheck::Overlaps(dialog))
                faults << at + fault;
            for (QPushButton* button : {dialog.SBok, dialog.SBstorno})
                if (!button->isVisible()) faults << at + button->text() + QStringLiteral(" hidden");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A restore's message quoting a statement of 2 000 characters: the message lies on the screen with its
    // button, and its text holds the whole statement, which the user reads to its end (scrolling, where the
    // screen is too small for it).
    void longStatementMessageFitsTheScreen_data() {
        QTest::addColumn<QString>("statement");
        // A picture's bytes: one run of characters with no place to break a line.
        QString picture = QStringLiteral("INSERT INTO `booklet` VALUES (1,1,0x");
        for (int i = 0; picture.size() < 1998; ++i)
            picture += QString::number(0x89504E47 + i, 16).toUpper();
        picture.truncate(1998);
        QTest::newRow("picture bytes") << picture + QStringLiteral(");");
        // Rows of values, which break after their commas.
        QString values = QStringLiteral("INSERT INTO `film` VALUES ");
        for (int id = 1; values.size() < 2000; ++id)
            values += QStringLiteral("(%1,'Pelíšky',1999,%2),").arg(id).arg(id * 7);
        values.truncate(2000);
        QTest::newRow("values") << values;
    }
    void longStatementMessageFitsTheScreen() {
        QFETCH(QString, statement);
        if (!OtherScreen::IsScreen(SmallScreen)) {
            QString output;
            QVERIFY2(OtherScreen::Passes(*this, SmallScreen, &output), qPrintable(output));
            return;
        }
        QCOMPARE(statement.size(), 2000);
        const QString text = QStringLiteral("Obnova databáze se nepodařila. Příkaz:\n") + statement;
        QStringList faults;
        bool looked = false;
        // The message is looked at once it is the modal window, and closed with its button.
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible()) return;
            watch.stop();
            looked = true;
            if (const QString beyond = BeyondScreen(*box); !beyond.isEmpty()) faults << beyond;
            // A label shows its text whole or is cut; a text part scrolls.
            for (const QString& fault :
                 CaptionCheck::OutOfView(*box) + CaptionCheck::CutCaptions(*box, CaptionCheck::Labels))
                faults << fault.left(200);
            QString shown;
            for (const QTextEdit* edit : box->findChildren<QTextEdit*>())
                if (edit->isVisible()) shown += edit->toPlainText();
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (label->isVisible()) shown += label->text();
            if (!shown.contains(statement)) faults << QStringLiteral("the statement is not shown");
            auto* button = box->findChild<QPushButton*>();
            if (!button || !button->isVisible())
                faults << QStringLiteral("no button");
            else
                button->click();
            if (box->isVisible()) box->close();
        });
        watch.start();
        Ui::Message(nullptr, text, QStringLiteral("Obnova databáze"), Ui::Icon::Critical);
        QVERIFY(looked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

TAVRINO_TEST(SmallScreenTest)
#include "SmallScreenTest.moc"
