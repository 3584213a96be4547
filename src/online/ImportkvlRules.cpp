#include "online/ImportkvlRules.h"

#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/DbwindowData.h"
#include "db/ImportRecords.h"
#include "online/KvlData.h"
#include "online/ServiceRequests.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"

#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace KvlImport {

bool ParseCollection(const QString& answer, QList<ListFilm>* films, QString* error) {
    QList<ListFilm> out;
    QXmlStreamReader xml(answer);
    if (!xml.readNextStartElement()) {
        if (error) *error = xml.hasError() ? xml.errorString() : QStringLiteral("no root element");
        return false;
    }
    int position = 0;
    while (xml.readNextStartElement()) {
        ++position;
        ListFilm film;
        QString cislo;
        int children = 0;
        while (xml.readNextStartElement()) {
            if (++children > 22) {
                xml.skipCurrentElement();
                continue;
            }
            const QString name = xml.name().toString().toUpper();
            const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == QLatin1String("KVL_ID"))
                film.kvlId = value;
            else if (name == QLatin1String("CISLO"))
                cislo = value;
            else if (name == QLatin1String("NAZEV"))
                film.nazev = value;
            else if (name == QLatin1String("ORIG_NAZEV"))
                film.originalNazev = value;
            else if (name == QLatin1String("SHLEDNUTO"))
                film.shlednuto = value;
            else if (name == QLatin1String("TITULKY"))
                film.titulky = value;
            else if (name == QLatin1String("ZVUKY"))
                film.zvuky = value;
        }
        film.kvlId = QString::number(WholeOr(film.kvlId, 0));
        film.cislo = QString::number(WholeOr(cislo, position));
        film.shlednuto = QString::number(WholeOr(film.shlednuto, 0));
        out << film;
    }
    // The rest of the document must be well-formed too: a list cut off in transfer is no list.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        if (error) *error = xml.errorString();
        return false;
    }
    if (films) *films = out;
    return true;
}

qint64 WholeOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

QString RatingValue(const QString& rating) {
    // Worked on the digits, so that 7,99 gives 79 whatever binary fractions make of it.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(?:,(\\d*))?\\s*$"));
    const auto m = number.match(rating);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return QStringLiteral("0");
    const qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).left(15).toLongLong();
    const qint64 tenths = m.captured(3).isEmpty() ? 0 : m.captured(3).left(1).toLongLong();
    const qint64 value = whole * 10 + tenths;
    return QString::number(m.captured(1) == QLatin1String("-") ? -value : value);
}

void SplitName(const QString& fullName, QString* firstName, QString* surname) {
    QString rest = fullName;
    QString first;
    for (int moved = 0; moved < 21; ++moved) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0) break;
        first += (first.isEmpty() ? QString() : QStringLiteral(" ")) + rest.left(blank);
        rest = rest.mid(blank + 1);
    }
    *firstName = first;
    *surname = rest;
}

Sources ServiceSources(const TMyAppConfig& config) {
    Sources s;
    // A request the user stopped, or one the service let run out of its time, stops the fetching: the user
    // wants no more of these waits, and a service that fell silent would only be waited for again, film after
    // film.
    const auto failed = [] {
        return ServiceRequests::WasCancelled() || ServiceRequests::TimedOut() ? Fetched::Stop
                                                                              : Fetched::Failed;
    };
    s.fetchFilm = [&config, failed](const QString& id, TKvlData& record) {
        QString answer;
        // Without a token neither this film's request nor any later one is sent: a service that refused
        // the token or fell silent would only be waited for again, film after film.
        bool answered = false;
        const QString hash = ServiceRequests::MakeServiceHash(config, &answered);
        if (!answered) return Fetched::Stop;
        const bool ok = ServiceRequests::Fetch(
            config,
            ServiceRequests::FilmAddress(config.ServiceBaseUrl, ServiceRequests::AccountOf(config), hash, id),
            &answer);
        if (!ok) return failed();
        // A refused version and a film the service has no record of leave this film with the list's values:
        // "NOFILM" read as a record would give it a year, a length and a description of nothing.
        if (ServiceRequests::IsVersionDown(answer) || ServiceRequests::IsNoFilm(answer))
            return Fetched::Failed;
        record.SetAnswer(answer, id);
        record.Parse();
        return Fetched::Done;
    };
    s.fetchPicture = [&config, failed](const QString& address, QByteArray* bytes) {
        return ServiceRequests::FetchBytes(config, address, bytes) ? Fetched::Done : failed();
    };
    return s;
}

