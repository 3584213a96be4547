#pragma once
// The rules of the film, medium and collection detail pages that need no widget: which links are on, how
// many stars and which flags show, the region texts, the number conversions of the plain panel, the seen
// texts, the film's file and the addresses of the online service's pages.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace DetailRules {

// The online links of a film are on when its online id is a whole number above 0: only such a film has a
// page on the service (an empty id, "0", "-1" and anything that is no number have none).
bool OnlineLinksEnabled(const QString& onlineId);

// A text as a whole number; def when it is none (empty, or with a decimal part).
int IntOr(const QString& text, int def);
// A text as a number written with the user's decimal separator; 0 when it is none.
double RealOf(const QString& text);

// The number of rating stars shown: the own rating 1 to 5, else none.
int StarCount(const QString& ownRating);

// The left edge of each of the eight flag icons, -1 for a hidden one: with at least eight characters, a "1"
// at place i shows icon i; the shown icons stand from 283 on, 20 apart, in flag order. A shorter text hides
// all eight.
std::array<int, 8> FlagPositions(const QString& flags);

// The region field: the text of the region codes and the hint of their descriptions.
struct RegionText {
    QString text;
    QString hint;
};
// DVD regions 1..6 then Blu-ray regions A, B, C.
using Regions = std::array<bool, 9>;
// The film detail's variant: "Bez omezení" for all six DVD regions, then the set Blu-ray ones as "A " ...
RegionText FilmRegion(const Regions& regions);
// The medium detail's variant: "Bez omezení" alone for all six DVD regions, else codes "1. " ... "C. ".
RegionText MediumRegion(const Regions& regions);

// The seen line of the plain film detail: "ANO", "ANO 3x" or "NE"; the date shows only when the film is
// seen and its count is above 0.
struct SeenLine {
    QString text;
    bool dateVisible = false;
};
SeenLine SeenLabel(const QString& seen, int count);

// The seen button of the detail's tool bar.
struct SeenButton {
    QString caption;
    int imageIndex = 0;
    QString title;
    QStringList lines;
};
// seen: the list's shlednuto as a number; date: its text (empty for no date); count: shlednuto_krat.
SeenButton SeenButtonOf(int seen, const QString& date, const QString& count);

// The film's own file: the folder with a separator when it lacks one, then the file name; empty when there
// is no file name. An empty folder gives the bare name.
QString FilmFilePath(const QString& folder, const QString& file);

// The account the online service's logged-in pages are opened with.
struct ServiceAccount {
    QString base;    // the service's script address without ".php"
    QString email;   // written in lower case
    QString hash;    // the login hash
    QString version; // the protocol version
};
// A logged-in page of the service: base + ".php?akce=3&email=" + e-mail + "&hash=" + hash + "&verze=" +
// version + "&kam=" + page code + "&id=" + id. The values are URL-encoded. Page codes: "2" the film's page,
// "3" its comments, "4" add a comment, "12" its trailer.
QString ServicePageAddress(const ServiceAccount& account, const QString& page, const QString& id);
// The film page of the service's web site ("/film.php?id=" after the site's address).
QString FilmPageAddress(const QString& siteAddress, int onlineId);

} // namespace DetailRules
