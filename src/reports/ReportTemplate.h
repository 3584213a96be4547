#pragma once
// A report template (".fr3"): its XML envelope with the report options the report window lists (name,
// author, description, version, last change, picture) and the part of the template XML this program prints:
// pages with bands, and text, picture, line and frame objects on them, fed by queries.
// docs/report-templates.md describes the part that is read; whatever else a template holds is named in
// Unsupported, never dropped silently.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace ReportModel {

// Positions and sizes of bands and objects are in the template's units: pixels of 96 per inch.
constexpr double UnitsPerMm = 96.0 / 25.4;

enum class BandKind {
    ReportTitle,
    PageHeader,
    Header, // above the rows of its data band
    GroupHeader,
    MasterData,
    GroupFooter,
    Footer, // below the rows of its data band
    ReportSummary,
    PageFooter,
};

enum class ObjectKind { Text, Picture, Line, Shape };

struct Frame {
    bool Left = false, Top = false, Right = false, Bottom = false;
    double Width = 1;
    QColor Color = Qt::black;
    bool Any() const { return Left || Top || Right || Bottom; }
};

struct Object {
    ObjectKind Kind = ObjectKind::Text;
    QString Name;
    double Left = 0, Top = 0, Width = 0, Height = 0; // within the band
    // Text objects
    QString Text;
    QFont Font;
    QColor FontColor = Qt::black;
    QColor Fill; // invalid: transparent
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = true;
    bool Stretch = false; // grows with its text (the band grows with it)
    QString FormatKind;   // "numeric" or "date"; empty: the value as it is
    QString FormatText;   // "%2.2f", "%2.2n", "dd.mm.yyyy" ...
    Frame Border;
    // Pictures: a file (a path relative to the template's folder or a field value) or a picture field.
    QString FileName;
    QString DataSet, DataField;
    bool KeepAspect = true;
    // Shapes
    bool Ellipse = false;
    // Lines: from (Left, Top) by (Width, Height); a diagonal one when both are set.
};

struct Band {
    BandKind Kind = BandKind::MasterData;
    QString Name;
    double Top = 0, Height = 0;
    QString DataSet;   // MasterData: the query whose rows it prints
    QString Condition; // GroupHeader: the expression whose change starts a group ("Q.\"field\"")
    bool Stretch = false;
    bool PrintOnFirstPage = true; // page header and footer
    QList<Object> Objects;
};

struct Page {
    double PaperWidth = 210, PaperHeight = 297; // mm
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
    bool Landscape = false;
    QList<Band> Bands;
};

struct Query {
    QString Name;
    QString Sql;
    // A list of the database window reproduced: its local filter, whether the filter is on, and its sort.
    QString Filter, Filtered, Sort;
};

struct Template {
    // Report options
    QString Name, Author;
    QStringList Description;
    QString VersionMajor, VersionMinor, VersionRelease, VersionBuild;
    QDateTime LastChange;
    QImage Picture;

    QList<Query> Queries;
    QList<Page> Pages;
    QStringList Unsupported; // "<class> <name>" of every element outside the subset
    QString Folder;          // where the template was read from, for relative picture files
};

// Reads a template file. False with *error when the file cannot be read, is compressed or encrypted, or is
// no template XML.
bool Load(const QString& path, Template* out, QString* error);
bool Parse(const QByteArray& bytes, Template* out, QString* error);

// A report's name as the report window lists it: without the "@" that marks a standard report.
QString ShownName(const QString& reportName);

// The author line of the report window: "Autor: X; " when there is an author, " Verze: a.b.c.d" and
// "; Poslední změna: d.m.yyyy".
QString AuthorLine(const Template& t);

} // namespace ReportModel
