#include "media/FilmsOnMedia.h"

#include "db/DataAccess.h"
#include "db/RowCheck.h"
#include "film/FilmSave.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>

namespace FilmsOnMedia {

namespace {

bool IsId(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

Outcome InTransaction(Connection& conn, const std::function<bool(Outcome&)>& work) {
    Outcome out;
    if (!conn.Begin()) {
        out.error = conn.LastError();
        return out;
    }
    bool done = false;
    try {
        done = work(out);
    } catch (const DataAccess::DbError& e) {
        out.error = QString::fromStdString(e.what());
    }
    if (!done) {
        if (out.error.isEmpty()) out.error = conn.LastError();
        conn.Rollback();
        out.newFilmIds.clear();
        return out;
    }
    if (!conn.Commit()) {
        out.error = conn.LastError();
        out.newFilmIds.clear();
        return out;
    }
    out.ok = true;
    return out;
}

Outcome Refused(const QString& why) {
    Outcome out;
    out.error = why;
    return out;
}

bool AllIds(const QStringList& ids) {
    for (const QString& id : ids)
        if (!IsId(id)) return false;
    return true;
}

QString BadId() {
    return QStringLiteral("Neplatné číslo filmu nebo média");
}

// A value read from a source row for a statement: NULL stays NULL (an empty text would be refused by an
// integer column on the servers), anything else goes between apostrophes, escaped.
QString Literal(const Connection& conn, const QVariant& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    return QLatin1Char('\'') + DataAccess::EscapeSqlText(conn, value.toString()) + QLatin1Char('\'');
}

// The columns a copy takes from its source film unchanged.
const char* const kCopiedColumns[] = {"kvl_id",      "distributor_id",
                                      "cernobily",   "shlednuto_krat",
                                      "nazev",       "original_nazev",
                                      "typ_id",      "rok",
                                      "info",        "rezie",
                                      "zanr",        "titulky",
                                      "zvuky",       "zeme",
                                      "hlavni_role", "herci",
                                      "distributor", "producent",
                                      "namet",       "scenar",
                                      "kamera",      "hudba",
                                      "zvuk",        "svinfo",
                                      "vinfo",       "hodnoceni",
                                      "vhodnoceni",  "shlednuto",
                                      "kvalita",     "edice_id",
                                      "norma_id",    "format_id",
                                      "status_id",   "delka",
                                      "fvidea",      "faudia",
                                      "vkb",         "akb",
                                      "framerate",   "rozliseni",
                                      "velikost",    "jebooklet",
                                      "file",        "file_path",
                                      "v_check1",    "v_check2",
                                      "v_check3",    "v_cislo1",
                                      "v_cislo2",    "v_text1",
                                      "v_text2",     "v_text3",
                                      "v_text4",     "pristupnost"};

bool InsertFilmRow(Connection& conn, const QVariantMap& source, qint64 id, const QString& mediumId,
                   qint64 cislo, qint64 vlicislo, qint64 place, const QDate& today) {
    QStringList columns;
    QVariantList values;
    auto put = [&](const char* column, const QVariant& value) {
        columns << QLatin1String(column);
        values << value;
    };
    put("id", id);
    put("magic", 0);
    put("medium_id", mediumId.toLongLong());
    put("cislo", cislo);
    put("vlicislo", vlicislo);
    put("poradi", place);
    put("vlcislo", QStringLiteral("1"));
    put("datum", today);
    put("datum_editace", today);
    for (const char* column : kCopiedColumns)
        put(column, source.value(QLatin1String(column)));
    // Without a date of the last viewing the copy takes the source's entry date, as a new film has one.
    const QVariant seen = source.value(QStringLiteral("shlednuto_datum"));
    put("shlednuto_datum",
        seen.isNull() || seen.toString().isEmpty() ? source.value(QStringLiteral("datum")) : seen);
    const QString name = source.value(QStringLiteral("nazev")).toString();
    const QString original = source.value(QStringLiteral("original_nazev")).toString();
    put("d_nazev", DataAccess::FoldDiacritics(name));
    put("n", DataAccess::IndexLetter(name));
    put("o_n", DataAccess::IndexLetter(original));
    put("info_text", DataAccess::LeftWhole(source.value(QStringLiteral("info")).toString(), 251));
    put("vinfo_text", DataAccess::LeftWhole(source.value(QStringLiteral("vinfo")).toString(), 251));
    // Covers, gallery and loans stay with the source: the copy has no cover and nothing lent.
    put("jeobal", 0);
    put("pujceno", 0);
    put("stat", 0);
    put("cstat", 0);
    put("url", QString(""));
    put("trailer", QString(""));
    put("barcode_excel", QString(""));
    for (const char* empty : {"oscar", "clev", "vlcena1", "vlcena2", "vlcena3"})
        put(empty, QVariant(QMetaType::fromType<int>()));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return conn.Exec(QStringLiteral("insert into film (%1) values (%2)")
                         .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     values);
}

// The statements that copy the source's link rows, bonus items and prizes to the new film, in this order:
// countries, subtitles, audio, genres, crew, cast, bonus items, prizes.
bool RowStatements(Connection& conn, const QString& source, const QString& copy, QStringList* statements) {
    struct Copy {
        const char* table;
        std::function<QString(const QSqlRecord&)> insert;
    };
    auto v = [&conn](const QSqlRecord& r, const char* column) {
        return Literal(conn, r.value(QLatin1String(column)));
    };
    const QString n = QLatin1Char('\'') + copy + QLatin1Char('\'');
    const Copy copies[] = {
        {"f_zeme",
         [&](const QSqlRecord& r) {
             return QStringLiteral("insert into f_zeme (zeme_id,film_id) values (") + v(r, "zeme_id") +
                    QLatin1Char(',') + n + QLatin1Char(')');
         }},
        {"f_tit",
         [&](const QSqlRecord& r) {
             return QStringLiteral("insert into f_tit (tit_id,film_id) values (") + v(r, "tit_id") +
                    QLatin1Char(',') + n + QLatin1Char(')');
         }},
        {"f_zvuk",
         [&](const QSqlRecord& r) {
             return QStringLiteral("insert into f_zvuk (zvuk_id,kanal_id,film_id) values (") +
                    v(r, "zvuk_id") + QLatin1Char(',') + v(r, "kanal_id") + QLatin1Char(',') + n +
                    QLatin1Char(')');
         }},
        {"f_zanr",
         [&](const QSqlRecord& r) {
             return QStringLiteral("INSERT INTO f_zanr (film_id,zanr_id) VALUES (") + n + QLatin1Char(',') +
                    v(r, "zanr_id") + QLatin1Char(')');
         }},
        {"f_lide",
         [&](const QSqlRecord& r) {
             return QStringLiteral("INSERT INTO f_lide (film_id,lide_id,profese) VALUES (") + n +
                    QLatin1Char(',') + v(r, "lide_id") + QLatin1Char(',') + v(r, "profese") +
                    QLatin1Char(')');
         }},
        {"f_herci",
         [&](const QSqlRecord& r) {
             return QStringLiteral("INSERT INTO f_herci (film_id,lide_id,role,hlavni) VALUES (") + n +
                    QLatin1Char(',') + v(r, "lide_id") + QLatin1Char(',') + v(r, "role") + QLatin1Char(',') +
                    v(r, "hlavni") + QLatin1Char(')');
         }},
        {"bonus",
         [&](const QSqlRecord& r) {
             const QVariant info = r.value(QStringLiteral("info"));
             const QVariant cut =
                 info.isNull() ? QVariant() : QVariant(DataAccess::LeftWhole(info.toString(), 251));
             return QStringLiteral("insert into bonus (cislo,nazev,cz_zvuk,cz_tit,info,info_text,delka,"
                                   "shlednuto,vhodnoceni,zanr_id,film_id) values (") +
                    QStringList{v(r, "cislo"),
                                v(r, "nazev"),
                                v(r, "cz_zvuk"),
                                v(r, "cz_tit"),
                                v(r, "info"),
                                Literal(conn, cut),
                                v(r, "delka"),
                                v(r, "shlednuto"),
                                v(r, "vhodnoceni"),
                                v(r, "zanr_id"),
                                n}
                        .join(QLatin1Char(',')) +
                    QLatin1Char(')');
         }},
        {"ceny",
         [&](const QSqlRecord& r) {
             const QVariant info = r.value(QStringLiteral("info"));
             const QVariant cut =
                 info.isNull() ? QVariant() : QVariant(DataAccess::LeftWhole(info.toString(), 251));
             return QStringLiteral("insert into ceny (kategorie_id,soutez_id, rok,info,info_text, film_id) "
                                   "values (") +
                    QStringList{v(r, "kategorie_id"), v(r, "soutez_id"),  v(r, "rok"),
                                v(r, "info"),         Literal(conn, cut), n}
                        .join(QLatin1Char(',')) +
                    QLatin1Char(')');
         }},
    };
    for (const Copy& c : copies) {
        bool ok = false;
        QSqlQuery q = conn.Select(QStringLiteral("select * from %1 where film_id='%2' order by id")
                                      .arg(QLatin1String(c.table), source),
                                  &ok);
        if (!ok) return false;
        while (q.next())
            *statements << c.insert(q.record());
    }
    return true;
}

// The copy's id is claimed before the transaction began; its claim row is the copy's booklet row.
bool CopyOne(Connection& conn, const QString& source, qint64 id, const QString& mediumId, qint64 cislo,
             qint64 vlicislo, const QDate& today, Outcome& out) {
    bool ok = false;
    // Read as an editor reads it: the copy takes its numbers as stored.
    const QVariantMap film =
        RowCheck::ReadRow(conn, QStringLiteral("select * from film where id='%1'").arg(source), &ok);
    if (!ok) return false;
    if (film.isEmpty()) {
        out.error = QStringLiteral("Film %1 v databázi není.").arg(source);
        return false;
    }

    // Not every catalogue refuses a second row with one id, and a failed count gives 1: look first.
    QSqlQuery taken = conn.Select(QStringLiteral("select id from film where id='%1'").arg(id), &ok);
    if (!ok) return false;
    if (taken.next()) {
        out.error = QStringLiteral("Číslo %1 nového filmu je již obsazené.").arg(id);
        return false;
    }
    const QString copy = QString::number(id);
    if (!InsertFilmRow(conn, film, id, mediumId, cislo, vlicislo, NextPlace(conn, mediumId), today))
        return false;

    // The copy's booklet row (the media page lists only films that have one) is its claim; it takes a copy
    // of the source's picture when there is one.
    const QByteArray booklet = conn.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                QStringLiteral("film_id=") + source, &ok);
    if (!ok) return false;
    if (!booklet.isEmpty() && !conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                 QStringLiteral("film_id=") + copy, booklet))
        return false;

