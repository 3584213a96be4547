/*
 * Copies or moves one film with its medium, people, code lists, bonus items, prizes and pictures
 * from one open catalogue to another, and copies contacts one by one. CopyFilm claims the new ids,
 * opens a transaction on the target and lets CopyRows do the writing; any exception there ends in
 * a rollback and the removal of the picture files added so far. Numbers for the new film and
 * medium come from TakeCounters, and a caller copying several films steps them on with Advance. A
 * move is a successful CopyFilm followed by FinishMove, which deletes the source film only when no
 * picture was left behind.
 */
#include "transfer/FilmTransfer.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "film/FilmDelete.h"
#include "film/FilmSave.h"
#include "film/MediumRows.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"
#include "transfer/SourceRows.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace Transfer {

namespace {

using SourceRows::Exec;
using SourceRows::Failure;
using SourceRows::Quoted;
using SourceRows::Text;
using SourceRows::Whole;

// Loads the whole result before returning, so no query on the source stays open while the callers
// run inserts on the target. A failed select becomes an exception, which lets CopyRows call this
// inside a loop header without a check.
QVector<QSqlRecord> Rows(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) throw Failure(conn.LastError());
    QVector<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    return rows;
}

// The target's id for a row of a code list that travels by id: the same id when the target's row of that
// id has the same name, else the target's row of that name, the lowest id of several ("-1" when it has none;
// a bonus kind is added).
// A source id without a row gives "-1".
QString MappedId(Connection& source, Connection& target, const QString& table, const QString& id) {
    // A text that is not a whole number turns into an empty one here and ends as "-1", so only a
    // number is ever put unquoted into the selects below.
    const QString number = SourceRows::WholeOr(id, QString());
    if (number.isEmpty()) return QStringLiteral("-1");
    const QVector<QSqlRecord> named =
        Rows(source, QStringLiteral("select nazev from %1 where id=%2").arg(table, number));
    if (named.isEmpty()) return QStringLiteral("-1");
    const QString name = Text(named.first(), QStringLiteral("nazev"));
    const QVector<QSqlRecord> same =
        Rows(target, QStringLiteral("select nazev from %1 where id=%2").arg(table, number));
    // Example: the source has 5 "Italian". If the target's 5 is also "Italian", the result is "5".
    // If the target's 5 is "French" and its 9 is "italian", this exact comparison fails and the
    // lookup below, which ignores case, gives "9".
    if (!same.isEmpty() && Text(same.first(), QStringLiteral("nazev")) == name) return number;
    // This is the one list that skips the plain lookup, because a bonus item is inserted without a
    // test for "-1" and needs a kind in the target.
    if (table == QLatin1String("c_bonus")) return SourceRows::CodeListId(target, table, name);
    return DataAccess::LookupId(
        target, QStringLiteral("select id from %1 where ").arg(table) +
                    CodeListRows::CaseInsensitiveEquals(target, QStringLiteral("nazev"),
                                                        DataAccess::EscapeSqlText(target, name)) +
                    QStringLiteral(" order by id"));
}

