#pragma once
// Laying a report template out into pages: the queries of the template are run on the database window's
// connection, the bands are placed page by page (title, page header and footer, group headers and footers,
// data rows, summary), texts get their fields, variables, page numbers and totals, and a second pass puts the
// number of pages into every text that shows it. Painting a laid page works on any QPainter (a PDF writer, a
// printer, an image), so every output draws the same pages.
#include "reports/ReportTemplate.h"
#include "reports/ReportVariables.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class QPainter;
class DataSet;

namespace ReportLayout {

struct Item {
    ReportModel::ObjectKind Kind = ReportModel::ObjectKind::Text;
    QRectF Rect; // on the page, in template units (1/96 inch) from the paper's corner
    QString Text;
    int Object = -1;         // index into Report::Objects: the object's look
    QString PictureFile;     // a picture read when the page is painted
    QByteArray PictureBytes; // or its bytes from a field
};

} // namespace ReportLayout

// A catalogue lays out hundreds of thousands of items; growing a page's list moves them as plain memory.
Q_DECLARE_TYPEINFO(ReportLayout::Item, Q_RELOCATABLE_TYPE);

namespace ReportLayout {

struct LaidPage {
    QList<Item> Items;
};

struct Report {
    ReportModel::Template Template;
    QList<ReportModel::Object> Objects; // the look of the laid items
    QList<LaidPage> Pages;
    double PaperWidth = 210, PaperHeight = 297; // mm, of the first template page
    QStringList Problems; // objects outside the subset, unknown expressions, failed queries
};

// Lays the template out. False with *error when a query failed (the report is not prepared then); what is
// outside the subset is listed in Problems and does not stop the preparation. A query whose statement is that
// of an open list in `lists` takes that list's rows instead of running again.
bool Prepare(const ReportModel::Template& t, Connection* conn, const ReportVariableSet& vars, Report* out,
             QString* error, const QList<const DataSet*>& lists = {});

// A report laid out a page at a time, so that its first page can be shown while the rest is still to come.
// Until the layout is finished the texts that show the number of pages hold a mark for it, which painting
// shows as "…"; the finished pages are the same as those of Prepare.
class Preparation {
public:
    Preparation();
    ~Preparation();
    Preparation(const Preparation&) = delete;
    Preparation& operator=(const Preparation&) = delete;

    // Runs the queries (see Prepare) and lays out nothing yet.
    bool Start(const ReportModel::Template& t, Connection* conn, const ReportVariableSet& vars,
               const QList<const DataSet*>& lists, QString* error);
    // A report prepared already, as a finished preparation.
    void Adopt(const Report& finished);
    // Lays out until `pages` pages are complete or the report ends (all of it for -1); true when finished.
    bool LayOut(int pages = -1);
    bool Finished() const { return finished_; }
    // The pages that will not change any more but for the number of pages.
    int CompletePages() const;
    const Report& Result() const { return report_; }
    // Forgets the items of a complete page that has been painted where it goes.
    void Release(int page);
    // Lays the whole report out, forgetting every page as soon as it is complete: the number of pages and
    // the problems, in the memory of one page.
    int CountPages();
    // Lays the finished report out again from its first page on the rows read once, with the number of pages
    // known from the start, so that every page is final when it is complete. False when not finished.
    bool Restart(int totalPages);

private:
    void Finish();
    struct State;
    std::unique_ptr<State> state_, kept_;
    int released_ = 0;
    Report report_;
    bool finished_ = false;
};
// The field names of one query of a template (it runs once on the connection), for the designer's list.
QStringList QueryFields(const ReportModel::Query& q, Connection* conn, const ReportVariableSet& vars,
                        QString* error);

// Paints one page; the painter's device may have any resolution.
void PaintPage(const Report& report, int page, QPainter& painter);

// The page size in template units.
QSizeF PageSize(const Report& report);

// The texts of an expression's value as the templates format them.
QString FormatValue(const QVariant& value, const QString& kind, const QString& format);

} // namespace ReportLayout
