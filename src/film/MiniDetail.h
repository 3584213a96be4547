#pragma once
// What the mini film detail shows: the film's stored values, where its flag icons stand, whether the
// service links show, and its booklet picture at the size it is drawn.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>

class Connection;

namespace MiniDetail {

constexpr int FlagCount = 8;
constexpr int FirstFlagLeft = 292;
constexpr int FlagWidth = 20;

// The left position of each flag's icon, -1 for a hidden icon. The icons of set flags ("1") stand side by
// side from FirstFlagLeft in flag order; a flag text shorter than eight characters shows none.
std::array<int, FlagCount> FlagPositions(const QString& vlajecky);

// The size at which a picture is drawn in an area: its own size when it is smaller than the area in both
// width and height, else scaled down keeping its proportions to fit.
QSize PictureSize(const QSize& picture, const QSize& area);

// The links to the film's pages on the online service show for a film that has an online id: a positive
// number; 0, -1, empty or any other text has no page.
bool ShowsServiceLinks(const QString& onlineId);

struct FilmValues {
    bool found = false;
    QString onlineId, nazev, originalNazev, delka, rok, info, zanr, titulky, zvuky, rezie, vlajecky;
};
// The film's row as it is stored; found is false when the row cannot be read.
FilmValues ReadFilm(Connection& conn, qint64 filmId);

// The bytes of the film's booklet; empty when it has none or it cannot be read.
QByteArray ReadBooklet(Connection& conn, qint64 filmId);
// The booklet decoded; a null image when the bytes are empty or no picture.
QImage DecodeBooklet(const QByteArray& bytes);

} // namespace MiniDetail
