// The version-6 conversion's films, with their pictures (booklet, cover, print and gallery, copied from the
// old catalogue's folders under free names), bonus items and prizes.
#include "import/Version6ConversionInternal.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "import/Version6BookletSource.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

namespace Version6 {

namespace {

// The extension of a file name with its dot, from the last dot on; empty without one.
QString Extension(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

// Copies an old picture into the folder under a free name; the name, or empty when the copy failed.
QString CopyPicture(const QString& oldPath, const QString& folder, const QString& owner, const QString& ext) {
    QDir().mkpath(folder);
    const QString name = FreePictureName(folder, owner, ext);
    return QFile::copy(oldPath, folder + name) ? name : QString();
}

// A copied picture stays only when its row was written; tells whether it stays.
bool KeepPicture(const QString& path, bool rowWritten) {
    if (!rowWritten) QFile::remove(path);
    return rowWritten;
}

// The rows of a code list, which give an added row its position.
int Count(Connection& conn, const QString& table) {
    return DataAccess::LookupId(conn, QStringLiteral("select count(*) as id from ") + table).toInt();
}

} // namespace

QString OldPictureBase(const QString& fileName) {
    const int at = fileName.indexOf(QLatin1String(".kvl6"));
    return at < 0 ? fileName : fileName.left(at);
}

QString FreePictureName(const QString& folder, const QString& owner, const QString& extension) {
    const QString padded = owner.rightJustified(6, QLatin1Char('0'));
    for (int n = 1;; ++n) {
        const QString name = padded + QLatin1Char('_') + QString::number(n) + extension;
        if (!QFileInfo::exists(folder + name)) return name;
    }
}

QString SafeOldFileName(const QString& name) {
    const QString last = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    return last == QLatin1String(".") || last == QLatin1String("..") ? QString() : last;
}

void Conversion::Films() {
    Progress(QStringLiteral("Převádím tabulku film"), 35);
    for (auto [table, films] : {std::pair{"galerie", &withGallery_}, std::pair{"bonus", &withBonus_},
                                std::pair{"ceny", &withPrizes_}}) {
        films->clear();
        OldRows owners;
        if (old_.Select(QStringLiteral("select distinct film_id from ") + QLatin1String(table), &owners))
            while (owners.Next())
                films->insert(owners.Text("film_id").toLongLong());
    }
    OldRows rows = old_.Required(QStringLiteral("select * from film"));
    Begin();
    int k = 0;
    for (int i = 0; rows.Next(); ++i) {
        if (i > 0 && i % 20 == 0) {
            Progress(QString(), 35 + k);
            if (i % 100 == 0) ++k;
        }
        auto text = [&](const char* column) { return rows.Text(column); };
        const QString id = text("id");
        // A film without its medium stops here, before any of its pictures is copied.
        WholeOr(rows, "zaznam_id", 0);

        qint64 number = WholeOr(rows.Optional("vlicislo", QStringLiteral("0")), 1);
        if (number == 0) number = WholeOr(id, 1);
        const QString info = text("info");
        const QString shortInfo =
            info.size() > 255 ? DataAccess::LeftWhole(info, 252) + QStringLiteral("...") : info;
        // A reference cut in half would stay as garbage: the cast is decoded first and cut afterwards.
        const QString cast = DataAccess::LeftWhole(Decoded(text("herci")), 251);
        const QString vinfo = text("vinfo");
        const bool hasFile = rows.Has("file") && rows.Has("file_path");
        const QDate datum = OldDate(text("datum"), env_.today);
        const QDate edited = OldDate(text("datum_editace"), env_.today);

        // The pictures first: the film row then carries the flags of what really came across.
        bool hasBooklet = false, hasCover = false, hasPrint = false;
        FilmPictures(rows, id, &hasBooklet, &hasCover, &hasPrint);

        Values v = Row();
        v.Whole(rows, "id")
            .Fixed("0")
            .Whole(rows, "zaznam_id")
            .Whole(rows, "kvl_id")
            .Whole(rows, "distributor_id")
            .Fixed("0");
        v.Date(datum).Whole(rows, "cislo").Text(Decoded(text("nazev"))).Text(rows, "d_nazev");
        v.Text(Decoded(text("original_nazev"))).Text(rows, "n").Text(rows, "o_n").Whole(rows, "typ_id");
        // Texts that stay as they are go over as the old file holds them.
        if (info.size() > 255)
            v.Whole(rows, "rok").Text(info).Text(shortInfo);
        else
            v.Whole(rows, "rok").Text(rows, "info").Text(rows, "info");
        for (const char* column : {"rezie", "zanr", "titulky", "zvuky", "zeme", "hlavni_role"})
            v.Text(rows, column);
        v.Text(cast).Text(rows.Optional("vlcislo", QString())).Whole(number);
        for (const char* column :
             {"distributor", "producent", "namet", "scenar", "kamera", "hudba", "zvuk", "svinfo"})
            v.Text(rows, column);
        if (vinfo.size() > 251)
            v.Text(rows, "vinfo").Text(DataAccess::LeftWhole(vinfo, 251));
        else
            v.Text(rows, "vinfo").Text(rows, "vinfo");
        v.Whole(rows, "hodnoceni").Whole(rows, "vhodnoceni").Whole(rows, "shlednuto").Date(datum);
        v.Whole(rows, "shlednuto");
        for (const char* column : {"kvalita", "edice_id", "norma_id", "format_id", "status_id"})
            v.Whole(rows, column);
        v.Text(rows.Optional("barcode_excel", QString()));
        v.Whole(rows.Optional("oscar", QStringLiteral("0")));
        v.Whole(rows.Optional("clev", QStringLiteral("0")));
        v.Fixed("0").Fixed("0").Fixed("0").Whole(rows, "delka").Fixed("");
        v.Text(rows, "url").Whole(rows, "pujceno");
        for (const char* column : {"fvidea", "faudia", "vkb", "akb", "framerate", "rozliseni"})
            v.Text(rows, column);
        v.Whole(rows, "velikost").Whole(rows, "stat").Whole(rows, "cstat");
        v.Fixed(hasBooklet ? "1" : "0").Fixed(hasCover ? "1" : "0").Date(edited);
        v.Text(hasFile ? text("file") : QString()).Text(hasFile ? text("file_path") : QString());
        for (const char* column : {"v_check1", "v_check2", "v_check3", "v_cislo1"})
            v.Whole(rows, column);
        v.Decimal(rows, "v_cislo2");
        for (const char* column : {"v_text1", "v_text2", "v_text3", "v_text4"})
            v.Text(rows, column);
        v.Fixed("0").Whole(rows, "poradi");
        Queue(QStringLiteral("film"),
              QStringLiteral(
                  "insert into film (id, magic, medium_id, kvl_id, distributor_id, cernobily, datum, "
                  "cislo, nazev, d_nazev, original_nazev, n, o_n, typ_id, rok, info, info_text, rezie, "
                  "zanr, titulky, zvuky, zeme, hlavni_role, herci, vlcislo, vlicislo, distributor, "
                  "producent, namet, scenar, kamera, hudba, zvuk, svinfo, vinfo, vinfo_text, "
                  "hodnoceni, vhodnoceni, shlednuto, shlednuto_datum, shlednuto_krat, kvalita, "
                  "edice_id, norma_id, format_id, status_id, barcode_excel, oscar, clev, vlcena1, "
                  "vlcena2, vlcena3, delka, trailer, url, pujceno, fvidea, faudia, vkb, akb, "
                  "framerate, rozliseni, velikost, stat, cstat, jebooklet, jeobal, datum_editace, "
                  "file, file_path, v_check1, v_check2, v_check3, v_cislo1, v_cislo2, v_text1, "
                  "v_text2, v_text3, v_text4, pristupnost, poradi) values "),
              v);
        // The menu belongs to the medium now; the film read last decides it, and whether it has a print.
        QueueUpdate(QStringLiteral("medium"),
                    QStringLiteral("update medium set menu_id=?, jepotisk=? where id=?"),
                    QStringLiteral("update medium set menu_id=v.column1, jepotisk=v.column2 from (values "),
                    QStringLiteral(") as v where medium.id=v.column3"),
                    Row().Whole(rows, "menu_id").Fixed(hasPrint ? "1" : "0").Whole(rows, "zaznam_id"));
        FilmExtras(id);
    }
    Commit();
}

void Conversion::FilmPictures(const OldRows& film, const QString& id, bool* hasBooklet, bool* hasCover,
                              bool* hasPrint) {
    const qint64 filmId = WholeOr(id, 0);
    const QString owner = QString::number(filmId);

    // Every film gets its booklet row, with a picture only when the old file gives one.
    // A booklet that cannot be read costs only itself, never the film's other pictures.
    QByteArray booklet;
    try {
        if (env_.booklets) booklet = env_.booklets->Get(filmId);
    } catch (const std::exception&) {
        booklet.clear();
    }
    const QString bookletRow = QStringLiteral("insert into booklet (film_id) values ");
    if (booklet.isEmpty())
        Queue(QStringLiteral("booklet"), bookletRow, Row().Whole(film, "id"));
    else if (Write(QStringLiteral("booklet"), bookletRow, Row().Whole(film, "id")))
        *hasBooklet = conn_.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                         QStringLiteral("film_id=") + owner, booklet);

