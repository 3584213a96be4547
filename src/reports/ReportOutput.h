#pragma once
// The outputs of a prepared report: PDF, HTML, picture files (JPG, GIF, BMP), a printer and the preview. All
// of them paint the laid pages of ReportLayout; none asks before replacing a file.
#include <QString>
#include <QStringList>

class QImage;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace ReportLayout {
struct Report;
class Preparation;
} // namespace ReportLayout

namespace ReportOutput {

// The PDF with the program as author and "Tavrino PDF export" as subject. False with *error on failure.
bool WritePdf(const ReportLayout::Report& report, const QString& path, QString* error);
// The same PDF from a report being prepared, in the memory of one page: the report is laid out once to count
// its pages (unless it is finished), then again a page at a time, each page written and forgotten. The
// preparation's pages are gone afterwards.
bool WritePdf(ReportLayout::Preparation& report, const QString& path, QString* error);
// One HTML file; every page a block of the paper's width, the texts HTML-escaped, pictures inlined.
bool WriteHtml(const ReportLayout::Report& report, const QString& path, QString* error);
// One picture per page: the path itself for a one-page report, "name.2.jpg" ... for the further pages.
// format: "JPG", "BMP" or "GIF". The written files are returned in *written.
bool WriteImages(const ReportLayout::Report& report, const QString& path, const QString& format,
                 QStringList* written, QString* error);
// A page painted on a white picture of 96 pixels per inch times the zoom.
QImage PageImage(const ReportLayout::Report& report, int page, double zoom = 1.0);
// A GIF of one picture (reduced to 256 colours).
bool WriteGif(const QImage& image, const QString& path, QString* error);
// Paints every page on the printer (or any paged device), a new sheet for each.
void PrintPages(const ReportLayout::Report& report, QPrinter& printer);
// The preview window of a prepared report, modal, with its own print button.
void ShowPreview(QWidget* parent, const ReportLayout::Report& report);
// Prints after the print dialog was confirmed.
void Print(QWidget* parent, const ReportLayout::Report& report);

} // namespace ReportOutput