    QStringList statements;
    if (!RowStatements(conn, source, copy, &statements)) return false;
    for (const QString& sql : statements)
        if (!conn.Exec(sql)) return false;
    out.newFilmIds << copy;
    return true;
}

} // namespace

qint64 NextPlace(Connection& conn, const QString& mediumId) {
    return DataAccess::NextNumber(
        conn, QStringLiteral("film"), QStringLiteral("poradi"),
        QStringLiteral(" and medium_id='%1'").arg(DataAccess::EscapeSqlText(conn, mediumId)));
}

Outcome MoveFilms(Connection& conn, const QStringList& filmIds, const QString& targetMediumId) {
    if (!IsId(targetMediumId) || !AllIds(filmIds)) return Refused(BadId());
    return InTransaction(conn, [&](Outcome&) {
        for (const QString& id : filmIds) {
            // Read inside the transaction, so each film goes after the one moved before it.
            const qint64 place = NextPlace(conn, targetMediumId);
            if (!conn.Exec(QStringLiteral("update film set poradi='%1', medium_id='%2' where id='%3'")
                               .arg(QString::number(place), targetMediumId, id)))
                return false;
        }
        return true;
    });
}

Outcome Renumber(Connection& conn, const QStringList& filmIds) {
    if (!AllIds(filmIds)) return Refused(BadId());
    return InTransaction(conn, [&](Outcome&) {
        for (int k = 0; k < filmIds.size(); ++k)
            if (!conn.Exec(QStringLiteral("update film set poradi='%1' where id='%2'")
                               .arg(QString::number(k + 1), filmIds[k])))
                return false;
        return true;
    });
}