    // Cover and print are files beside the old catalogue, named by the old film. A row is written only for a
    // file that was copied, so no row points at a missing file.
    const QString cover =
        WholeOr(film.Text("jeobal"), 0) == 1
            ? env_.oldPictureBase + QStringLiteral("_obal/") + owner + QStringLiteral(".jpg")
            : QString();
    if (!cover.isEmpty() && QFileInfo::exists(cover)) {
        const QString name =
            CopyPicture(cover, env_.pictureBase + QStringLiteral("_obal/"), owner, QStringLiteral(".jpg"));
        if (!name.isEmpty()) outcome_.copiedPictures << env_.pictureBase + QStringLiteral("_obal/") + name;
        if (!name.isEmpty())
            *hasCover =
                KeepPicture(env_.pictureBase + QStringLiteral("_obal/") + name,
                            Write(QStringLiteral("obaly"),
                                  QStringLiteral("insert into obaly (default_film,kolekce_id,medium_id,"
                                                 "film_id, file) values "),
                                  Row().Fixed("1").Fixed("0").Fixed("0").Whole(id).Text(name)));
    }
    const QString mediumOwner = QString::number(WholeOr(film.Text("zaznam_id"), 0));
    const QString print =
        WholeOr(film.Text("jepotisk"), 0) == 1
            ? env_.oldPictureBase + QStringLiteral("_potisk/") + owner + QStringLiteral(".jpg")
            : QString();
    if (!print.isEmpty() && QFileInfo::exists(print)) {
        const QString name = CopyPicture(print, env_.pictureBase + QStringLiteral("_potisk/"), mediumOwner,
                                         QStringLiteral(".jpg"));
        if (!name.isEmpty()) outcome_.copiedPictures << env_.pictureBase + QStringLiteral("_potisk/") + name;
        if (!name.isEmpty())
            *hasPrint = KeepPicture(
                env_.pictureBase + QStringLiteral("_potisk/") + name,
                Write(QStringLiteral("potisky"),
                      QStringLiteral(
                          "insert into potisky (default_medium,default_kolekce,kolekce_id,medium_id, "
                          "file) values "),
                      Row().Fixed("1").Fixed("0").Fixed("0").Whole(mediumOwner).Text(name)));
    }
}

void Conversion::FilmExtras(const QString& id) {
    const qint64 filmId = WholeOr(id, 0);
    if (!withGallery_.contains(filmId) && !withBonus_.contains(filmId) && !withPrizes_.contains(filmId))
        return;
    const QString owner = QString::number(filmId);
    const QVariantList key{id};
    OldRows rows;
    if (withGallery_.contains(filmId) &&
        old_.Select(QStringLiteral("select * from galerie where film_id=?"), &rows, key)) {
        while (rows.Next()) {
            const QString fileName = SafeOldFileName(rows.Text("nazev"));
            const QString oldPath = env_.oldPictureBase + QStringLiteral("_galerie/") + fileName;
            if (fileName.isEmpty() || !QFileInfo(oldPath).isFile()) continue;
            const QString name = CopyPicture(oldPath, env_.pictureBase + QStringLiteral("_galerie/"), owner,
                                             Extension(fileName));
            if (!name.isEmpty())
                outcome_.copiedPictures << env_.pictureBase + QStringLiteral("_galerie/") + name;
            if (!name.isEmpty())
                KeepPicture(env_.pictureBase + QStringLiteral("_galerie/") + name,
                            Write(QStringLiteral("galerie"),
                                  QStringLiteral("insert into galerie (film_id, file) values "),
                                  Row().Whole(id).Text(name)));
        }
    }
    if (withBonus_.contains(filmId) &&
        old_.Select(QStringLiteral("select * from bonus where film_id=?"), &rows, key)) {
        while (rows.Next()) {
            auto text = [&](const char* column) { return rows.Text(column); };
            const QString info = text("info");
            Values v = Row();
            v.Whole(rows, "cislo")
                .Text(rows, "nazev")
                .Whole(rows, "cz_zvuk")
                .Whole(rows, "cz_tit")
                .Text(info);
            v.Text(DataAccess::LeftWhole(info, 251)).Whole(rows, "delka").Whole(rows, "shlednuto");
            v.Whole(rows, "vhodnoceni").Whole(rows, "zanr_id").Whole(id);
            Write(
                QStringLiteral("bonus"),
                QStringLiteral("insert into bonus (cislo,nazev,cz_zvuk,cz_tit,info,info_text,delka,shlednuto,"
                               "vhodnoceni,zanr_id,film_id) values "),
                v);
        }
    }
    if (withPrizes_.contains(filmId) &&
        old_.Select(QStringLiteral("select * from ceny where film_id=?"), &rows, key)) {
        while (rows.Next()) {
            auto text = [&](const char* column) { return rows.Text(column); };
            if (categories_ < 0) categories_ = Count(conn_, QStringLiteral("c_kategorie"));
            bool added = false;
            const QString category = CodeListRows::FindOrAddCodeListItem(
                conn_, categories_, QStringLiteral("c_kategorie"), text("nazev"), false, false, &added);
            if (added) ++categories_;
            if (competitions_ < 0) competitions_ = Count(conn_, QStringLiteral("c_soutez"));
            const QString competition = CodeListRows::FindOrAddCodeListItem(
                conn_, competitions_, QStringLiteral("c_soutez"), text("soutez"), false, false, &added);
            if (added) ++competitions_;
            const QString info = text("info");
            Write(QStringLiteral("ceny"),
                  QStringLiteral(
                      "insert into ceny (kategorie_id,soutez_id, rok,info,info_text, film_id) values "),
                  Row()
                      .Whole(category)
                      .Whole(competition)
                      .Whole(rows, "rok")
                      .Text(info)
                      .Text(DataAccess::LeftWhole(info, 251))
                      .Whole(id));
        }
    }
}

} // namespace Version6
