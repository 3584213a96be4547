// Every window and panel of the program fits the smallest screen the program is made for, 1366 × 768 (the
// tests' screen), with room for the title bar the desktop puts above a window: when it opens and on every
// page it has.
#include "app/About.h"
#include "app/DbWindowAssembly.h"
#include "app/DbWindows.h"
#include "app/Hlavni.h"
#include "app/Nastaveni.h"
#include "app/Wizard.h"
#include "backup/Zaloha.h"
#include "catalogue/Dpedit.h"
#include "catalogue/Filtry.h"
#include "catalogue/Lbdbg.h"
#include "catalogue/ListFilterBars.h"
#include "catalogue/Ngradit.h"
#include "catalogue/Ngvyber.h"
#include "catalogue/Radek.h"
#include "catalogue/Vyberfilm.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Connectdb.h"
#include "db/Dbhlavni.h"
#include "db/DemoCatalogue.h"
#include "db/Infodb.h"
#include "db/Novadb.h"
#include "db/Presun.h"
#include "db/Vyberform.h"
#include "film/Addbonus.h"
#include "film/Addceny.h"
#include "film/Addfilm.h"
#include "film/Addlide.h"
#include "film/Addshlednuto.h"
#include "film/Importfile.h"
#include "film/Importzvuky.h"
#include "film/Minid.h"
#include "film/Zamen.h"
#include "import/Import5.h"
#include "import/Import6.h"
#include "import/ImportCommands.h"
#include "import/Importxls.h"
#include "lending/Addzakaznik.h"
#include "lending/Historie.h"
#include "lending/Hromadnyemail.h"
#include "lending/Pujcit.h"
#include "lending/Rychle.h"
#include "lending/Vratit.h"
#include "lending/Vyberzak.h"
#include "lending/Vypdnu.h"
#include "media/Addbarcode.h"
#include "media/Addciselnik.h"
#include "media/Addciselnikzeme.h"
#include "media/Addkolekce.h"
#include "media/Addmedium.h"
#include "media/Barcode.h"
#include "media/Vybermedium.h"
#include "online/Exportkvl.h"
#include "online/Importkvl.h"
#include "online/Lanchyba.h"
#include "online/Nactiuloz.h"
#include "online/Najit.h"
#include "online/TvProgramList.h"
#include "online/TvSpy.h"
#include "pictures/Addwebimage.h"
#include "pictures/Mediacenter.h"
#include "pictures/Piclist.h"
#include "pictures/Slideshow.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/BulkChanges.h"
#include "reports/Edithtml.h"
#include "reports/Ftphtml.h"
#include "reports/PictureExport.h"
#include "reports/Report.h"
#include "reports/ReportCommands.h"
#include "reports/ReportEmail.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPreview.h"
#include "reports/ReportTemplate.h"
#include "reports/ReportVariables.h"
#include "reports/Reportdesigner.h"
#include "reports/Reporthtml.h"
#include "reports/Reportxls.h"
#include "reports/Simplexls.h"
#include "reports/Stat.h"
#include "reports/Vyberstyl.h"
#include "settings/Appconfig.h"
#include "settings/Nastavodkazy.h"
#include "support/CaptionCheck.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// What a desktop's title bar takes above a window (the offscreen windows have almost no frame).
constexpr int TitleBar = 30;

// The captions every window shows whole: its buttons, check boxes, labels and the items of property lists.
constexpr unsigned Captions = CaptionCheck::Buttons | CaptionCheck::Labels | CaptionCheck::Trees;