// The target's person of the name, or of the online id when it is above 0; a missing one is added (with
// the profession given, none when empty).
QString TargetPerson(Connection& target, const QSqlRecord& person, const QString& profession) {
    const QString first = DataAccess::EscapeSqlText(target, Text(person, QStringLiteral("jmeno")));
    const QString last = DataAccess::EscapeSqlText(target, Text(person, QStringLiteral("prijmeni")));
    const QString online = SourceRows::WholeOr(Text(person, QStringLiteral("kvl_id")), QStringLiteral("0"));
    // The kvl_id>0 part keeps people without an online id apart: they carry 0, and comparing on
    // kvl_id alone would match a nameless stranger who has 0 too. The three values go in with one
    // arg call, so a name that contains "%3" is not taken for a placeholder.
    const QString lookup = QStringLiteral("select id from lide where (jmeno='%1' and prijmeni='%2') or "
                                          "(kvl_id=%3 and kvl_id>0) order by id")
                               .arg(first, last, online);
    // With several matches the lowest id wins. The row found is used as it stands: neither its
    // name nor its online id nor its profession is changed to the source's.
    QString id = DataAccess::LookupId(target, lookup);
    if (id != QLatin1String("-1")) return id;
    // The column profese is left out of the statement when no profession is given, since an empty
    // value between the commas would not be valid SQL.
    Exec(target,
         profession.isEmpty()
             ? QStringLiteral("INSERT INTO lide (jmeno,prijmeni,kvl_id) VALUES ('%1','%2',%3)")
                   .arg(first, last, online)
             : QStringLiteral("INSERT INTO lide (jmeno,prijmeni,profese,kvl_id) VALUES ('%1','%2',%3,%4)")
                   .arg(first, last, profession, online));
    // The same lookup that found nothing before now has to find the new row and gives its id. If
    // it still finds none, the exception undoes the whole film instead of linking it to person -1.
    id = DataAccess::LookupId(target, lookup);
    if (id == QLatin1String("-1")) throw Failure(QStringLiteral("Osoba nebyla přidána."));
    return id;
}

// One kind of picture to copy. ofMedium says whether the copy belongs to the new medium or to the
// new film, and has to agree with the id the select filters on.
struct Picture {
    PictureKind kind;
    const char* sql; // the source's rows; %1 the film id, %2 the medium id
    bool ofMedium;
};

// Film and medium covers share the table obaly and differ only in the column that names the owner.
// The order of the entries is also the order of the percentages in CopyRows, one for each entry.
const Picture Pictures[] = {
    {PictureKind::FilmCover, "select file from obaly where film_id=%1 order by id", false},
    {PictureKind::MediumCover, "select file from obaly where medium_id=%2 order by id", true},
    {PictureKind::MediumPrint, "select file from potisky where medium_id=%2 order by id", true},
    {PictureKind::Gallery, "select file from galerie where film_id=%1 order by id", false},
};

