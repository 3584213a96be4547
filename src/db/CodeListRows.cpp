#include "db/CodeListRows.h"

#include "db/DataAccess.h"
#include "db/NameIndex.h"
#include "platform/TextTrim.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

using namespace DataAccess;

namespace CodeListRows {

namespace {
constexpr int kNameLength = 40; // lide.jmeno and lide.prijmeni

// The text a literal made by EscapeSqlText holds on SQLite, where only apostrophes are doubled.
QString LiteralText(const QString& escaped) {
    QString s = escaped;
    return s.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The id of the first row whose one of the columns equals the escaped text, letter case ignored: from the
// index where there is one, else by a statement. Several rows can carry one name (two countries share the
// language name "česky"): the lowest id wins on every provider, as it does in the index.
QString LookupByName(Connection& conn, NameIndex* index, const QString& table, const QStringList& columns,
                     const QString& escaped) {
    if (index && index->Enabled()) return index->Find(table, columns, LiteralText(escaped));
    QString sql = QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" where ");
    for (int i = 0; i < int(columns.size()); ++i) {
        if (i) sql += QStringLiteral(" or ");
        sql += CaseInsensitiveEquals(conn, columns[i], escaped);
    }
    return LookupId(conn, sql + QStringLiteral(" order by id"));
}
} // namespace

QString CaseInsensitiveEquals(const Connection& conn, const QString& column, const QString& escapedValue) {
    const QString literal = QLatin1Char('\'') + escapedValue + QLatin1Char('\'');
    if (conn.IsSQLite()) return column + QLatin1Char('=') + literal + QStringLiteral(" collate NOCASE");
    if (conn.IsPostgreSQL())
        return QStringLiteral("lower(") + column + QStringLiteral(")=lower(") + literal + QLatin1Char(')');
    // The columns' Czech collation would also take "Radio" for "Rádio": compare the lower-case forms
    // byte for byte instead, which ignores case and nothing else (also in catalogues of 3-byte utf8).
    return QStringLiteral("lower(") + column + QStringLiteral(")=lower(") + literal +
           QStringLiteral(") collate utf8mb4_bin");
}

bool HasColour(const QString& table) {
    static const QStringList tables = {QStringLiteral("c_typ"), QStringLiteral("c_stav"),
                                       QStringLiteral("c_status"), QStringLiteral("c_lokace"),
                                       QStringLiteral("c_zanr")};
    return tables.contains(table);
}

QString FindOrAddCodeListItem(Connection& conn, int loadedRows, const QString& table, const QString& name,
                              bool byAbbreviation, bool byOwnName, bool* added, NameIndex* index) {
    if (added) *added = false;
    const QString e = EscapeSqlText(conn, name.isEmpty() ? QStringLiteral("N/A") : name);
    QStringList columns{QStringLiteral("nazev")};
    if (byAbbreviation) columns << QStringLiteral("zkratka");
    if (byOwnName) columns << QStringLiteral("vlastni_nazev");
    QString id = LookupByName(conn, index, table, columns, e);
    const bool countries = table == QLatin1String("c_zeme");
    if (id == QLatin1String("-1") && !countries) {
        const QString insert = QStringLiteral("INSERT INTO ") + table +
                               QStringLiteral(" (nazev,vlastni_nazev,pozice,stav) VALUES ('") + e +
                               QStringLiteral("','") + e + QStringLiteral("','") +
                               QString::number(loadedRows + 1) + QStringLiteral("','1')");
        if (!ExecSql(conn, insert)) return QStringLiteral("-1");
        const qint64 newId = conn.LastInsertId();
        if (newId <= 0) return QStringLiteral("-1");
        id = QString::number(newId);
        if (added) *added = true;
        // The row and its colour are one change: a refused colour fails the caller's transaction, which
        // then takes the row back too, rather than leave a row the list cannot show as it should.
        if (HasColour(table) &&
            !ExecSql(conn, QStringLiteral("update ") + table +
                               QStringLiteral(" set barva='clWhite' where id='") + id + QLatin1Char('\'')))
            throw DbError(conn.LastError());
        if (index && index->Enabled()) index->Added(table, id);
    } else if (id != QLatin1String("-1") && countries) {
        // A country linked while it stays inactive would be hidden from the lists that offer it.
        if (!ExecSql(conn, QStringLiteral("update c_zeme set stav='1' where id='") + id + QLatin1Char('\'')))
            throw DbError(conn.LastError());
    }
    return id;
}

QString FindOrCreatePerson(Connection& conn, const QString& fullName, const QString& onlineId,
                           const QString& profession, NameIndex* index) {
    QString rest = fullName.isEmpty() ? QStringLiteral("N/A") : fullName;
    QString first;
    for (int words = 0; words < 21; ++words) {
        const int blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0) break;
        const QString word = rest.left(blank);
        first = first.isEmpty() ? word : first + QLatin1Char(' ') + word;
        rest = rest.mid(blank + 1);
    }
    // A server refuses a name longer than its varchar(40) column, which would leave the film linked to no
    // one; cut it to fit there, so the same cut name is found again next time. SQLite keeps names whole.
    if (!conn.IsSQLite()) {
        first = LeftWhole(first.trimmed(), kNameLength);
        rest = LeftWhole(rest.trimmed(), kNameLength);
    }
    const QString eFirst = EscapeSqlText(conn, first);
    const QString eLast = EscapeSqlText(conn, rest);
    if (index && index->Enabled()) {
        const QString firstText = LiteralText(eFirst), lastText = LiteralText(eLast);
        QString id = index->FindPerson(firstText, lastText);
        if (id != QLatin1String("-1")) return id;
        if (!ExecSql(conn, QStringLiteral("INSERT INTO lide (jmeno,prijmeni,kvl_id,profese) VALUES ('") +
                               eFirst + QStringLiteral("','") + eLast + QStringLiteral("','") +
                               EscapeSqlText(conn, onlineId) + QStringLiteral("','") +
                               EscapeSqlText(conn, profession) + QStringLiteral("')")))
            return QStringLiteral("-1");
        const qint64 newId = conn.LastInsertId();
        if (newId <= 0) return QStringLiteral("-1");
        id = QString::number(newId);
        index->AddedPerson(id, firstText, lastText);
        return id;
    }
    const QString lookup =
        QStringLiteral("SELECT id FROM lide where ") +
        CaseInsensitiveEquals(conn, QStringLiteral("jmeno"), eFirst) + QStringLiteral(" and ") +
        CaseInsensitiveEquals(conn, QStringLiteral("prijmeni"), eLast) + QStringLiteral(" order by id");
    QString id = LookupId(conn, lookup);
    if (id == QLatin1String("-1")) {
        // A refused insert answers "-1" at once, with the server's reason left in LastError().
        if (!ExecSql(conn, QStringLiteral("INSERT INTO lide (jmeno,prijmeni,kvl_id,profese) VALUES ('") +
                               eFirst + QStringLiteral("','") + eLast + QStringLiteral("','") +
                               EscapeSqlText(conn, onlineId) + QStringLiteral("','") +
                               EscapeSqlText(conn, profession) + QStringLiteral("')")))
            return QStringLiteral("-1");
        id = LookupId(conn, lookup);
    }
    return id;
}