// The demo catalogue in a database window of the main window, which fills the screen as it is maximized.
struct Demo {
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> main;
    TFdb* window = nullptr;
    bool Open() {
        const QString path = folders.Root() + QStringLiteral("/demo.kvl7");
        QString error;
        if (!DemoCatalogue::Create(path, &error)) return false;
        main = std::make_unique<TFTAVR>(folders.Environment());
        window = DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb);
        ConnectionParams params;
        params.provider = QStringLiteral("SQLite");
        params.database = path;
        if (!window->UniDatabase->Open(params) || !window->OpenAllTables(false)) return false;
        main->showMaximized();
        if (!QTest::qWaitForWindowExposed(main.get())) return false;
        DbWindows::ShowDbWindow(*main, window, false);
        QApplication::processEvents();
        return true;
    }
};

// Where a shown window lies beyond the room of its screen, or an empty text.
QString Overflow(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return QStringLiteral("no screen");
    const QRect room = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    QStringList faults;
    if (!room.contains(frame))
        faults << QStringLiteral("frame %1,%2 %3×%4 leaves the screen %5×%6")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(room.width())
                      .arg(room.height());
    // A maximized window is fitted by the desktop, title bar and all; a popup has none.
    const bool titled = !window.isMaximized() && window.windowType() != Qt::Popup;
    if (titled && window.height() + TitleBar > room.height())
        faults << QStringLiteral("%1 px tall leaves no room for a title bar").arg(window.height());
    return faults.join(QStringLiteral(", "));
}

// Each page of each page control of the window in turn, with a check after every change.
void VisitPages(QWidget& root, const std::function<void(const QString&)>& check) {
    for (QTabWidget* tabs : root.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QTest::qWait(20); // the window takes the size the page asks for
            check(tabs->objectName() + QLatin1Char('/') + tabs->tabText(i));
        }
        tabs->setCurrentIndex(was);
    }
}

