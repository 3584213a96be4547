#pragma once
// The tags of the detail and export templates and the three renderers. Everything a tag needs comes in a
// TemplateContext: the database window's connection, its output record (loaded with the film to show),
// the settings with the folders the tags read and write, and the picture base of the database.
//
// Values from the database are HTML-escaped where they go into the page; the links the record builds keep
// their markup and escape their parts; separators and the other attribute texts are the template author's
// own markup and go in as written (in capitals, as all attribute values). File and folder names from a
// template or from the database are used only when they stay inside their folder; otherwise the tag does
// nothing and the render reports it in problems.
#include <QString>
#include <QStringList>

class Connection;
class TDataOut;
class TMyAppConfig;

struct TemplateContext {
    Connection& conn;
    TDataOut& out;
    TMyAppConfig& config; // HtmlExportFolder, PictureExportFolder, ReportFilmHtmlFolder, htmlexport sizes...
    QString pictureBase;  // the database's picture base ("_obal" follows)
    QStringList* problems = nullptr;

    void Report(const QString& text) const;
};

// The value of one detail tag (the tag text runs from "TAVR" through the closing '">'). templateInfo lets
// AUTORSTYLU and LISTA give their values (footers of the export, the style chooser); convertLineBreaks
// turns the line breaks of OBSAH into "<br/>"; resizeBooklet scales the booklet to the export's size.
// BOOKLET, OBAL and FILMY_NA_MEDIU concern the film loaded into the record.
QString EvaluateDetailTag(const TemplateContext& ctx, const QString& tagText, bool templateInfo,
                          bool convertLineBreaks, bool resizeBooklet);

// The value of one list tag for the film of this id, appending what an FTP upload of the export must
// transfer: picture files written for the film (relative to the picture export folder), "##MKDIR" +
// folder, and files COPY took along.
QString EvaluateListTag(const TemplateContext& ctx, const QString& filmId, const QString& tagText,
                        QStringList& uploadList);

// A whole template file for the film in the record, written as UTF-8 with a byte-order mark to outputPath
// (or, when that is empty or cannot be written, to the settings' DetailTempFile). The template's text is
// left in holder and then replaced by the rendered text, which is returned. The statistics are computed
// afresh for each render.
QString RenderDetailTemplate(const TemplateContext& ctx, QString& holder, const QString& templatePath,
                             const QString& outputPath, bool convertLineBreaks, bool resizeBooklet);

// One piece of the template in holder for the paged HTML export: 0 the header (the statistics are computed
// afresh), 1 the body for the film in the record (the caller loads it first), 2 the footer with the first
// LISTA replaced by navigationText; any other number gives an empty text.
QString RenderDetailPart(const TemplateContext& ctx, const QString& holder, int part, bool resizeBooklet,
                         const QString& navigationText);

// The header (0) or the body (1) of the template in holder run through the list tags for the film of this
// id; the caller keeps only what is appended to uploadList.
QString RenderListTemplate(const TemplateContext& ctx, const QString& holder, int part, const QString& filmId,
                           QStringList& uploadList);