void SplitTrimmedList(const QString& text, QStringList& list, QChar separator) {
    list.clear();
    if (text.isEmpty()) return;
    // Trimming drops blanks and control characters, as the statements' own trimming does.
    const auto trim = [](const QString& s) { return TextTrim::Trimmed(s); };
    QString rest = text;
    int at;
    while ((at = rest.indexOf(separator)) >= 0) {
        list << trim(rest.left(at));
        rest = rest.mid(at + 1);
    }
    if (!rest.isEmpty()) list << trim(rest);
}

namespace {
bool InsertLink(Connection& conn, const QString& sql) {
    return ExecSql(conn, sql);
}
QString Q(const QString& v) {
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}
bool Found(const QString& id) {
    return id != QLatin1String("-1");
}
} // namespace

bool LinkFilmGenres(Connection& conn, const FindOrAdd& findGenre, const QString& list,
                    const QString& filmId) {
    QStringList items;
    SplitTrimmedList(list, items);
    for (const QString& item : items) {
        // A genre is added when it is missing, so "-1" means the insert was refused.
        const QString genre = findGenre(item);
        if (!Found(genre) ||
            !InsertLink(conn, QStringLiteral("insert into f_zanr (zanr_id,film_id) VALUES (") + Q(genre) +
                                  QLatin1Char(',') + Q(filmId) + QLatin1Char(')')))
            return false;
    }
    return true;
}

