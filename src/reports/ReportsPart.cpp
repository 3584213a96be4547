#include "reports/ReportsPart.h"

#include "db/Dbhlavni.h"
#include "db/DbwindowHooks.h"
#include "reports/Simplexls.h"
#include "reports/Vyberstyl.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QMenu>

ReportsPart::ReportsPart(TFdb& window) : QObject(&window), db(window) {
    // The film list offers its simple XLS export; a window made without settings has nothing to keep the
    // ticks in.
    if (db.PMfilm && db.Config) {
        PMFexportxls = db.PMfilm->addAction(QString::fromUtf8("Export filmů do Excelu (jednoduchý)"));
        PMFexportxls->setObjectName(QStringLiteral("PMFexportxls"));
        connect(PMFexportxls, &QAction::triggered, this,
                [this] { Reports::ShowSimpleXlsExport(&db, db, *db.Config); });
    }
}

ReportsPart::~ReportsPart() = default;

void TFdbPartDeleter::operator()(ReportsPart* part) const {
    delete part;
}

void CreateReportsPart(TFdb& db) {
    db.Reports.reset(new ReportsPart(db));
    Reports::InstallStyleChooser();
}

void ShowReportsPart(TFdb& db) {
    db.Reports->FillSqlFavourites();
}