// The new medium and film ids were claimed before the transaction began; the film's claim row is its
// booklet row.
void CopyRows(const Catalogue& source, const Catalogue& target, const TMyAppConfig& config,
              const QDate& today, qint64 filmId, const FilmSave::HeldIds& ids, const Counters& counters,
              const std::function<void(int)>& progress, FilmCopy* out, QStringList* addedFiles) {
    // Everything below runs inside the transaction opened by CopyFilm and reports trouble by
    // throwing, so no step has to undo the ones before it. The progress function is called in here
    // as well: a standard exception thrown from it abandons the copy like a failed statement.
    Connection& src = *source.conn;
    Connection& dst = *target.conn;
    auto step = [&](int percent) {
        // Calling an empty std::function would throw, so a caller that wants no progress may pass
        // none.
        if (progress) progress(percent);
    };
    QString error;
    QSqlRecord filmRow, mediumRow;
    if (!SourceRows::ReadFilm(src, filmId, &filmRow, &error)) throw Failure(error);
    // Handed back to the caller because FinishMove needs the source medium's id to delete the film
    // later, when the film row is no longer at hand.
    out->sourceMediumId = Text(filmRow, QStringLiteral("medium_id")).toLongLong();
    if (!SourceRows::ReadMedium(src, out->sourceMediumId, &mediumRow, &error)) throw Failure(error);
    const QString fid = QString::number(filmId);
    const QString mid = QString::number(out->sourceMediumId);

    // The assignments after the two calls must stay last: they replace whatever the defaults or
    // the source row put there with the claimed id and the target's own numbers. The new medium
    // carries this one film, so it takes the film's name and a film count of 1, even if the source
    // medium held several.
    Import::TImportMedium medium;
    Import::SetMediumRecordDefaults(dst, config, today, medium);
    Import::MediumRecordFromCurrent(dst, mediumRow, today, medium);
    medium.id = QString::number(ids.Media().at(0));
    medium.cislo = QString::number(counters.mediumNumber);
    medium.vlicislo = QString::number(counters.mediumTypeNumber);
    medium.nazev = Text(filmRow, QStringLiteral("nazev"));
    medium.filmu = QStringLiteral("1");
    step(10);

    // Same order as for the medium: defaults, then the source row, then the fields that must be
    // the target's own. medium_id points at the new medium, not at the one in the source row.
    Import::TImportFilm film;
    Import::SetFilmRecordDefaults(dst, config, today, film);
    Import::FilmRecordFromCurrent(dst, filmRow, film);
    film.id = QString::number(ids.Films().at(0));
    film.medium_id = medium.id;
    film.cislo = QString::number(counters.filmNumber);
    film.vlicislo = QString::number(counters.filmTypeNumber);
    step(20);
    // The chain stops at the first statement that fails, so LastError belongs to that one. The
    // medium's claim is dropped only once its real row is in, and the film follows because it
    // refers to the medium.
    if (!Import::InsertMediumRecord(dst, medium) || !dst.Exec(MediumRules::DropMediumClaimSql(medium.id)) ||
        !Import::InsertFilmRecord(dst, film))
        throw Failure(dst.LastError());
    const QString nf = film.id;
    const QString nm = medium.id;

    // The booklet row is there for every film; the picture only when the source has one.
    bool ok = false;
    // An empty result alone does not tell a film without a booklet picture from a failed read; ok
    // does. Only the failed read stops the copy.
    const QByteArray booklet = src.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                               QStringLiteral("film_id=") + fid, &ok);
    if (!ok) throw Failure(src.LastError());
    // No insert is needed before this: the row with the new film_id is already there from the
    // claim.
    if (!booklet.isEmpty() && !dst.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                QStringLiteral("film_id=") + nf, booklet))
        throw Failure(dst.LastError());

    // Countries, subtitles and audio tracks: a language the target does not know is not linked.
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral("select zeme_id from f_zeme where film_id=%1 order by id").arg(fid))) {
        const QString id = MappedId(src, dst, QStringLiteral("c_zeme"), Text(r, QStringLiteral("zeme_id")));
        if (id != QLatin1String("-1"))
            Exec(dst, QStringLiteral("insert into f_zeme (zeme_id,film_id) values (%1,%2)").arg(id, nf));
    }
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral("select tit_id from f_tit where film_id=%1 order by id").arg(fid))) {
        // Subtitle languages, and the audio languages below, are looked up in c_zeme, the same
        // list as the countries.
        const QString id = MappedId(src, dst, QStringLiteral("c_zeme"), Text(r, QStringLiteral("tit_id")));
        if (id != QLatin1String("-1"))
            Exec(dst, QStringLiteral("insert into f_tit (tit_id,film_id) values (%1,%2)").arg(id, nf));
    }
    for (const QSqlRecord& r :
         Rows(src,
              QStringLiteral("select zvuk_id,kanal_id from f_zvuk where film_id=%1 order by id").arg(fid))) {
        const QString language =
            MappedId(src, dst, QStringLiteral("c_zeme"), Text(r, QStringLiteral("zvuk_id")));
        const QString channel =
            MappedId(src, dst, QStringLiteral("c_kanal"), Text(r, QStringLiteral("kanal_id")));
        // A track needs both halves. If the language maps to 4 but the channel gives "-1", the
        // track is left out rather than linked with half of its data.
        if (language != QLatin1String("-1") && channel != QLatin1String("-1"))
            Exec(dst, QStringLiteral("insert into f_zvuk (zvuk_id,kanal_id,film_id) values (%1,%2,%3)")
                          .arg(language, channel, nf));
    }
    // Genres go over by name, without comparing ids first. The join means that a link whose genre
    // row is gone from the source yields nothing and is passed over.
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral("select c.nazev as nazev from f_zanr as f,c_zanr as c where "
                                  "f.film_id=%1 and f.zanr_id=c.id order by f.id")
                       .arg(fid)))
        Exec(dst, QStringLiteral("INSERT INTO f_zanr (film_id,zanr_id) VALUES (%1,%2)")
                      .arg(nf, SourceRows::CodeListId(dst, QStringLiteral("c_zanr"),
                                                      Text(r, QStringLiteral("nazev")))));
    step(30);

    // Crew keep the profession of their link in the source film, whatever the target's person row says.
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral("select f.profese as profese,c.jmeno as jmeno,c.prijmeni as "
                                  "prijmeni,c.kvl_id as kvl_id from f_lide as f,lide as c where "
                                  "f.film_id=%1 and f.lide_id=c.id order by f.id")
                       .arg(fid))) {
        // The one value serves twice: it is stored in the film's link, and TargetPerson gives it
        // to the person's row if that row has to be added.
        const QString profession = Whole(dst, Text(r, QStringLiteral("profese")));
        Exec(dst, QStringLiteral("INSERT INTO f_lide (film_id,lide_id,profese) VALUES (%1,%2,%3)")
                      .arg(nf, TargetPerson(dst, r, profession), profession));
    }
    step(40);
    // Actors are passed without a profession, so a person first met here is added with none. Crew
    // come first, so someone who both directed and acted is added with the crew profession and
    // merely found again here.
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral("select f.role as role,f.hlavni as hlavni,c.jmeno as jmeno,"
                                  "c.prijmeni as prijmeni,c.kvl_id as kvl_id from f_herci as "
                                  "f,lide as c where f.film_id=%1 and f.lide_id=c.id order by f.id")
                       .arg(fid)))
        Exec(dst, QStringLiteral("INSERT INTO f_herci (film_id,lide_id,role,hlavni) VALUES (%1,%2,%3,%4)")
                      .arg(nf, TargetPerson(dst, r, QString()), Quoted(dst, Text(r, QStringLiteral("role"))),
                           Whole(dst, Text(r, QStringLiteral("hlavni")))));
    step(50);

    // The values are joined in exactly the order of the column list, so a column added to one must
    // be added at the same place in the other. Joining, instead of filling placeholders, also
    // leaves a "%1" inside a title or note untouched. info keeps the full text while info_text
    // gets the part cut by LeftWhole with 251.
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral("select bonus.* from bonus,c_bonus where bonus.zanr_id=c_bonus.id "
                                  "and film_id=%1 order by bonus.id")
                       .arg(fid))) {
        auto t = [&](const char* column) { return Text(r, QLatin1String(column)); };
        const QString info = t("info");
        Exec(dst,
             QStringLiteral("insert into bonus (cislo,nazev,cz_zvuk,cz_tit,info,info_text,delka,shlednuto,"
                            "vhodnoceni,zanr_id,film_id) values (") +
                 QStringList{Whole(dst, t("cislo")), Quoted(dst, t("nazev")), Whole(dst, t("cz_zvuk")),
                             Whole(dst, t("cz_tit")), Quoted(dst, info),
                             Quoted(dst, DataAccess::LeftWhole(info, 251)), Whole(dst, t("delka")),
                             Whole(dst, t("shlednuto")), Whole(dst, t("vhodnoceni")),
                             MappedId(src, dst, QStringLiteral("c_bonus"), t("zanr_id")), nf}
                     .join(QLatin1Char(',')) +
                 QLatin1Char(')'));
    }
    // A prize is read only when both its competition and its category still have a row in the
    // source. Both are carried over by name and get the target's ids through CodeListId.
    for (const QSqlRecord& r :
         Rows(src, QStringLiteral(
                       "select ceny.rok as rok, c_soutez.nazev as soutez,c_kategorie.nazev as kategorie,"
                       "ceny.info as info from ceny,c_soutez,c_kategorie where c_soutez.id=ceny.soutez_id "
                       "and c_kategorie.id=ceny.kategorie_id and film_id=%1 order by ceny.id")
                       .arg(fid))) {
        const QString info = Text(r, QStringLiteral("info"));
        Exec(dst,
             QStringLiteral("insert into ceny (kategorie_id,soutez_id,rok,info,info_text,film_id) values (") +
                 QStringList{SourceRows::CodeListId(dst, QStringLiteral("c_kategorie"),
                                                    Text(r, QStringLiteral("kategorie"))),
                             SourceRows::CodeListId(dst, QStringLiteral("c_soutez"),
                                                    Text(r, QStringLiteral("soutez"))),
                             Whole(dst, Text(r, QStringLiteral("rok"))), Quoted(dst, info),
                             Quoted(dst, DataAccess::LeftWhole(info, 251)), nf}
                     .join(QLatin1Char(',')) +
                 QLatin1Char(')'));
    }
    step(60);

    // Pictures are copied under fresh names of the new owners: the source's names belong to the source's
    // ids and may name another owner's file in the target. A picture that cannot be copied is reported and
    // does not stop the film.
    PictureStore from(src, source.pictureBase);
    // The two stores work on different connections and base folders: from only resolves paths, to
    // copies the file and takes the new owner's id.
    PictureStore to(dst, target.pictureBase);
    const int after[] = {70, 75, 80, 100};
    int stage = 0;
    for (const Picture& p : Pictures) {
        // Each select holds only one of the two markers, and arg would fill the lowest marker
        // present with its first value, putting the film id into "medium_id=%2". Replacing by
        // marker avoids that: for film 12 on medium 7 the second select ends up with medium_id=7.
        const QString sql =
            QString::fromLatin1(p.sql).replace(QLatin1String("%1"), fid).replace(QLatin1String("%2"), mid);
        for (const QSqlRecord& r : Rows(src, sql)) {
            const QString file = Text(r, QStringLiteral("file"));
            const QString path = from.PathOf(p.kind, file);
            if (path.isEmpty() || !QFileInfo(path).isFile()) {
                // Only a warning: there is no file in the source that a move could lose, so the
                // name is not put among picturesLeftBehind and FinishMove may still delete the
                // film.
                out->pictureWarnings << file + QStringLiteral(": soubor nenalezen");
                continue;
            }
            const PictureStore::Added added =
                to.AddFile(p.kind, p.ofMedium ? nm : nf,
                           p.kind == PictureKind::MediumCover ? QStringLiteral("m") : QString(), path);
            // The full path is noted because a rollback takes back database rows but not files;
            // CopyFilm removes the listed files when a later step fails.
            if (added.ok) {
                *addedFiles << to.PathOf(p.kind, added.file);
            } else {
                // Here the file exists in the source but did not reach the target, so besides the
                // warning it goes into picturesLeftBehind, which makes FinishMove keep the source
                // film.
                out->pictureWarnings << file + QStringLiteral(": ") + added.error;
                out->picturesLeftBehind << file;
            }
        }
        // The percentage is reported once for each kind of picture, even when it has no rows. A
        // fifth entry in Pictures needs a fifth number in after, or this reads past its end.
        step(after[stage++]);
    }
    out->filmId = ids.Films().at(0);
    out->mediumId = ids.Media().at(0);
}

} // namespace

