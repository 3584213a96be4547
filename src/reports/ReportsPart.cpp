#include "reports/ReportsPart.h"

#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "pictures/DetailPage.h"
#include "reports/LoanStatisticsPage.h"
#include "reports/ReportCommands.h"
#include "reports/ReportPrintButtons.h"
#include "reports/SqlManager.h"
#include "reports/Vyberstyl.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The film detail's "F7 Změnit styl" opens the style picker; its print presses the film list's print command.
class ReportDetailServices : public DetailPageServices {
public:
    ReportDetailServices(TFdb& db, ReportPrintButtons& print) : db_(db), print_(print) {}
    std::optional<QString> ChooseStyle(const QString& folder, const QString& current) override {
        return Reports::ChooseDetailStyle(db_, folder, current);
    }
    void PrintFilm() override { print_.SBtiskfilm->trigger(); }

private:
    TFdb& db_;
    ReportPrintButtons& print_;
};
} // namespace

ReportsPart::ReportsPart(TFdb& window) : QObject(&window), db(window) {
    // The film list offers its simple XLS export; a window made without settings has nothing to keep the
    // ticks in.
    if (db.PMfilm && db.Config) {
        PMFexportxls = db.PMfilm->addAction(QString::fromUtf8("Export filmů do Excelu (jednoduchý)"));
        PMFexportxls->setObjectName(QStringLiteral("PMFexportxls"));
        connect(PMFexportxls, &QAction::triggered, this,
                [this] { ReportCommands::ShowSimpleXlsExport(&db, db, *db.Config); });
    }
    auto* print = new ReportPrintButtons(db, this); // the "F6 Tisk" commands of the pages
    if (db.Film) {
        detailServices_ = std::make_unique<ReportDetailServices>(db, *print);
        db.Film->DetailServices = detailServices_.get();
    }
    if (db.TSstatistika) LoanStatistics = new LoanStatisticsPage(db, db.TSstatistika, print->SBtiskstat);
    if (db.PC) {
        QWidget* sql = db.AddPage("TSsql", QString::fromUtf8("SQL manažer"));
        db.PC->setTabVisible(db.PC->indexOf(sql), false);
        SqlManager = new SqlManagerPage(db, sql);
    }
    // Each list's template export, under the name its page's F8 presses, beside the page's print command.
    const struct {
        const char* name;
        const char* hint;
        QWidget* page;
        const char* bar;
    } xls[] = {
        {"SBfilmxls", "Export filmů do xls", db.TSfilmy, "ATBfilm1"},
        {"SBmediumxls", "Export média do xls", db.TSmedia, "ATBmedium1"},
        {"SBkolekcexls", "Export kolekce do xls", db.TSkolekce, "ATBkolekce1"},
        {"SBzakxls", "Export kontaktů do xls", db.TSzakaznik, "ATBzakaznik1"},
        {"SBxlsppf", "Export půjčených/rezervovaných filmů do xls", db.TSppf, "ATBppf"},
        {"SBxlsppz", "Export půjčených/rezervovaných médií do xls", db.TSppz, "ATBppz"},
    };
    for (int kind = 0; kind < 6; ++kind) {
        QAction* a = db.NewCommand(xls[kind].name, QStringLiteral("F8 Export do xls"));
        a->setToolTip(QString::fromUtf8(xls[kind].hint));
        if (xls[kind].page)
            AddListCommand(xls[kind].page->findChild<QToolBar*>(QString::fromLatin1(xls[kind].bar)), a);
        connect(a, &QAction::triggered, this, [this, kind] {
            ReportCommands::ShowXlsTemplateExport(&db, db, ReportCommands::XlsExportList(kind));
        });
        XlsTemplateExports[kind] = a;
    }
}

ReportsPart::~ReportsPart() {
    // The film detail chooses and prints no more through a part that is gone.
    if (db.Film && db.Film->DetailServices == detailServices_.get()) db.Film->DetailServices = nullptr;
}

void CreateReportsPart(TFdb& db) {
    db.Reports = new ReportsPart(db);
    db.AddPart(db.Reports);
}

void ShowReportsPart(TFdb& db) {
    if (db.Reports->SqlManager) db.Reports->SqlManager->FillSqlFavourites();
}