namespace {

// The film texts of the crew's professions (0 idea, 1 screenplay, 2 camera, 3 music, 4 sound, 5 director,
// 7 producer); other professions have none.
QString* CrewText(Import::TImportFilm& film, int profession) {
    switch (profession) {
    case 0:
        return &film.namet;
    case 1:
        return &film.scenar;
    case 2:
        return &film.kamera;
    case 3:
        return &film.hudba;
    case 4:
        return &film.zvuk;
    case 5:
        return &film.rezie;
    case 7:
        return &film.producent;
    default:
        return nullptr;
    }
}

void Append(QString& text, const QString& item) {
    if (!text.isEmpty()) text += QStringLiteral(", ");
    text += item;
}

// What a completed film adds to its row, and the links written with it.
struct Completion {
    bool done = false;
    QStringList genres, countries;
    struct Person {
        QString name, onlineId, profession, role, main;
    };
    QList<Person> crew, cast;
    QByteArray cover; // JPEG; empty when there is none
};

// *fetching turns false when the picture's request answers Stop.
Completion Complete(const TKvlData& r, const Sources& sources, Import::TImportFilm& film, bool* fetching) {
    Completion c;
    c.done = true;
    film.delka = r.Length;
    film.rok = r.Year;
    film.info = r.Descriptions[0];
    film.hodnoceni = RatingValue(r.Rating);
    film.zanr.clear();
    for (int i = 0; i < std::min<int>(r.GenreCount, int(r.Genres.size())); ++i) {
        Append(film.zanr, r.Genres[size_t(i)]);
        c.genres << r.Genres[size_t(i)];
    }
    film.zeme.clear();
    for (int i = 0; i < std::min<int>(r.CountryCount, int(r.Countries.size())); ++i) {
        Append(film.zeme, r.Countries[size_t(i)]);
        c.countries << r.Countries[size_t(i)];
    }
    for (QString* t :
         {&film.rezie, &film.producent, &film.namet, &film.scenar, &film.kamera, &film.hudba, &film.zvuk})
        t->clear();
    for (int i = 0; i < std::min<int>(r.CrewCount, int(r.CrewNames.size())); ++i) {
        const int profession = r.CrewProfessions[size_t(i)];
        if (QString* text = CrewText(film, profession)) Append(*text, r.CrewNames[size_t(i)]);
        c.crew << Completion::Person{r.CrewNames[size_t(i)], r.CrewIds[size_t(i)],
                                     QString::number(profession), QString(), QString()};
    }
    film.herci.clear();
    for (int i = 0; i < std::min<int>(r.CastCount, int(r.CastNames.size())); ++i) {
        QString first, surname;
        SplitName(r.CastNames[size_t(i)], &first, &surname);
        if (i > 0) film.herci += QStringLiteral(", ");
        film.herci += first + QLatin1Char(' ') + surname;
        c.cast << Completion::Person{r.CastNames[size_t(i)], r.CastIds[size_t(i)], QStringLiteral("6"),
                                     r.CastRoles[size_t(i)],
                                     i < 3 ? QStringLiteral("1") : QStringLiteral("0")};
    }
    const QString picture = r.PictureUrls[0];
    QByteArray bytes;
    const Fetched cover =
        picture.size() > 1 && sources.fetchPicture ? sources.fetchPicture(picture, &bytes) : Fetched::Failed;
    if (cover == Fetched::Stop) *fetching = false;
    if (cover == Fetched::Done) {
        // Stored as the program's own JPEG; what does not decode as a JPEG leaves the film without a cover.
        QImage image;
        if (image.loadFromData(bytes, "JPEG")) c.cover = PictureStore::BookletFromImage(image);
    }
    return c;
}

// The film's medium, film row, links and booklet row; false at the first row that could not be written.
bool WriteFilm(DbWindowData& db, const Import::TImportMedium& medium, const Import::TImportFilm& film,
               const ListFilm& item, const Completion& c) {
    Connection& conn = *db.UniDatabase;
    if (!Import::InsertMediumRecord(conn, medium) || !Import::InsertFilmRecord(conn, film)) return false;
    const QString& id = film.id;
    // A link that cannot be written is left out; the film stands without it. A genre or a person that could
    // be neither found nor added is such a link: it is never written as "-1".
    (void)db.LinkFilmAudio(item.zvuky, id);
    (void)db.LinkFilmSubtitles(item.titulky, id);
    for (const QString& genre : c.genres) {
        const QString genreId = db.FindOrAddCodeListItem(db.CodeListQuery(ListSql::CodeList::Zanr),
                                                         QStringLiteral("c_zanr"), genre, false, false);
        if (genreId == QLatin1String("-1")) continue;
        DataAccess::ExecSql(conn, QStringLiteral("INSERT INTO f_zanr (film_id,zanr_id) VALUES ('%1','%2')")
                                      .arg(id, DataAccess::EscapeSqlText(conn, genreId)));
    }
    for (const QString& country : c.countries) {
        const QString countryId = db.FindOrAddCodeListItem(db.CodeListQuery(ListSql::CodeList::Zeme),
                                                           QStringLiteral("c_zeme"), country, false, false);
        // A country the catalogue does not know is not linked, as in every other import.
        if (countryId.toLongLong() <= 0) continue;
        DataAccess::ExecSql(conn, QStringLiteral("INSERT INTO f_zeme (film_id,zeme_id) VALUES ('%1','%2')")
                                      .arg(id, DataAccess::EscapeSqlText(conn, countryId)));
    }
    for (const auto& p : c.crew) {
        const QString person = CodeListRows::FindOrCreatePerson(
            conn, p.name, QString::number(WholeOr(p.onlineId, 0)), p.profession);
        if (person == QLatin1String("-1")) continue;
        DataAccess::ExecSql(
            conn, QStringLiteral("INSERT INTO f_lide (film_id,lide_id,profese) VALUES ('%1','%2','%3')")
                      .arg(id, DataAccess::EscapeSqlText(conn, person), p.profession));
    }
    for (const auto& p : c.cast) {
        const QString person = CodeListRows::FindOrCreatePerson(
            conn, p.name, QString::number(WholeOr(p.onlineId, 0)), p.profession);
        if (person == QLatin1String("-1")) continue;
        DataAccess::ExecSql(
            conn,
            QStringLiteral("INSERT INTO f_herci (film_id,lide_id,role,hlavni) VALUES ('%1','%2','%3','%4')")
                .arg(id, DataAccess::EscapeSqlText(conn, person), DataAccess::EscapeSqlText(conn, p.role),
                     p.main));
    }
    // Every imported film has exactly one booklet row, with the cover or without a picture.
    if (!c.cover.isEmpty()) return PictureStore(conn, QString()).WriteBooklet(id, c.cover);
    return conn.Exec(QStringLiteral("insert into booklet (film_id) values (%1)").arg(id));
}

// Whether the film at this position of the list is one the service is asked to complete.
bool ToComplete(const ListFilm& item, int position, const Sources& sources) {
    return WholeOr(item.kvlId, 0) > 0 && position < CompletedFilms && sources.fetchFilm;
}

// One film of the list in its own transaction; false when nothing of it was written (*reason then holds
// the database's words). The service is asked only while *fetching, which a request answering Stop turns
// false. *completed tells whether the film got the service's record.
bool ImportFilm(DbWindowData& db, const TMyAppConfig& config, const ListFilm& item, int position,
                const Sources& sources, const Import::CodeListAdded& added, bool* fetching, bool* completed,
                QString* reason) {
    Connection& conn = *db.UniDatabase;
    Import::TImportFilm film;
    Import::TImportMedium medium;
    Completion completion;
    // The film record comes from the service before anything is written, so that no transaction waits for
    // the network. A lookup that fails on the way (DbError) leaves the film out.
    try {
        Import::SetFilmRecordDefaults(conn, config, sources.today, film, added);
        Import::SetMediumRecordDefaults(conn, config, sources.today, medium, added);
    } catch (const DataAccess::DbError& e) {
        *reason = QString::fromStdString(e.what());
        return false;
    }
    if (*fetching && ToComplete(item, position, sources)) {
        TKvlData record;
        switch (sources.fetchFilm(item.kvlId, record)) {
        case Fetched::Done:
            completion = Complete(record, sources, film, fetching);
            break;
        case Fetched::Stop:
            *fetching = false;
            break;
        case Fetched::Failed:
            break;
        }
    }
    *completed = completion.done;
    if (!DataAccess::BeginTransaction(conn)) {
        *reason = conn.LastError();
        return false;
    }
    try {
        const qint64 mediumId = sources.nextMediumId ? sources.nextMediumId(conn)
                                                     : DataAccess::NextId(conn, QStringLiteral("medium"));
        medium.id = QString::number(mediumId);
        medium.cislo = item.cislo;
        medium.nazev = item.nazev;
        film.id = QString::number(DataAccess::NextFilmId(conn));
        film.medium_id = medium.id;
        film.kvl_id = item.kvlId;
        film.cislo = item.cislo;
        film.shlednuto = item.shlednuto;
        film.nazev = item.nazev;
        film.original_nazev = item.originalNazev;
        film.zvuky = item.zvuky;
        film.titulky = item.titulky;
        film.jebooklet = completion.cover.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
        if (!completion.done) {
            film.zanr.clear();
            film.zeme.clear();
        }
        if (mediumId > 0 && WriteFilm(db, medium, film, item, completion) &&
            DataAccess::CommitTransaction(conn))
            return true;
        *reason = conn.LastError();
    } catch (const DataAccess::DbError& e) {
        *reason = QString::fromStdString(e.what());
    }
    DataAccess::RollbackTransaction(conn);
    return false;
}

} // namespace