// Steps all four numbers together, since each copied film brings exactly one medium. Numbers 41,
// 7, 30 and 12 become 42, 8, 31 and 13. CopyFilm takes the counters as const, so this is left to
// the caller between two films.
void Counters::Advance() {
    ++mediumNumber;
    ++mediumTypeNumber;
    ++filmNumber;
    ++filmTypeNumber;
}

// Media and films are numbered separately, and each has both a cislo and a vlicislo, so the four
// values usually differ.
Counters TakeCounters(Connection& target) {
    Counters c;
    c.mediumNumber = DataAccess::NextNumber(target, QStringLiteral("medium"), QStringLiteral("cislo"), {});
    c.mediumTypeNumber =
        DataAccess::NextNumber(target, QStringLiteral("medium"), QStringLiteral("vlicislo"), {});
    c.filmNumber = DataAccess::NextNumber(target, QStringLiteral("film"), QStringLiteral("cislo"), {});
    c.filmTypeNumber = DataAccess::NextNumber(target, QStringLiteral("film"), QStringLiteral("vlicislo"), {});
    return c;
}

// Like is compared with like: the name with nazev, the original name with original_nazev, and one
// match is enough. An empty original name is left out of the condition, because it would match
// every film stored with an empty one. A select that fails gives false, the same as no match.
bool IsDuplicate(Connection& target, const QString& name, const QString& originalName) {
    QString sql = QStringLiteral("select id from film where nazev = '") +
                  DataAccess::EscapeSqlText(target, name) + QStringLiteral("' ");
    if (!originalName.isEmpty())
        sql += QStringLiteral(" OR original_nazev = '") + DataAccess::EscapeSqlText(target, originalName) +
               QStringLiteral("' ");
    bool ok = false;
    QSqlQuery q = target.Select(sql, &ok);
    return ok && q.next();
}