using Make = std::function<QWidget*(TFdb& db, TMyAppConfig& config, QWidget* parent)>;
struct Window {
    const char* name;
    Make make;
};

} // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The tests' screen (see the tests' main).
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
    }

    void everyWindowFitsSmallScreen() {
        Demo demo;
        QVERIFY(demo.Open());
        Ui::SetHandler(&DialogScript::Declined); // no, cancel, nothing chosen
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*demo.window, vars);
        ReportModel::Template report;
        report.Name = QStringLiteral("Katalog");
        ReportLayout::Preparation preparation;
        QString error;
        QVERIFY2(ReportCommands::StartPreparation(*demo.window, vars, report, &preparation, &error),
                 qPrintable(error));
        std::array<TFavouriteLink, 8> links{};
        const QList<Window> windows = {
            // film
            {"TFaddfilm", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFaddfilm(p, d, c); }},
            {"TFzamen", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFzamen(p, d); }},
            {"TFminid", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFminid(p, d); }},
            {"TFimportzvuky",
             [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFimportzvuky(p, d, &c); }},
            {"TFaddceny", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFaddceny(p, d); }},
            {"TFaddbonus", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFaddbonus(p, d); }},
            {"TFimportfile", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFimportfile(p, d, c); }},
            {"TFaddshlednuto", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFaddshlednuto(p); }},
            {"TFaddlide",
             [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFaddlide(p, *d.UniDatabase, "1", 5); }},
            {"TFaddclovicek1", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFaddclovicek1(p); }},
            // media, collections, code lists
            {"TFaddmedium", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFaddmedium(p, d, c); }},
            {"TFaddkolekce", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFaddkolekce(p, d, c); }},
            {"TFvybermedium",
             [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFvybermedium(p, d, c); }},
            {"TFbarcode", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFbarcode(p, d, c); }},
            {"TFaddbarcode",
             [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFaddbarcode(p, *d.UniDatabase, 0); }},
            {"TFaddciselnik",
             [](TFdb& d, TMyAppConfig&, QWidget* p) {
                 return new TFaddciselnik(p, *d.UniDatabase, "c_zanr", true, true);
             }},
            {"TFaddciselnikzeme",
             [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFaddciselnikzeme(p, *d.UniDatabase); }},
            // lending
            {"TFpujcit", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFpujcit(p, d, c); }},
            {"TFvratit", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFvratit(p, d); }},
            {"TFrychle", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFrychle(p, d); }},
            {"TFrychlereserve", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFrychlereserve(p, d); }},
            {"TFvyberzak", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFvyberzak(p, d, c); }},
            {"TFaddzakaznik", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFaddzakaznik(p, d); }},
            {"TFvypdnu", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFvypdnu(p, d, &c); }},
            {"TFhromadnyemail",
             [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFhromadnyemail(p, d, c); }},
            {"TFfhistorie",
             [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFfhistorie(p, *d.UniDatabase); }},
            {"TFzhistorie",
             [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFzhistorie(p, *d.UniDatabase); }},
            // pictures
            {"TFmediacenter", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFmediacenter(p, d); }},
            {"TFpiclist", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFpiclist(p); }},
            {"TFaddwebimage", [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFaddwebimage(p, &c); }},
            {"TFslideshow",
             [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFslideshow(p, nullptr, c.DockIniFile); }},
            // catalogue
            {"TFvyberfilm", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFvyberfilm(p, d, c); }},
            {"TFfiltry",
             [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFfiltry(p, d, c, 0, QString()); }},
            {"TFvyberfiltr",
             [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFvyberfiltr(p, d, c, 0); }},
            {"TFngradit",
             [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFngradit(p, c, 0, QString()); }},
            {"TFngvyber", [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFngvyber(p, c, 0); }},
            {"TFdpedit",
             [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFdpedit(d, c, d.DBGfilm, 0, p); }},
            {"TFlbdbg", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFlbdbg(p); }},
            {"TFradek", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFradek(p); }},
            {"TFvyberLB", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFvyberLB(p); }},
            // online
            {"TFnajit", [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFnajit(p, c); }},
            {"TFvyberkvl", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFvyberkvl(p); }},
            {"TFnactiuloz", [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFnactiuloz(p, c); }},
            {"TFexportkvl", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFexportkvl(p, d, c); }},
            {"TFimportkvl", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFimportkvl(p, d, c); }},
            {"TFprogram", [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFprogram(p, c); }},
            {"TFlanchyba", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFlanchyba(p); }},
            {"TSpyAlert", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TSpyAlert(p); }},
            // import
            {"TFimport5", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFimport5(p, d, c); }},
            {"TFimport6", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFimport6(p); }},
            {"TFimportxls",
             [](TFdb& d, TMyAppConfig& c,
                QWidget* p) { return new TFimportxls(p, d, c, ImportCommands::XlsImportKind::Films); }},
            // database
            {"TFnovadb", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFnovadb(p); }},
            {"TFeditconnect", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFeditconnect(p); }},
            {"TFpresun", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFpresun(p, &d); }},
            {"TFinfodb", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFinfodb(&d, p); }},
            {"TFvyberform", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFvyberform(p); }},
            {"TFzaloha", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFzaloha(p, &d, c); }},
            // reports and exports
            {"TFReport", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFReport(p, d, c); }},
            {"TFReportDesigner",
             [&vars](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFReportDesigner(p, d, c, vars); }},
            {"TFReportPreview", [&preparation](TFdb&, TMyAppConfig&,
                                               QWidget* p) { return new TFReportPreview(p, preparation); }},
            {"TFReportxls", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFReportxls(p, d, 0); }},
            {"TFReporthtml", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFReporthtml(p, d, c); }},
            {"TFReportEmail",
             [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFReportEmail(p, c, "Katalog"); }},
            {"TFsimplexls", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFsimplexls(p, d, c); }},
            {"TFstat", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFstat(p, d); }},
            {"TFhromadnezmeny", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFhromadnezmeny(p, d); }},
            {"TFftphtml", [](TFdb&, TMyAppConfig& c, QWidget* p) { return new TFftphtml(p, c); }},
            {"TFseldirexport", [](TFdb& d, TMyAppConfig&, QWidget* p) { return new TFseldirexport(p, d); }},
            {"TFedithtml", [](TFdb& d, TMyAppConfig& c,
                              QWidget* p) { return new TFedithtml(p, c, QString(), QString(), &d); }},
            {"TFvyberstyl", [](TFdb& d, TMyAppConfig& c,
                               QWidget* p) { return new TFvyberstyl(p, d, c, QString(), QString()); }},
            // the program
            {"TFnastaveni", [](TFdb& d, TMyAppConfig& c, QWidget* p) { return new TFnastaveni(p, &c, &d); }},
            {"TFnastavodkazy",
             [&links](TFdb&, TMyAppConfig&, QWidget* p) { return new TFnastavodkazy(p, &links); }},
            {"TFabout", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFabout(p); }},
            {"TFwizard", [](TFdb&, TMyAppConfig&, QWidget* p) { return new TFwizard(p); }},
            {"ProgressWindow", [](TFdb&, TMyAppConfig&, QWidget* p) { return new ProgressWindow(p); }},
        };
        QStringList faults;
        if (const QString o = Overflow(*demo.main); !o.isEmpty()) faults << QStringLiteral("TFTAVR: ") + o;
        for (const Window& w : windows) {
            std::unique_ptr<QWidget> window{w.make(*demo.window, *demo.main->AppConfig, demo.main.get())};
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            QVERIFY2(QTest::qWaitForWindowExposed(window.get()), w.name);
            QApplication::processEvents();
            const QString at = QString::fromLatin1(w.name);
            if (const QString o = Overflow(*window); !o.isEmpty()) faults << at + QStringLiteral(": ") + o;
            for (const QString& c : CaptionCheck::CutCaptions(*window, Captions))
                faults << at + QStringLiteral(" cuts ") + c;
            // A window the user moved down to the screen's edge stays whole on every page it has, though a
            // page may need more room than the first.
            const QRect room = window->screen()->availableGeometry();
            window->move(window->frameGeometry().left(),
                         room.bottom() + 1 - window->frameGeometry().height());
            QApplication::processEvents();
            VisitPages(*window, [&](const QString& page) {
                if (const QString o = Overflow(*window); !o.isEmpty())
                    faults << at + QLatin1Char(' ') + page + QStringLiteral(": ") + o;
                for (const QString& c : CaptionCheck::CutCaptions(*window, Captions))
                    faults << at + QLatin1Char(' ') + page + QStringLiteral(" cuts ") + c;
            });
            window->hide();
        }
        Ui::SetHandler({});
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The filter panels that the "F9 Další filtry" buttons open under the lists' tool bars.
    void filterPanelsFitSmallScreen() {
        Demo demo;
        QVERIFY(demo.Open());
        TFdb& w = *demo.window;
        const std::pair<QWidget*, std::pair<const char*, const char*>> panels[] = {
            {w.TSfilmy, {"SBFdalsifiltry", "SPFfiltr"}},
            {w.TSmedia, {"SBMdalsifiltry", "SPMfiltr"}},
            {w.TSkolekce, {"SBKdalsifiltry", "SPKfiltr"}},
            {w.TSpujcovna, {"SBZdalsifiltry", "SPZfiltr"}},
        };
        QStringList faults;
        for (const auto& [page, names] : panels) {
            w.PC->setCurrentWidget(page);
            QApplication::processEvents();
            auto* button = w.findChild<QAbstractButton*>(names.first);
            QVERIFY2(button, names.first);
            button->click();
            auto* popup = w.findChild<QWidget*>(names.second);
            QVERIFY2(popup && popup->isVisible(), names.second);
            QApplication::processEvents();
            if (const QString o = Overflow(*popup); !o.isEmpty())
                faults << QString::fromLatin1(names.second) + QStringLiteral(": ") + o;
            popup->hide();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

TAVRINO_TEST(WindowSizeTest)
#include "WindowSizeTest.moc"