bool LinkFilmCountries(Connection& conn, const FindOrAdd& findCountry, const QString& list,
                       const QString& filmId, QChar separator) {
    QStringList items;
    SplitTrimmedList(list, items, separator);
    for (const QString& item : items)
        if (!InsertLink(conn, QStringLiteral("insert into f_zeme (zeme_id,film_id) VALUES (") +
                                  Q(findCountry(item)) + QLatin1Char(',') + Q(filmId) + QLatin1Char(')')))
            return false;
    return true;
}

bool LinkFilmAudio(Connection& conn, const QString& list, const QString& filmId, NameIndex* index) {
    QStringList items;
    SplitTrimmedList(list, items);
    for (const QString& item : items) {
        const int blank = item.indexOf(QLatin1Char(' '));
        QString channel = blank < 0 ? QString() : item.left(blank).trimmed();
        const QString language = (blank < 0 ? item : item.mid(blank)).trimmed();
        if (channel == QLatin1String("2ch")) channel = QStringLiteral("2.0");
        const QString languageId = LookupByName(conn, index, QStringLiteral("c_zeme"),
                                                {QStringLiteral("z_nazev"), QStringLiteral("zkratka")},
                                                EscapeSqlText(conn, language));
        const QString channelId = LookupByName(conn, index, QStringLiteral("c_kanal"),
                                               {QStringLiteral("nazev")}, EscapeSqlText(conn, channel));
        if (!InsertLink(conn, QStringLiteral("insert into f_zvuk (zvuk_id,kanal_id,film_id) VALUES (") +
                                  Q(languageId) + QLatin1Char(',') + Q(channelId) + QLatin1Char(',') +
                                  Q(filmId) + QLatin1Char(')')))
            return false;
    }
    return true;
}

bool LinkFilmSubtitles(Connection& conn, const QString& list, const QString& filmId, NameIndex* index) {
    QStringList items;
    SplitTrimmedList(list, items);
    for (const QString& item : items) {
        const QString id =
            LookupByName(conn, index, QStringLiteral("c_zeme"),
                         {QStringLiteral("t_nazev"), QStringLiteral("zkratka")}, EscapeSqlText(conn, item));
        if (!InsertLink(conn, QStringLiteral("insert into f_tit (tit_id,film_id) VALUES (") + Q(id) +
                                  QLatin1Char(',') + Q(filmId) + QLatin1Char(')')))
            return false;
    }
    return true;
}

bool LinkFilmCrew(Connection& conn, const QString& list, const QString& filmId, int profession,
                  NameIndex* index) {
    QStringList items;
    SplitTrimmedList(list, items);
    const QString prof = QString::number(profession);
    for (const QString& item : items) {
        // A person is created when missing, so "-1" means the insert was refused: linking it would name
        // no one.
        const QString person = FindOrCreatePerson(conn, item, QStringLiteral("-1"), prof, index);
        if (!Found(person) ||
            !InsertLink(conn, QStringLiteral("insert into f_lide (lide_id,film_id,profese) VALUES (") +
                                  Q(person) + QLatin1Char(',') + Q(filmId) + QLatin1Char(',') + Q(prof) +
                                  QLatin1Char(')')))
            return false;
    }
    return true;
}