FilmCopy CopyFilm(const Catalogue& source, const Catalogue& target, const TMyAppConfig& config,
                  const QDate& today, qint64 filmId, const Counters& counters,
                  const std::function<void(int)>& progress) {
    FilmCopy out;
    Connection& dst = *target.conn;
    QStringList addedFiles;
    FilmSave::HeldIds ids(dst);
    // The transaction is not begun when the claim fails. The claim writes its own error text; a
    // failed Begin leaves it empty, and the text is then taken from the connection.
    if (!ids.Claim(1, 1, &out.error) || !dst.Begin()) {
        if (out.error.isEmpty()) out.error = dst.LastError();
        return out;
    }
    try {
        CopyRows(source, target, config, today, filmId, ids, counters, progress, &out, &addedFiles);
        // A failed commit is thrown as well, so it takes the same way out as a failed insert,
        // including the removal of the files.
        if (!dst.Commit()) throw Failure(dst.LastError());
    } catch (const std::exception& e) {
        // The test covers the case that the transaction has already ended when the exception
        // arrives.
        if (dst.InTransaction()) dst.Rollback();
        for (const QString& file : addedFiles)
            QFile::remove(file);
        // CopyRows may have filled in ids and picture warnings before it failed. They describe a
        // film that no longer exists in the target, so the caller gets a fresh result with only
        // the error.
        out = FilmCopy{};
        out.error = QString::fromStdString(e.what());
        return out;
    }
    // Only a film that can be read back counts as copied (a move deletes the source film after this).
    if (DataAccess::LookupId(dst, QStringLiteral("select id from film where id=") +
                                      QString::number(out.filmId)) != QString::number(out.filmId)) {
        out.ok = false;
        out.error = QStringLiteral("Nový film nebyl v cílové databázi nalezen.");
        return out;
    }
    out.ok = true;
    return out;
}

