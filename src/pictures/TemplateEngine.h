#pragma once
// The HTML templates of the detail pages and the HTML export. A template is HTML with TAVR tags:
//
//   <TAVR NAME="HERCI" ODDELOVAC=", " HLAVNI="ANO">
//
// A tag starts at "<TAVR" (capitals exactly; "<tavr" is plain text) and ends at the first double quote that
// is directly followed by ">". The engine hands the tag's text (from "TAVR" through the closing '">') to an
// evaluator and puts the evaluator's value in its place; everything else is copied unchanged. Three markers
// divide a template into header, body and footer for the paged export:
//   <TAVR NAME="KONEC_HLAVICKY">  the body starts here     <TAVR NAME="KONEC_TELA">  the footer follows
//   <TAVR NAME="LISTA">           the export's page-navigation bar in the footer
#include <QString>
#include <functional>

namespace TemplateEngine {

// The attributes of one tag. Names and values are read from a copy of the tag in capitals (ASCII letters
// only), so a value reaches the tags in capitals too; each is found on its own by its first "NAME=".
struct TagAttributes {
    bool hasName = false;
    QString name;
    QString separator = QStringLiteral(", "); // ODDELOVAC
    QString text = QStringLiteral(", ");      // TEXT
    QString folder;                           // ADRESAR
    bool mainRolesOnly = false;               // HLAVNI="ANO"
    bool withRoles = false;                   // ROLE="ANO"
    bool asLinks = false;                     // KVLODKAZ="ANO"
};

QString UpperAscii(const QString& text);
QString LowerAscii(const QString& text);
TagAttributes ParseAttributes(const QString& tagText);

using Evaluator = std::function<QString(const QString& tagText)>;

// Replaces every tag of the text by its value. A tag that never closes loses only its "<T"; the rest of it
// stays as text.
QString ReplaceTags(const QString& text, const Evaluator& evaluate);

// The pieces of a template for the paged export. The markers are found whatever the letter case.
// Header: the text before KONEC_HLAVICKY (empty without it). Body: from KONEC_HLAVICKY (or the start) to
// KONEC_TELA without the line break just before the marker (a CR LF, else any one character), or to the
// end. Footer: the text after KONEC_TELA without the line break that follows it (likewise; empty without
// the marker).
bool HasHeader(const QString& text);
QString HeaderText(const QString& text);
QString BodyText(const QString& text);
bool HasFooter(const QString& text);
QString FooterText(const QString& text);
// The value the LISTA tag gives a footer, and the first of them replaced by the navigation bar.
QString NavigationMarker();
QString ReplaceNavigationMarker(const QString& renderedFooter, const QString& navigationText);

// A template file as text: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects that encoding; without
// one the text is UTF-8 when it is valid UTF-8, else windows-1250. Every line break becomes CR LF. A file
// that cannot be read gives an empty text and false.
QString ReadTemplateFile(const QString& path, bool* ok = nullptr);
// Writes the text as UTF-8 with a byte-order mark; false when the file could not be written.
bool WriteUtf8WithBom(const QString& path, const QString& text);

// A relative path taken from a template or the database, and where it may lead. Backslashes count as
// folder separators (templates are shared with the Windows program). Accepted: one or more plain name
// components (allowSubfolders) or a single bare name; refused: empty, absolute, a drive, "." or "..",
// control characters. Returns the path with "/" separators, or an empty text when refused.
QString SafeRelativePath(const QString& path, bool allowSubfolders);

} // namespace TemplateEngine
