#include "app/DbWindowAssembly.h"
#include "app/DbWindows.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "db/DemoCatalogue.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSetModel.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
// Every tab bar showing in the window lies inside the part of the main window that the child windows get.
QStringList TabBarsOutside(const QWidget& area, const QWidget& window) {
    QStringList outside;
    const QRect room(area.mapToGlobal(QPoint(0, 0)), area.size());
    for (const QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        const QRect at(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (!room.contains(at)) {
            const QWidget* tabs = bar->parentWidget();
            outside << (tabs ? tabs->objectName() : QStringLiteral("?")) + QStringLiteral(" at ") +
                           QString::number(at.bottom() - room.top()) + QStringLiteral(" of ") +
                           QString::number(room.height());
        }
    }
    return outside;
}

// The page controls inside root that no other page control of root holds.
QList<QTabWidget*> OuterPageControls(QWidget& root) {
    QList<QTabWidget*> outer;
    for (QTabWidget* tabs : root.findChildren<QTabWidget*>()) {
        QWidget* up = tabs->parentWidget();
        while (up && up != &root && !qobject_cast<QTabWidget*>(up))
            up = up->parentWidget();
        if (up == &root) outer << tabs;
    }
    return outer;
}

// Each page of each page control in turn, the inner ones on every page of the outer ones, with a check
// after every change.
void VisitPages(QWidget& root, const std::function<void(const QString&)>& check) {
    for (QTabWidget* tabs : OuterPageControls(root)) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabEnabled(i, true);
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check(tabs->objectName() + QLatin1Char('/') + tabs->tabText(i));
            VisitPages(*tabs->widget(i), check);
        }
        tabs->setCurrentIndex(was);
    }
}
// The demo catalogue in a database window of a main window of the given height.
struct Demo {
    TestEnv::TempFolders folders;
    // The service pages find no service here and say so; the script closes what they show.
    DialogScript script;
    std::unique_ptr<TFTAVR> main;
    TFdb* window = nullptr;
    bool Open(int height) {
        const QString path = folders.Root() + QStringLiteral("/demo.kvl7");
        QString error;
        if (!DemoCatalogue::Create(path, &error)) return false;
        main = std::make_unique<TFTAVR>(folders.Environment());
        window = DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb);
        ConnectionParams params;
        params.provider = QStringLiteral("SQLite");
        params.database = path;
        if (!window->UniDatabase->Open(params) || !window->OpenAllTables(false)) return false;
        // As in the program, the catalogue opens into the shown main window (its child is maximized there).
        main->resize(1366, height);
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get())) return false;
        DbWindows::ShowDbWindow(*main, window, false);
        QApplication::processEvents();
        return true;
    }
};
} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // The demo catalogue in the main window on a 1366 × 768 screen (less the desktop's title bar and
    // panel): every page tab of the database window can be reached, on every page.
    void databaseWindowFitsSmallScreen() {
        Demo demo;
        QVERIFY(demo.Open(700));
        QVERIFY(demo.main->height() <= 700);
        QStringList faults;
        VisitPages(*demo.window, [&](const QString& page) {
            for (const QString& bar : TabBarsOutside(*demo.main->MDItab->viewport(), *demo.window))
                faults << page + QStringLiteral(": ") + bar;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Every grid of the window, once each page has loaded its lists, captions its shown columns in Czech
    // (never with the field's name) and is wide enough for the caption until the user says otherwise.
    void gridsShowReadableCaptions() {
        Demo demo;
        QVERIFY(demo.Open(900));
        VisitPages(*demo.window, [](const QString&) {});
        QStringList faults;
        for (int g = 0; g < TFdb::GridCount; ++g) {
            const QTableView* grid = demo.window->GridAt(TFdb::Grid(g));
            const auto* model = qobject_cast<const DataSetModel*>(grid->model());
            QVERIFY(model);
            QVERIFY2(!model->Columns().empty(), qPrintable(grid->objectName()));
            const QFontMetrics fm(grid->horizontalHeader()->font());
            for (int c = 0; c < int(model->Columns().size()); ++c) {
                if (grid->isColumnHidden(c)) continue;
                const GridColumn& column = model->Columns()[size_t(c)];
                const QString where = grid->objectName() + QLatin1Char('.') + column.field;
                if (column.caption == column.field) faults << where + QStringLiteral(" has no caption");
                if (grid->columnWidth(c) < fm.horizontalAdvance(column.caption) + 8)
                    faults << where + QStringLiteral(" is narrower than \"") + column.caption +
                                  QLatin1Char('"');
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // The films of a medium and the contacts show what the user knows them by, and no internal field.
        auto fields = [&](const QTableView* grid) {
            QStringList out;
            for (const GridColumn& c : qobject_cast<const DataSetModel*>(grid->model())->Columns())
                out << c.field;
            return out;
        };
        for (const char* internal : {"magic", "medium_id", "kvl_id", "typ_id"})
            QVERIFY2(!fields(demo.window->DBGmediumfilm).contains(internal), internal);
        for (const char* internal : {"n", "op", "info_txt", "nick", "heslo"})
            QVERIFY2(!fields(demo.window->DBGzakaznik).contains(internal), internal);
        QVERIFY(fields(demo.window->DBGmediumfilm).contains("poradi"));
        QVERIFY(fields(demo.window->DBGzakaznik).contains("prijmeni"));
    }
};

TAVRINO_TEST(WindowLayoutTest)
#include "WindowLayoutTest.moc"