// A lent film is an answer of its own and leaves error untouched, so that a caller can count such
// films for FilmsMessage. Every other result that is not a deletion sets the text and counts as
// failed.
SourceDelete DeleteCopiedFilm(const Catalogue& source, qint64 filmId, qint64 mediumId, QString* error) {
    const FilmDelete::Outcome outcome =
        FilmDelete::DeleteFilms(*source.conn, {{QString::number(filmId), QString::number(mediumId)}}, false,
                                false, source.pictureBase);
    switch (outcome.result) {
    case FilmDelete::Outcome::Deleted:
        return SourceDelete::Deleted;
    case FilmDelete::Outcome::Lent:
        return SourceDelete::Lent;
    default:
        if (error) *error = FilmDelete::OutcomeMessage(outcome);
        return SourceDelete::Failed;
    }
}

// To be called only after CopyFilm returned ok. This function does not test copy.ok, and a failed
// copy has an empty picturesLeftBehind, so the check below would not hold back the deletion.
SourceDelete FinishMove(const Catalogue& source, qint64 filmId, const FilmCopy& copy, QString* error) {
    if (!copy.picturesLeftBehind.isEmpty()) {
        if (error)
            *error = QStringLiteral("film zůstal ve zdrojové databázi, nepřenesené obrázky: ") +
                     copy.picturesLeftBehind.join(QStringLiteral(", "));
        return SourceDelete::PicturesLeftBehind;
    }
    return DeleteCopiedFilm(source, filmId, copy.sourceMediumId, error);
}