Result ImportFilms(DbWindowData& db, const TMyAppConfig& config, const QList<ListFilm>& films,
                   const Sources& sources, const std::function<void(int index, int count)>& progress) {
    Result result;
    // A code list that gains a row on the way is loaded again, so that its next new row counts it.
    const Import::CodeListAdded added = [&db](const QString& table) {
        for (int i = 0; i < ListSql::CodeListCount; ++i) {
            const auto list = static_cast<ListSql::CodeList>(i);
            if (ListSql::CodeListTable(list) == table && db.CodeListQuery(list))
                db.CodeListQuery(list)->Refresh();
        }
    };
    const int count = int(films.size());
    bool fetching = true;
    for (int i = 0; i < count; ++i) {
        const ListFilm& item = films[i];
        if (progress) progress(i, count);

        bool completed = false;
        QString reason;
        if (ImportFilm(db, config, item, i, sources, added, &fetching, &completed, &reason)) {
            ++result.written;
            if (ToComplete(item, i, sources)) ++result.toComplete;
            if (completed) ++result.completed;
        } else if (result.failed++ == 0) {
            result.firstFailedFilm = item.nazev;
            result.firstFailure = reason;
        }
    }
    result.stopped = !fetching;
    return result;
}

Report ReportOf(const Result& result, int films) {
    Report report;
    const bool allCompleted = result.completed == result.toComplete && !result.stopped;
    report.allWell = result.failed == 0 && allCompleted;
    if (report.allWell) {
        report.text = QString::fromUtf8("Import proběhl v pořádku.");
        return report;
    }
    const QString counts = QString::fromUtf8("\nFilmy doplněné informacemi z KVL: %1"
                                             "\nFilmy zapsané bez informací z KVL: %2")
                               .arg(result.completed)
                               .arg(result.written - result.completed);
    if (result.stopped)
        report.text = QString::fromUtf8("Import skončil, stahování informací z KVL bylo přerušeno.") + counts;
    else if (result.failed > 0)
        report.text = QString::fromUtf8("Import skončil, %1 z %2 filmů se nepodařilo zapsat do databáze.")
                          .arg(result.failed)
                          .arg(films) +
                      (allCompleted ? QString() : counts);
    else
        report.text =
            QString::fromUtf8("Import skončil, u některých filmů se nepodařilo stáhnout informace z KVL.") +
            counts;
    if (result.stopped && result.failed > 0)
        report.text +=
            QString::fromUtf8("\nFilmy, které se nepodařilo zapsat do databáze: %1").arg(result.failed);
    if (result.failed > 0)
        report.text +=
            QString::fromUtf8("\nFilm %1 nebyl zapsán: %2").arg(result.firstFailedFilm, result.firstFailure);
    return report;
}

} // namespace KvlImport
