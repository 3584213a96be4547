#include "film/MiniDetail.h"

#include "pictures/DetailRules.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace MiniDetail {

std::array<int, FlagCount> FlagPositions(const QString& vlajecky) {
    std::array<int, FlagCount> left;
    left.fill(-1);
    if (vlajecky.size() < FlagCount) return left;
    int shown = 0;
    for (int k = 0; k < FlagCount; ++k)
        if (vlajecky.at(k) == QLatin1Char('1')) left[size_t(k)] = FirstFlagLeft + FlagWidth * shown++;
    return left;
}

QSize PictureSize(const QSize& picture, const QSize& area) {
    if (picture.isEmpty()) return QSize();
    if (picture.width() < area.width() && picture.height() < area.height()) return picture;
    return picture.scaled(area, Qt::KeepAspectRatio);
}

bool ShowsServiceLinks(const QString& onlineId) {
    return DetailRules::OnlineLinksEnabled(onlineId);
}

FilmValues ReadFilm(Connection& conn, qint64 filmId) {
    FilmValues v;
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select kvl_id,nazev,original_nazev,delka,rok,info,zanr,titulky,"
                                             "zvuky,rezie,vlajecky from film where id=%1")
                                  .arg(filmId),
                              &ok);
    if (!ok || !q.next()) return v;
    auto text = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    v.found = true;
    v.onlineId = text(0);
    v.nazev = text(1);
    v.originalNazev = text(2);
    v.delka = text(3);
    v.rok = text(4);
    v.info = text(5);
    v.zanr = text(6);
    v.titulky = text(7);
    v.zvuky = text(8);
    v.rezie = text(9);
    v.vlajecky = text(10);
    return v;
}

QByteArray ReadBooklet(Connection& conn, qint64 filmId) {
    return conn.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                            QStringLiteral("film_id=%1").arg(filmId));
}

QImage DecodeBooklet(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QImage();
    QImage image;
    if (!image.loadFromData(bytes, "JPEG")) return QImage();
    return image;
}

} // namespace MiniDetail
