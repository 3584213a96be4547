/*
 * Copies an old catalogue, read through V5Source, into the open database. Run writes the owner's
 * details, then the contacts in one transaction, then each film in a transaction of its own. For a
 * film, BuildRecords turns the old row into a medium and a film record, Run inserts both,
 * WriteLinks and WriteLoans add the rows that point at their ids, and WritePictures follows after
 * the commit. The contacts have to come first, because loans find their contact by name in the new
 * table. A film with a refused statement is rolled back and counted; a thrown V5Error or DbError
 * ends the run.
 */
#include "import/V5Import.h"
#include "db/CodeListCache.h"
#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "import/V5Source.h"
#include "pictures/PictureStore.h"
#include "platform/DateText.h"
#include "platform/db/Connection.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>

namespace V5Import {

namespace {

using DataAccess::DateToSql;

QString Esc(const Connection& conn, const QString& text) {
    return DataAccess::EscapeSqlText(conn, text);
}

// Adds the quotes and escapes nothing: text of the old file has to pass Esc or Whole before it
// comes here.
QString Quoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A number of the old file as a literal: parsed and written again, so nothing else reaches a statement.
QString Whole(const QString& text, const QString& fallback = QStringLiteral("0")) {
    // " 007 " becomes "7", "12a" becomes the fallback. Callers pass "-1" where an id is expected
    // and "NULL" for a key that must match nothing.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : fallback;
}

// For columns whose failure must not end the import: a V5Error becomes an empty value here, while
// one from a plain row.Text() travels up to Run and stops it.
std::optional<qint64> TryInt(const V5Query& row, const QString& column) {
    try {
        return row.Int(column);
    } catch (const V5Error&) {
        return std::nullopt;
    }
}

QString TryText(const V5Query& row, const QString& column) {
    try {
        return row.Text(column);
    } catch (const V5Error&) {
        return {};
    }
}

// Old dates come as "d.M.yyyy" or as "yyyy-MM-dd".
QDate ParseOldDate(const QString& text, const QDate& fallback) {
    const QString t = text.trimmed();
    // Cutting to ten characters drops a time behind the date: "2009-03-05 18:20:00" is read as 5
    // March 2009. Text that is no date in this form goes uncut to DateText::Parse, and an empty or
    // unreadable one gives the fallback.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = DateText::Parse(t);
    return d.isValid() ? d : fallback;
}

// Treats info as a table of one row: the first old row is read, and the update has no where
// clause. An old file without an info row leaves the owner's details as they are.
void ImportOwner(V5Source& source, Connection& conn, const QDate& today) {
    const auto info = source.Select(QStringLiteral("select * from info"));
    if (info->RowCount() < 1) return;
    const QDate reset = ParseOldDate(info->Text(QStringLiteral("resetdate")), today);
    DataAccess::ExecSql(
        conn, QStringLiteral("update info set reset ='") + DateToSql(reset) + QStringLiteral("', jmeno='") +
                  Esc(conn, info->Text("fname")) + QStringLiteral("', prijmeni='") +
                  Esc(conn, info->Text("lname")) + QStringLiteral("', email='") +
                  Esc(conn, info->Text("email")) + QStringLiteral("', icq='") + Esc(conn, info->Text("icq")) +
                  QStringLiteral("', www='") + Esc(conn, info->Text("www")) + QStringLiteral("'"));
}

// Returns how many contacts were written. A refused insert leaves its contact out and the loop
// goes on, whereas a read that throws takes back the whole transaction. Customers are not compared
// with each other, so two of the same name are inserted as two rows.
int ImportContacts(V5Source& source, Connection& conn, const QDate& today) {
    const auto customers = source.Select(QStringLiteral("select * from customer"));
    int written = 0;
    const bool transaction = conn.Begin();
    try {
        for (; customers->Valid(); customers->Next()) {
            const V5Query& c = *customers;
            const QString lname = c.Text("lname");
            // The values follow the column list of the insert by position: 3 here, 7 from the loop
            // and 9 after it, for 19 columns. A column added to the statement needs its value at
            // the same position.
            QStringList values = {Esc(conn, c.Text("fname")), Esc(conn, lname),
                                  DataAccess::EscapeSqlTextUntrimmed(conn, DataAccess::IndexLetter(lname))};
            for (const char* column : {"ckod", "street", "city", "psc", "op", "tel", "email"})
                values << Esc(conn, c.Text(QLatin1String(column)));
            values << Whole(c.Text("stat")) << Whole(c.Text("cstat")) << DateToSql(today)
                   << QStringLiteral("1") << DateToSql(today) << QString() << QString() << QStringLiteral("0")
                   << QStringLiteral("0");
            if (DataAccess::ExecSql(
                    conn,
                    QStringLiteral("insert into zakaznik (jmeno,prijmeni,n,carovy_kod,ulice,obec,psc,op,"
                                   "telefon,email,stat,cstat,datum,ok,datum_editace,nick,heslo,novinky,"
                                   "sleva) values ('") +
                        values.join(QStringLiteral("','")) + QStringLiteral("')")))
                ++written;
        }
    } catch (...) {
        // A read that fails ends the run; the contacts are left out entirely, and no transaction stays open.
        if (transaction) conn.Rollback();
        throw;
    }
    if (transaction && !conn.Commit()) return 0;
    return written;
}

// The film key of the per-film statements: the old id as a number, or NULL (no rows) when it is none.
QString OldKey(const V5Query& film) {
    return Whole(film.Text("id"), QStringLiteral("NULL"));
}

// The names go on as one text, "A,B" for two rows, which is the form LinkFilmAudio and
// LinkFilmSubtitles are given. No rows give an empty text.
QString JoinedNames(V5Source& source, const QString& sql) {
    QStringList names;
    for (auto q = source.Select(sql); q->Valid(); q->Next())
        names << q->Text("name");
    return names.join(QLatin1Char(','));
}

// A person who could be neither found nor added is a failure, never a link to "-1".
bool InsertPersonLink(Connection& conn, const QString& personId, const QString& filmId,
                      const QString& profession) {
    return personId != QLatin1String("-1") &&
           DataAccess::ExecSql(conn, QStringLiteral("insert into f_lide (lide_id,film_id,profese) VALUES (") +
                                         Quoted(Whole(personId, "-1")) + QLatin1Char(',') + Quoted(filmId) +
                                         QLatin1Char(',') + Quoted(profession) + QLatin1Char(')'));
}

// Countries, genres, languages, directors, cast and the other crew of the film; false at the first
// statement that fails (the connection's LastError() tells why).
bool WriteLinks(V5Source& source, Connection& conn, Import::CodeListCache& lists, const V5Query& old,
                const QString& filmId) {
    const QString key = OldKey(old);
    // A country the catalogue does not know is not linked; its name stays in the film's zeme text.
    QStringList countries;
    CodeListRows::SplitTrimmedList(old.Text("country"), countries, QLatin1Char('/'));
    for (const QString& name : std::as_const(countries)) {
        const QString id = lists.Id(QStringLiteral("c_zeme"), name, true);
        if (id.toLongLong() > 0 &&
            !DataAccess::ExecSql(conn, QStringLiteral("insert into f_zeme (zeme_id,film_id) VALUES (") +
                                           Quoted(id) + QLatin1Char(',') + Quoted(filmId) + QLatin1Char(')')))
            return false;
    }

    for (auto q = source.Select(QStringLiteral("select genre.name from f_genre,genre where "
                                               "f_genre.genre_id=genre.id and f_genre.f_id=") +
                                key + QStringLiteral(" group by name"));
         q->Valid(); q->Next()) {
        // A genre is added when missing, so "-1" means the insert was refused.
        const QString genre = lists.Id(QStringLiteral("c_zanr"), q->Text("name"), false, true);
        if (genre == QLatin1String("-1") ||
            !DataAccess::ExecSql(conn, QStringLiteral("insert into f_zanr (zanr_id,film_id) VALUES (") +
                                           Quoted(Whole(genre, "-1")) + QLatin1Char(',') + Quoted(filmId) +
                                           QLatin1Char(')')))
            return false;
    }
    if (!CodeListRows::LinkFilmAudio(
            conn,
            JoinedNames(source, QStringLiteral("select sound.name, sound.sname from f_sound,sound where "
                                               "f_sound.sound_id=sound.id and f_sound.f_id=") +
                                    key + QStringLiteral(" group by name,sname")),
            filmId) ||
        !CodeListRows::LinkFilmSubtitles(
            conn,
            JoinedNames(source, QStringLiteral("select title.name, title.sname from f_title,title where "
                                               "f_title.title_id=title.id and f_title.f_id=") +
                                    key + QStringLiteral(" group by name,sname")),
            filmId))
        return false;

    for (auto q = source.Select(
             QStringLiteral("select director.name,director.kvlid from director where director.f_id=") + key);
         q->Valid(); q->Next()) {
        // The "-1" passed in stands for a kvlid that is no number; a "-1" that comes back means a
        // person neither found nor added, and that fails the film.
        const QString person =
            CodeListRows::FindOrCreatePerson(conn, q->Text("name"), Whole(q->Text("kvlid"), "-1"), "5");
        if (!InsertPersonLink(conn, person, filmId, QStringLiteral("5"))) return false;
    }
    for (auto q = source.Select(QStringLiteral("select name,kvlid,role,main from actors where f_id=") + key);
         q->Valid(); q->Next()) {
        const QString main = q->Bool("main") ? QStringLiteral("1") : QStringLiteral("0");
        const QString role = Esc(conn, q->Text("role"));
        const QString person =
            CodeListRows::FindOrCreatePerson(conn, q->Text("name"), Whole(q->Text("kvlid"), "-1"), "6");
        if (person == QLatin1String("-1") ||
            !DataAccess::ExecSql(
                conn, QStringLiteral("insert into f_herci (lide_id,film_id,role,hlavni) VALUES (") +
                          Quoted(Whole(person, "-1")) + QLatin1Char(',') + Quoted(filmId) + QLatin1Char(',') +
                          Quoted(role) + QLatin1Char(',') + Quoted(main) + QLatin1Char(')')))
            return false;
    }
    for (auto q = source.Select(QStringLiteral("select name,kvlid,profese from other where f_id=") + key);
         q->Valid(); q->Next()) {
        const QString profession = Whole(q->Text("profese"));
        const QString person = CodeListRows::FindOrCreatePerson(conn, q->Text("name"),
                                                                Whole(q->Text("kvlid"), "-1"), profession);
        if (!InsertPersonLink(conn, person, filmId, profession)) return false;
    }
    return true;
}

// Open loans and reservations of the disc, on the new medium; false at the first statement that fails.
bool WriteLoans(V5Source& source, Connection& conn, const V5Query& old, const QString& mediumId,
                const QDate& today, const QTime& now) {
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    for (auto q = source.Select(QStringLiteral("select citem.*,customer.fname,customer.lname from "
                                               "citem,customer where citem.cid=customer.id and citem.fid=") +
                                OldKey(old));
         q->Valid(); q->Next()) {
        const QString first = Esc(conn, q->Text("fname").trimmed());
        const QString last = Esc(conn, q->Text("lname").trimmed());
        // The old customer id means nothing in the new table, so the contact is looked up by the
        // name ImportContacts wrote. Among several contacts of the same name the query puts the
        // lowest id first.
        const QString contact = DataAccess::LookupId(
            conn, QStringLiteral("select id from zakaznik where jmeno='") + first +
                      QStringLiteral("' and prijmeni='") + last + QStringLiteral("' order by id"));
        // A reservation raises reserve and leaves the pieces alone. A loan takes one off ks: 2
        // becomes 1 and 0 stays 0, so more open loans than pieces do not give a negative count.
        const bool reservation = q->Bool("reserve");
        // The start is the old date, or today when that cannot be read. The end is written as the
        // day after the import, whatever the start was.
        const QDate lent = ParseOldDate(q->Text("date"), today);
        // A loan marks the medium lent and takes one of its pieces, never below none.
        if (!DataAccess::ExecSql(
                conn, reservation ? QStringLiteral("update medium set reserve=reserve+1 where id=") + mediumId
                                  : QStringLiteral("update medium set ks=case when ks>0 then ks-1 "
                                                   "else 0 end, pujceno=1 where id=") +
                                        mediumId) ||
            !DataAccess::ExecSql(
                conn, QStringLiteral("insert into z_item (medium_id,zakaznik_id,datum_konce,cas_konce,"
                                     "datum_pujcky,cas_pujcky,reserve,pujcovne) values ('") +
                          mediumId + QStringLiteral("','") + contact + QStringLiteral("','") +
                          DateToSql(today.addDays(1)) + QStringLiteral("','") + time + QStringLiteral("','") +
                          DateToSql(lent) + QStringLiteral("','") + time + QStringLiteral("','") +
                          (reservation ? "1" : "0") + QStringLiteral("','0')")))
            return false;
    }
    return true;
}

// One old row split in two: film.medium_id holds medium.id. booklet is the converted JPEG, written
// after the film by a separate statement, and empty when there is none.
struct RowRecords {
    Import::TImportMedium medium;
    Import::TImportFilm film;
    QByteArray booklet;
};

// Row steps of the records: the values of the old row, the rules of the counts, ratings and addresses, and
// the nine code lists in their order.
RowRecords BuildRecords(Connection& conn, Import::CodeListCache& lists, const V5Query& old,
                        const Import::TImportMedium& mediumDefaults, const Import::TImportFilm& filmDefaults,
                        const QDate& today) {
    // Starting from copies of the defaults gives fields the old row does not fill their default
    // and keeps values of the previous film out.
    RowRecords r{mediumDefaults, filmDefaults, {}};
    Import::TImportMedium& m = r.medium;
    Import::TImportFilm& f = r.film;
    const QString entry = DateToSql(ParseOldDate(old.Text("idate"), today));
    const QString pieces = QString::number(PieceCount(TryInt(old, "dks")));
    m.id = QString::number(DataAccess::NextMediumId(conn));
    m.datum = m.datum_editace = entry;
    m.cislo = m.vlicislo = old.Text("number");
    m.nazev = old.Text("name");
    m.carovy_kod = old.Text("ckod");
    m.ksmedii = old.Text("ksmedii");
    m.nakupni_cena = old.Text("cena");
    m.pujcovne = old.Text("pcena");
    // Both counts start equal; WriteLoans later takes the lent pieces off ks and leaves dks as it
    // is.
    m.ks = m.dks = pieces;
    m.menu_id = lists.Id(QStringLiteral("c_menu"), old.Text("menu"));
    m.typ_id = lists.Id(QStringLiteral("c_typ"), old.Text("type"));
    m.lokace_id = lists.Id(QStringLiteral("c_lokace"), old.Text("lokace"));
    m.medium_id = lists.Id(QStringLiteral("c_medium"), old.Text("medium"));

    f.id = QString::number(DataAccess::NextFilmId(conn));
    f.medium_id = m.id;
    f.norma_id = lists.Id(QStringLiteral("c_norma"), old.Text("nobrazu"));
    f.format_id = lists.Id(QStringLiteral("c_format"), old.Text("fobrazu"));
    f.distributor_id = lists.Id(QStringLiteral("c_distributor"), old.Text("publish"));
    f.status_id = lists.Id(QStringLiteral("c_status"), QString());
    f.edice_id = lists.Id(QStringLiteral("c_edice"), QString());
    f.delka = QString::number(Length(TryText(old, "length")));
    f.vhodnoceni = OwnRating(TryInt(old, "vhodnoceni"));
    f.hodnoceni = Rating(TryInt(old, "hodnoceni"));
    f.url = WebAddress(TryText(old, "url"), TryText(old, "url1"));
    f.shlednuto = old.Text("watch") == QLatin1String("ANO") ? QStringLiteral("1") : QStringLiteral("0");
    f.svinfo = TryText(old, "rs1");
    f.kvl_id = old.Text("kvlid");
    f.datum = f.datum_editace = entry;
    f.cislo = f.vlicislo = old.Text("number");
    f.nazev = old.Text("name");
    f.original_nazev = old.Text("originalname");
    f.rok = old.Text("year");
    f.info = old.Text("info");
    f.rezie = old.Text("director");
    f.zanr = old.Text("zanr");
    f.titulky = old.Text("titulky");
    f.zvuky = old.Text("zvuky");
    f.zeme = old.Text("country");
    f.herci = old.Text("herci");
    f.hlavni_role = old.Text("mherci");
    f.distributor = old.Text("publish");
    f.namet = old.Text("namet");
    f.scenar = old.Text("scenar");
    f.kamera = old.Text("kamera");
    f.hudba = old.Text("hudba");
    f.zvuk = old.Text("zvuk");
    f.vinfo = old.Text("vinfo");
    f.kvalita = old.Text("kvalita");
    f.stat = old.Text("stat");
    f.cstat = old.Text("cstat");
    f.fvidea = old.Text("fvidea");
    f.faudia = old.Text("faudia");
    f.vkb = old.Text("vkb");
    f.akb = old.Text("akb");
    f.framerate = old.Text("framerate");
    f.rozliseni = old.Text("rozliseni");
    f.velikost = old.Text("velikost");
    f.file.clear();
    f.file_path.clear();

    const QByteArray booklet = old.Blob("cover1");
    // A booklet that cannot be decoded leaves r.booklet empty, and the film is imported with the
    // flag at "0" instead of failing.
    if (!booklet.isEmpty()) r.booklet = BookletJpeg(booklet);
    f.jebooklet = r.booklet.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    f.jeobal = QStringLiteral("0");
    m.jepotisk = QStringLiteral("0");
    return r;
}

// The film's cover and the medium's disc print, each under a free name; the flags follow what was stored.
void WritePictures(Connection& conn, const QString& pictureBase, const V5Query& old, const RowRecords& r) {
    // Runs outside the film's transaction: a picture that is not stored leaves the film in place
    // with its flag at 0. Without a picture folder no cover or print is copied, while the booklet,
    // kept in the database, is imported all the same.
    if (pictureBase.isEmpty()) return;
    PictureStore store(conn, pictureBase);
    const QByteArray cover = old.Blob("cover");
    if (!cover.isEmpty() && store.AddJpegBytes(PictureKind::FilmCover, r.film.id, QString(), cover).ok) {
        store.EnsureDefaultImage(PictureKind::FilmCover, r.film.id);
        DataAccess::ExecSql(conn, QStringLiteral("update film set jeobal=1 where id=") + r.film.id);
    }
    const QByteArray print = old.Blob("cover2");
    if (!print.isEmpty() && store.AddJpegBytes(PictureKind::MediumPrint, r.medium.id, QString(), print).ok) {
        store.EnsureDefaultImage(PictureKind::MediumPrint, r.medium.id);
        DataAccess::ExecSql(conn, QStringLiteral("update medium set jepotisk=1 where id=") + r.medium.id);
    }
}

} // namespace

// A missing, zero or negative count becomes 1, so an imported disc has at least one piece; 3 stays
// 3.
qint64 PieceCount(std::optional<qint64> dks) {
    return dks && *dks >= 1 ? *dks : 1;
}

// Below 91 the match is exact: 21, 41, 61 and 81 give 1 to 4, and 91 or more gives 5. Values in
// between, such as 50 or 85, give "0", as does a missing one.
QString OwnRating(std::optional<qint64> vhodnoceni) {
    if (!vhodnoceni) return QStringLiteral("0");
    switch (*vhodnoceni) {
    case 21:
        return QStringLiteral("1");
    case 41:
        return QStringLiteral("2");
    case 61:
        return QStringLiteral("3");
    case 81:
        return QStringLiteral("4");
    default:
        return *vhodnoceni >= 91 ? QStringLiteral("5") : QStringLiteral("0");
    }
}

// Up to 10 the value is multiplied by 10: 7 becomes 70 and 10 becomes 100, while 11 stays 11 and
// 65 stays 65. A missing rating becomes 70, but a stored 0 stays 0.
QString Rating(std::optional<qint64> hodnoceni) {
    if (!hodnoceni) return QStringLiteral("70");
    return QString::number(*hodnoceni <= 10 ? *hodnoceni * 10 : *hodnoceni);
}

// The whole text has to be a number: "105" gives 105, "105 min" gives 0.
qint64 Length(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString WebAddress(const QString& url, const QString& url1) {
    if (!url.isEmpty() && !url1.isEmpty()) return url + QLatin1Char(';') + url1;
    return url1.isEmpty() ? url : url1;
}

// Goes by the number of stored bytes, not by pixels: 399999 gives 1, 400000 gives 2 and 1200000
// gives 4. BookletJpeg divides width and height by the result.
int BookletScale(qint64 bytes) {
    return bytes < 400000 ? 1 : bytes < 1200000 ? 2 : 4;
}

// Decodes the picture and writes it again as JPEG, reduced when the stored bytes are many. Returns
// an empty array when reading or writing fails, which BuildRecords takes as no booklet.
QByteArray BookletJpeg(const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QSize size = reader.size();
    const int scale = BookletScale(bytes.size());
    // The scaled size has to be set before read(), which then delivers the small image: 3000 x
    // 2000 in 1500000 bytes comes out as 750 x 500. The lower bound of 1 keeps a very narrow
    // picture from getting a side of 0, and a picture whose size is not known beforehand is read
    // unscaled.
    if (size.isValid() && scale > 1)
        reader.setScaledSize(QSize(std::max(1, size.width() / scale), std::max(1, size.height() / scale)));
    const QImage image = reader.read();
    if (image.isNull()) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    if (!writer.write(image)) return {};
    return out;
}

Result Run(V5Source& source, Connection& conn, const TMyAppConfig& config, const QString& pictureBase,
           const QDate& today, const QTime& now, const Progress& progress,
           const Import::CodeListAdded& added) {
    Result result;
    try {
        ImportOwner(source, conn, today);
        result.contacts = ImportContacts(source, conn, today);

        Import::TImportFilm filmDefaults;
        Import::TImportMedium mediumDefaults;
        Import::SetFilmRecordDefaults(conn, config, today, filmDefaults, added);
        Import::SetMediumRecordDefaults(conn, config, today, mediumDefaults, added);
        Import::CodeListCache lists(conn, added);
        const auto films = source.Select(QStringLiteral("select * from film order by number asc"));
        const int total = films->RowCount();
        for (int done = 0; films->Valid(); films->Next(), ++done) {
            if (progress) progress(done, total);
            const V5Query& old = *films;
            // When no transaction could be begun, ok stays false through the chains below: they
            // insert nothing and the film counts as failed.
            bool ok = conn.Begin();
            RowRecords r;
            try {
                r = BuildRecords(conn, lists, old, mediumDefaults, filmDefaults, today);
                // A code list adds a name it lacks, so "-1" means that insert was refused.
                ok = ok &&
                     !QStringList{r.medium.menu_id,      r.medium.typ_id,  r.medium.lokace_id,
                                  r.medium.medium_id,    r.film.norma_id,  r.film.format_id,
                                  r.film.distributor_id, r.film.status_id, r.film.edice_id}
                          .contains(QStringLiteral("-1")) &&
                     Import::InsertMediumRecord(conn, r.medium) && Import::InsertFilmRecord(conn, r.film) &&
                     DataAccess::ExecSql(conn, QStringLiteral("insert into booklet (film_id) values (") +
                                                   r.film.id + QLatin1Char(')')) &&
                     (r.booklet.isEmpty() ||
                      conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                        QStringLiteral("film_id=") + r.film.id, r.booklet));
                // After the inserts above, because these rows refer to the film and medium ids; a
                // failure here also takes back both records.
                ok = ok && WriteLinks(source, conn, lists, old, r.film.id) &&
                     WriteLoans(source, conn, old, r.medium.id, today, now);
            } catch (...) {
                // The transaction has to be closed before the exception leaves, or the connection
                // would stay inside it. Films committed earlier are kept.
                if (conn.InTransaction()) conn.Rollback();
                throw;
            }
            if (ok && conn.Commit()) {
                ++result.films;
                WritePictures(conn, pictureBase, old, r);
            } else {
                // Read before the rollback, which also runs on this connection and could replace
                // the text.
                const QString reason = conn.LastError();
                if (conn.InTransaction()) conn.Rollback();
                // The rollback also removes code-list names added for this film; ids remembered
                // for them would point at rows that are gone, so the cache has to ask again.
                lists.Forget();
                // Each failure is counted, but the text is kept from the first. Both arguments are
                // filled in by one call, so a "%2" inside a film name is left as it is.
                if (result.failed++ == 0)
                    result.firstFailure = QStringLiteral("%1: %2").arg(old.Text("name"), reason);
            }
        }
        if (progress) progress(total, total);
    } catch (const V5Error& e) {
        result.error = e.Text();
    } catch (const DataAccess::DbError& e) {
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

} // namespace V5Import