// m counts the films that stayed in the source because they are lent and plays no part in the text
// for a copy. The middle piece brings its own blanks: with n 3 and m 0 the text reads "Přesunuto 3
// filmů do databáze ...", with m 1 the bracket stands between "filmů" and "do".
QString FilmsMessage(bool move, int n, int m, const QString& targetCaption) {
    if (!move)
        return QStringLiteral("Překopírováno ") + QString::number(n) + QStringLiteral(" filmů do databáze ") +
               targetCaption;
    return QStringLiteral("Přesunuto ") + QString::number(n) + QStringLiteral(" filmů") +
           (m > 0 ? QStringLiteral(" (nesmazáno ") + QString::number(m) +
                        QStringLiteral(" filmů, jelikož jsou zapůjčeny) ")
                  : QStringLiteral(" ")) +
           QStringLiteral("do databáze ") + targetCaption;
}

// Builds the statement without running it; the connection only serves to escape the texts for its
// database. The values must keep the order of the column list. Both dates become the given day
// instead of the source's, and stat and cstat are always 0.
QString ContactInsertStatement(const Connection& target, const QSqlRecord& contact, const QDate& today) {
    auto q = [&](const char* column) {
        return DataAccess::EscapeSqlText(target, Text(contact, QLatin1String(column)));
    };
    // For the numeric columns: anything that is not a whole number, an empty text included, is
    // written as 0.
    auto n = [&](const char* column) {
        return SourceRows::WholeOr(Text(contact, QLatin1String(column)), QStringLiteral("0"));
    };
    const QString day = DataAccess::DateToSql(today);
    return QStringLiteral(
               "INSERT INTO zakaznik ( jmeno , prijmeni ,n, carovy_kod ,  ulice , obec , psc, telefon , "
               "\t\t\t\t\t\t\t\temail ,icq , stat , cstat , info, datum,datum_editace,ok,novinky, "
               "sleva,nick, "
               "heslo  ) VALUES ( '") +
           q("jmeno") + QStringLiteral("', '") + q("prijmeni") + QStringLiteral("','") + q("n") +
           QStringLiteral("', '") + q("carovy_kod") + QStringLiteral("', '") + q("ulice") +
           QStringLiteral("', '") + q("obec") + QStringLiteral("', '") + q("psc") + QStringLiteral("', '") +
           q("telefon") + QStringLiteral("', '") + q("email") + QStringLiteral("', '") + q("icq") +
           QStringLiteral("', '0', '0', '") + q("info") + QStringLiteral("', '") + day +
           QStringLiteral("', '") + day + QStringLiteral("','") + n("ok") + QStringLiteral("','") +
           n("novinky") + QStringLiteral("','") + n("sleva") + QStringLiteral("', '") + q("nick") +
           QStringLiteral("', '") + q("heslo") + QStringLiteral("')");
}

// Each contact stands alone: no transaction is opened here, and one that fails is listed with its
// reason while the rest go on. The caller therefore has to look at failed even when copied is
// above 0.
ContactCopy CopyContacts(Connection& source, Connection& target, const QStringList& contactIds,
                         const QDate& today) {
    ContactCopy out;
    for (const QString& id : contactIds) {
        const QString number = SourceRows::WholeOr(id, QString());
        bool ok = false;
        QSqlQuery q = source.Select(QStringLiteral("select * from zakaznik where id=") + number, &ok);
        if (number.isEmpty() || !ok || !q.next()) {
            out.failed << id + QStringLiteral(": ") +
                              (ok ? QStringLiteral("kontakt nenalezen") : source.LastError());
            continue;
        }
        const QSqlRecord contact = q.record();
        // From here on the contact's data is known, so a failure is listed under the person's
        // name; before the row was read only the id could be given.
        if (DataAccess::ExecSql(target, ContactInsertStatement(target, contact, today)))
            ++out.copied;
        else
            out.failed << Text(contact, QStringLiteral("jmeno")) + QLatin1Char(' ') +
                              Text(contact, QStringLiteral("prijmeni")) + QStringLiteral(": ") +
                              target.LastError();
    }
    return out;
}

} // namespace Transfer