bool LinkFilmActors(Connection& conn, const QString& list, const QString& filmId, const QString& mainRoles,
                    NameIndex* index) {
    QStringList items, main;
    SplitTrimmedList(list, items);
    SplitTrimmedList(mainRoles, main);
    for (const QString& item : items) {
        const QString hlavni = main.contains(item) ? QStringLiteral("1") : QStringLiteral("0");
        const QString person =
            FindOrCreatePerson(conn, item, QStringLiteral("-1"), QStringLiteral("6"), index);
        if (!Found(person) ||
            !InsertLink(conn, QStringLiteral("insert into f_herci (lide_id,film_id,role,hlavni) VALUES (") +
                                  Q(person) + QLatin1Char(',') + Q(filmId) + QStringLiteral(",'',") +
                                  Q(hlavni) + QLatin1Char(')')))
            return false;
    }
    return true;
}

namespace {
QStringList Column(Connection& conn, const QString& sql,
                   const std::function<QString(const QSqlQuery&)>& text) {
    QStringList out;
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return out;
    while (q.next())
        out << text(q);
    return out;
}
} // namespace

bool RegenerateFilmLanguageColumns(Connection& conn, const LanguageNaming& naming,
                                   const std::function<void(int, int)>& progress) {
    QStringList ids = Column(conn, QStringLiteral("select id from film"),
                             [](const QSqlQuery& q) { return q.value(0).toString(); });
    const int count = int(ids.size());
    if (!BeginTransaction(conn)) return false;
    const char* countryColumn = naming.countryName == 0   ? "nazev"
                                : naming.countryName == 1 ? "vlastni_nazev"
                                                          : "zkratka";
    for (int i = 0; i < count; ++i) {
        const QString& id = ids.at(i);
        const QStringList countries = Column(
            conn,
            QStringLiteral(
                "select c_zeme.%1 from f_zeme,c_zeme where f_zeme.zeme_id=c_zeme.id and f_zeme.film_id='")
                    .arg(QLatin1String(countryColumn)) +
                id + QLatin1Char('\''),
            [](const QSqlQuery& q) { return q.value(0).toString(); });
        const QStringList audio = Column(
            conn,
            QStringLiteral(
                "select c_zeme.z_nazev as z_nazev,c_zeme.z_zkratka as z_zkratka, c_kanal.nazev as knazev "
                "from "
                "f_zvuk,c_zeme,c_kanal where f_zvuk.zvuk_id=c_zeme.id and f_zvuk.kanal_id=c_kanal.id and "
                "f_zvuk.film_id='") +
                id + QLatin1Char('\''),
            [&naming](const QSqlQuery& q) {
                return q.value(naming.audioAbbreviation ? 1 : 0).toString() + QLatin1Char(' ') +
                       q.value(2).toString();
            });
        const QStringList subtitles = Column(
            conn,
            QStringLiteral(
                "select c_zeme.t_nazev, c_zeme.t_zkratka from f_tit,c_zeme where f_tit.tit_id=c_zeme.id and "
                "f_tit.film_id='") +
                id + QLatin1Char('\''),
            [&naming](const QSqlQuery& q) {
                return q.value(naming.subtitleAbbreviation ? 1 : 0).toString();
            });
        const QString sep = QStringLiteral(", ");
        ExecSql(conn, QStringLiteral("update film set titulky='") + EscapeSqlText(conn, subtitles.join(sep)) +
                          QStringLiteral("', zvuky='") + EscapeSqlText(conn, audio.join(sep)) +
                          QStringLiteral("',zeme='") + EscapeSqlText(conn, countries.join(sep)) +
                          QStringLiteral("' where id='") + id + QLatin1Char('\''));
        if (progress && i % 10 == 0) progress(i, count);
    }
    return CommitTransaction(conn);
}

} // namespace CodeListRows
