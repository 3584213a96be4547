#include "reports/ReportsPart.h"

#include "db/Dbhlavni.h"
#include "db/DbwindowHooks.h"

ReportsPart::ReportsPart(TFdb& window) : QObject(&window), db(window) {}

ReportsPart::~ReportsPart() = default;

void TFdbPartDeleter::operator()(ReportsPart* part) const {
    delete part;
}

void CreateReportsPart(TFdb& db) {
    db.Reports.reset(new ReportsPart(db));
}

void ShowReportsPart(TFdb& db) {
    db.Reports->FillSqlFavourites();
}