Outcome SwapPlaces(Connection& conn, const QString& a, qint64 placeA, const QString& b, qint64 placeB) {
    if (!IsId(a) || !IsId(b)) return Refused(BadId());
    if (placeB < 1) placeB = 1;
    return InTransaction(conn, [&](Outcome&) {
        return conn.Exec(QStringLiteral("update film set poradi='%1' where id='%2'")
                             .arg(QString::number(placeA), b)) &&
               conn.Exec(QStringLiteral("update film set poradi='%1' where id='%2'")
                             .arg(QString::number(placeB), a));
    });
}

Outcome CopyBarcode(Connection& conn, const QString& barcode, const QStringList& mediumIds) {
    if (!AllIds(mediumIds)) return Refused(BadId());
    const QString code = DataAccess::EscapeSqlText(conn, barcode);
    return InTransaction(conn, [&](Outcome&) {
        for (const QString& id : mediumIds)
            if (!conn.Exec(QStringLiteral("update medium set carovy_kod='%1' where id='%2'").arg(code, id)))
                return false;
        return true;
    });
}

Outcome CopyFilms(Connection& conn, const QStringList& filmIds, const QString& targetMediumId,
                  const QDate& today) {
    if (!IsId(targetMediumId) || !AllIds(filmIds)) return Refused(BadId());
    FilmSave::HeldIds ids(conn);
    QString error;
    if (!ids.Claim(int(filmIds.size()), 0, &error)) return Refused(error);
    return InTransaction(conn, [&](Outcome& out) {
        // The film numbers and the numbers within type count on from the whole film table, one per copy.
        qint64 cislo = DataAccess::NextNumber(conn, QStringLiteral("film"), QStringLiteral("cislo"), {});
        qint64 vlicislo =
            DataAccess::NextNumber(conn, QStringLiteral("film"), QStringLiteral("vlicislo"), {});
        for (qsizetype k = 0; k < filmIds.size(); ++k) {
            if (!CopyOne(conn, filmIds[k], ids.Films().at(k), targetMediumId, cislo, vlicislo, today, out))
                return false;
            ++cislo;
            ++vlicislo;
        }
        return true;
    });
}

} // namespace FilmsOnMedia
