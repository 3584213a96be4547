/*
 * Writes a laid-out report as PDF, HTML, GIF, JPEG or BMP, sends it to a printer, or shows it in
 * the preview window. PDF, images and print all draw through ReportLayout::PaintPage on a painter
 * whose device has been given the paper size or resolution first, while HTML is built from the
 * laid items themselves. Most functions take a finished Report and only read it. The PDF overload
 * for a Preparation instead drives the layout itself, painting each page and releasing it before
 * the next one is laid out. The error and written pointers may be null.
 */
#include "reports/ReportOutput.h"

#include "platform/ui/Dialogs.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPreview.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <gif_lib.h>

using ReportLayout::Report;

namespace ReportOutput {
namespace {

// ExactMatch keeps the template's own millimetres; a fuzzy match could swap a nearly standard size
// for the standard one and shift the page edges.
QPageSize PaperOf(const Report& report) {
    return QPageSize(QSizeF(report.PaperWidth, report.PaperHeight), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

// Margins are zero because item rectangles are measured from the paper's corner; a margin would
// move the origin and push everything right and down. Call it before a painter begins on the
// device, since the first page takes the layout set by then.
void SetPaper(QPagedPaintDevice& device, const Report& report) {
    device.setPageSize(PaperOf(report));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The order matters: escaping first leaves the inserted br tags intact, while the other way round
// they would show as text.
QString Escape(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The title is escaped because it lands inside XML, where a bare ampersand or angle bracket would
// make the packet unreadable.
QByteArray Xmp(const QString& title) {
    const QString t = title.toHtmlEscaped();
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
               "xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>"
               "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
               "<dc:creator><rdf:Seq><rdf:li>Tavrino</rdf:li></rdf:Seq></dc:creator>"
               "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Tavrino PDF export</rdf:li></rdf:Alt>"
               "</dc:description><pdf:Producer>Tavrino</pdf:Producer></rdf:Description></rdf:RDF></x:xmpmeta>"
               "<?xpacket end='w'?>")
        .arg(t)
        .toUtf8();
}

// A PDF writer on the path with the report's paper and the program as its maker, and the painter begun on it.
bool BeginPdf(QPdfWriter& pdf, QPainter& painter, const Report& report, const QString& path, QString* error) {
    // Paper, title and metadata all have to be in place before begin, which starts the document
    // and its first page.
    SetPaper(pdf, report);
    // The reader's title bar shows the name the report window lists, not the template's marker.
    const QString title = ReportModel::ShownName(report.Template.Name);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Tavrino"));
    pdf.setDocumentXmpMetadata(Xmp(title));
    if (painter.begin(&pdf)) return true;
    if (error) *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(QFileInfo(path).fileName());
    return false;
}

} // namespace

// The painter starts on a first page of its own, so a new page is asked for only from the second
// one on. The whole report must be in memory; the overload below avoids that.
bool WritePdf(const Report& report, const QString& path, QString* error) {
    QPdfWriter pdf(path);
    QPainter painter;
    if (!BeginPdf(pdf, painter, report, path, error)) return false;
    for (int i = 0; i < report.Pages.size(); ++i) {
        if (i > 0) pdf.newPage();
        ReportLayout::PaintPage(report, i, painter);
    }
    return painter.end();
}

// Needs the number of pages before the first page is painted, as a written page can't be changed
// later. An unfinished report is therefore laid out once just to count, and then again to paint.
bool WritePdf(ReportLayout::Preparation& report, const QString& path, QString* error) {
    int total = report.Finished() ? int(report.Result().Pages.size()) : report.CountPages();
    // A second layout comes out as the first unless a text changed in between (the time of day); the pages
    // are then written again with the number the second one found.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Without a restart there is nothing to lay out again, so the pages held in the result are
        // painted as they stand.
        if (!report.Restart(total)) return WritePdf(report.Result(), path, error);
        // Writer and painter belong to one attempt, so each attempt begins the file afresh. The
        // painter is declared after the writer and so is destroyed before it.
        QPdfWriter pdf(path);
        QPainter painter;
        if (!BeginPdf(pdf, painter, report.Result(), path, error)) return false;
        for (int i = 0;; ++i) {
            // Asks for one page more than has been painted. With a report of two pages, the third
            // round calls LayOut(3), still finds two complete pages, and 2 >= 2 ends the loop. The
            // check comes before newPage, so no blank page is added at the end.
            report.LayOut(i + 1);
            if (i >= report.CompletePages()) break;
            if (i > 0) pdf.newPage();
            ReportLayout::PaintPage(report.Result(), i, painter);
            // Only after painting: releasing drops the page's items, which keeps memory at about
            // one page however long the report is. The page list keeps its length, which the count
            // below relies on.
            report.Release(i);
        }
        if (!painter.end()) return false;
        // The count given to Restart is already printed on the pages. If 12 was given and 13 came
        // out, the next attempt starts with 13.
        if (report.Result().Pages.size() == total) return true;
        total = int(report.Result().Pages.size());
    }
    return true;
}

// Size and resolution grow together, so the picture covers the same inches at any zoom: a page 800
// units wide becomes 1600 dots at 192 per inch for zoom 2.
QImage PageImage(const Report& report, int page, double zoom) {
    const QSizeF size = ReportLayout::PageSize(report) * zoom;
    QImage img(size.toSize(), QImage::Format_RGB32);
    const int dpm = int(std::lround(3780 * zoom)); // 96 per inch at zoom 1
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so the paper has to be painted before the items.
    img.fill(Qt::white);
    QPainter painter(&img);
    ReportLayout::PaintPage(report, page, painter);
    return img;
}

// One template unit is 1/96 inch, the same as a CSS pixel, so positions are used unscaled. Each
// page is a positioned box and its items are placed absolutely inside it.
bool WriteHtml(const Report& report, const QString& path, QString* error) {
    const QSizeF page = ReportLayout::PageSize(report);
    // A word wider than its box breaks inside itself, as on the printed page, rather than being cut off.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                                  "<style>.page{position:relative;overflow:hidden;margin:0 0 8px 0;"
                                  "border-bottom:1px solid #ccc}.page div{position:absolute;overflow:hidden;"
                                  "box-sizing:border-box;padding:1px 2px;overflow-wrap:break-word}"
                                  "</style></head><body>\n")
                       .arg(Escape(ReportModel::ShownName(report.Template.Name)));
    for (const ReportLayout::LaidPage& p : report.Pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                    .arg(qRound(page.width()))
                    .arg(qRound(page.height()));
        for (const ReportLayout::Item& item : p.Items) {
            // Each item must carry a valid index into Objects here; the default of -1 has no look
            // to read.
            const ReportModel::Object& o = report.Objects[item.Object];
            const QRectF r = item.Rect;
            QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                .arg(qRound(r.left()))
                                .arg(qRound(r.top()))
                                .arg(qRound(std::max(1.0, r.width())))
                                .arg(qRound(std::max(1.0, r.height())));
            // Appends to style, so it has to be called before style is put into html.
            auto border = [&](bool on, const char* side) {
                if (on)
                    style += QStringLiteral("border-%1:%2px solid %3;")
                                 .arg(QLatin1String(side))
                                 .arg(o.Border.Width)
                                 .arg(o.Border.Color.name());
            };
            switch (item.Kind) {
            case ReportModel::ObjectKind::Text: {
                style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                             .arg(o.Font.family().toHtmlEscaped())
                             .arg(o.Font.pointSizeF())
                             .arg(o.FontColor.name());
                if (o.Font.bold()) style += QStringLiteral("font-weight:bold;");
                if (o.Font.italic()) style += QStringLiteral("font-style:italic;");
                if (o.Fill.isValid()) style += QStringLiteral("background:%1;").arg(o.Fill.name());
                if (o.Align & Qt::AlignRight) style += QStringLiteral("text-align:right;");
                if (o.Align & Qt::AlignHCenter) style += QStringLiteral("text-align:center;");
                if (!o.WordWrap) style += QStringLiteral("white-space:nowrap;");
                border(o.Border.Left, "left");
                border(o.Border.Right, "right");
                border(o.Border.Top, "top");
                border(o.Border.Bottom, "bottom");
                // Both values go in with a single arg call, so a %1 or %2 inside the report's text
                // stays as it is.
                html += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, Escape(item.Text));
                break;
            }
            case ReportModel::ObjectKind::Picture: {
                QImage img;
                // Bytes from a field take precedence over a file name; the file isn't tried when
                // the bytes can't be read.
                if (!item.PictureBytes.isEmpty())
                    img.loadFromData(item.PictureBytes);
                else if (!item.PictureFile.isEmpty())
                    img.load(item.PictureFile);
                // Leaves only the switch: an unreadable picture is left out and the page goes on
                // with its next item.
                if (img.isNull()) break;
                // Whatever the source format, the picture is stored again as PNG inside the page,
                // so the HTML needs no files beside it.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                img.save(&buffer, "PNG");
                html += QStringLiteral("<div style=\"%1\"><img style=\"max-width:100%;max-height:100%\" "
                                       "src=\"data:image/png;base64,%2\"></div>\n")
                            .arg(style, QString::fromLatin1(png.toBase64()));
                break;
            }
            case ReportModel::ObjectKind::Line:
                // Zero height means a horizontal line, drawn as the top border of its box; any
                // other line uses the left border.
                if (r.height() == 0)
                    border(true, "top");
                else
                    border(true, "left");
                html += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            case ReportModel::ObjectKind::Shape:
                style +=
                    QStringLiteral("border:%1px solid %2;").arg(o.Border.Width).arg(o.Border.Color.name());
                if (o.Ellipse) style += QStringLiteral("border-radius:50%;");
                if (o.Fill.isValid()) style += QStringLiteral("background:%1;").arg(o.Fill.name());
                html += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier file untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit()) {
        if (error) *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

bool WriteGif(const QImage& image, const QString& path, QString* error) {
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> table = indexed.colorTable();
    int bits = 1;
    // A GIF colour map must have a power of two entries: 5 colours need 3 bits and a map of 8, 216
    // need 8 bits and 256. Entries beyond the table stay black and no pixel refers to them.
    while ((1 << bits) < table.size())
        ++bits;
    const int colours = 1 << bits;
    std::vector<GifColorType> palette(size_t(colours), GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        palette[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Soubor %1 nelze zapsat (%2).").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    int code = 0;
    // The false lets an existing file be overwritten.
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &code);
    if (!gif) return fail(QString::fromLatin1(GifErrorString(code)));
    ColorMapObject* map = GifMakeMapObject(colours, palette.data());
    // The library wants the screen first, then the image, then its rows from the top. The image
    // passes no map of its own and so uses the screen's.
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // Read before closing, because EGifCloseFile frees gif.
    const int lastError = gif->Error;
    GifFreeMapObject(map);
    // Closing also runs after a failure, to release the handle, and an error on closing counts as
    // a failed write too.
    if (EGifCloseFile(gif, &code) != GIF_OK) ok = false;
    return ok ? true : fail(QString::fromLatin1(GifErrorString(lastError ? lastError : code)));
}

bool WriteImages(const Report& report, const QString& path, const QString& format, QStringList* written,
                 QString* error) {
    const QFileInfo info(path);
    // A suffix in the path only names the files; the encoding follows format.
    const QString suffix = info.suffix().isEmpty() ? format.toLower() : info.suffix();
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (int i = 0; i < report.Pages.size(); ++i) {
        // The first page keeps the plain name and later ones get their number: list.gif,
        // list.2.gif, list.3.gif.
        const QString file = i == 0 ? base + QLatin1Char('.') + suffix
                                    : QStringLiteral("%1.%2.%3").arg(base).arg(i + 1).arg(suffix);
        const QImage img = PageImage(report, i);
        bool ok = false;
        if (format.compare(QLatin1String("GIF"), Qt::CaseInsensitive) == 0) {
            if (!WriteGif(img, file, error)) return false;
            ok = true;
        } else {
            ok = img.save(file, format.toUpper() == QLatin1String("JPG") ? "JPEG" : "BMP", 90);
        }
        if (!ok) {
            if (error) *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(QFileInfo(file).fileName());
            return false;
        }
        // Added page by page, so after a failure the list still names the files finished before
        // it.
        if (written) *written << file;
    }
    return true;
}

// The caller sets the paper beforehand; as with PDF, the painter opens the first page itself.
void PrintPages(const Report& report, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    for (int i = 0; i < report.Pages.size(); ++i) {
        if (i > 0) printer.newPage();
        ReportLayout::PaintPage(report, i, painter);
    }
    painter.end();
}

void ShowPreview(QWidget* parent, const Report& report) {
    // The preview works on a Preparation, so the finished report is wrapped in one. It is declared
    // before the preview and so outlives it.
    ReportLayout::Preparation prepared;
    prepared.Adopt(report);
    TFReportPreview preview(parent, prepared);
    Ui::RunModal(preview);
}

void Print(QWidget* parent, const Report& report) {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so the dialog starts from the report's paper and the user's
    // choices there come after it.
    SetPaper(printer, report);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPrint"));
    if (Ui::RunModal(dialog) == QDialog::Accepted) PrintPages(report, printer);
}

} // namespace ReportOutput
