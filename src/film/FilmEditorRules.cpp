/*
 * Supplies a film editor with its decisions, SQL texts and database steps; no state is kept here,
 * so the caller passes in the connection, list or snapshot to work on. The loaders read a film's
 * links into rows that serve both as display text and as the snapshot for a cancelled edit. For a
 * cancel, RunUndo fills in what the database knows, UndoStatements turns that into SQL without
 * touching the database, and RunUndo executes it in one transaction. Duplicating likewise collects
 * its statements first and then runs them together. Functions that walk a DataSet move its current
 * row, and some reset its filter.
 */
#include "film/FilmEditorRules.h"

#include "db/DataAccess.h"
#include "db/RowCheck.h"
#include "film/FilmDelete.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace FilmEditorRules {

namespace {

// A value read from the database, written back bare: NULL when empty.
QString Bare(const QVariant& value) {
    // The text goes into SQL without quotes, so an empty value has to become the word NULL;
    // otherwise the value list would hold two commas in a row and fail to parse.
    const QString text = value.isNull() ? QString() : value.toString();
    return text.isEmpty() ? QStringLiteral("NULL") : text;
}

// Accepts a non-empty run of digits, so a sign, a blank or a decimal point is refused. Ids are
// joined into SQL without quotes below, and this check decides whether that is done at all.
bool IsId(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

// ---- pages ----

QString FunctionKeyTarget(int key, Page page) {
    // The result is the name of a control, and an empty string means that the key does nothing on
    // this page. F2, F10 and F11 ignore the page; the other keys depend on it, so F8 gives SBkvl
    // on the film page but CheckOscar on the prizes page.
    switch (key) {
    case Qt::Key_F2:
        return QStringLiteral("SBuloz");
    case Qt::Key_F10:
        return QStringLiteral("SBnacistzdvd");
    case Qt::Key_F11:
        return QStringLiteral("SBnacistzblueray");
    case Qt::Key_F8:
        if (page == PageFilm) return QStringLiteral("SBkvl");
        if (page == PagePrizes) return QStringLiteral("CheckOscar");
        if (page == PageAvi) return QStringLiteral("SBinfofrom");
        return {};
    case Qt::Key_F4:
        return page == PagePrizes ? QStringLiteral("SBeditujbonus") : QString();
    case Qt::Key_F5:
        if (page == PageCast) return QStringLiteral("SBpridejobsazeni");
        if (page == PagePrizes) return QStringLiteral("SBaddbonus");
        return {};
    case Qt::Key_F6:
        if (page == PageFilm) return QStringLiteral("SBakt");
        if (page == PagePrizes) return QStringLiteral("SBaddcenu");
        return {};
    case Qt::Key_F9:
        if (page == PagePrizes) return QStringLiteral("CheckClev");
        if (page == PageAvi) return QStringLiteral("SBprehrat");
        return {};
    default:
        return {};
    }
}

// ---- opening ----

OpenMode ModeFromSender(const QString& senderName) {
    if (senderName == QLatin1String("SBduplikujfilm")) return OpenMode::Duplicate;
    if (senderName == QLatin1String("SBpridatfilm")) return OpenMode::New;
    // The medium editor names its online button differently.
    if (senderName == QLatin1String("SBpridatfilmkvl") || senderName == QLatin1String("SBpridatkvl"))
        return OpenMode::NewOnline;
    // Any other sender, an unnamed one included, opens the editor on an existing film.
    return OpenMode::Edit;
}

// Translates the name of a detail page into the editor page to start on. Names outside the table,
// such as TSobsazeni or an empty one, give page 0.
int StartPageFromDetail(const QString& detailPageName) {
    static const std::pair<const char*, int> pages[] = {{"TSdetail", 2}, {"TSobaly", 3}, {"TSgalerie", 4},
                                                        {"TSceny", 5},   {"TSavi", 6},   {"TSmedium", 7}};
    for (auto [name, page] : pages)
        if (detailPageName == QLatin1String(name)) return page;
    return 0;
}

QString FilmRowSql(const QString& filmId) {
    return QStringLiteral("select * from film where id='") + filmId + QLatin1Char('\'');
}

QString MediumRowSql(const QString& mediumId) {
    return QStringLiteral("select * from medium where id='") + mediumId + QLatin1Char('\'');
}

// Starts from all columns of the source row, so a column added to the table is copied unless it is
// removed here. The id, the edit date and the two prize marks are dropped, and both numbers are
// replaced by the ones the caller has worked out.
QVariantMap DuplicateFilmValues(const QVariantMap& source, qint64 nextNumber, qint64 nextNumberInType) {
    QVariantMap values = source;
    values.remove(QStringLiteral("id"));
    values.remove(QStringLiteral("datum_editace"));
    values.remove(QStringLiteral("oscar"));
    values.remove(QStringLiteral("clev"));
    values.insert(QStringLiteral("cislo"), nextNumber);
    values.insert(QStringLiteral("vlicislo"), nextNumberInType);
    return values;
}

QVariantMap DuplicateMediumValues(const QVariantMap& source, qint64 nextNumber, qint64 nextNumberInType) {
    QVariantMap values = source;
    values.remove(QStringLiteral("id"));
    values.remove(QStringLiteral("datum_editace"));
    values.insert(QStringLiteral("cislo"), nextNumber);
    values.insert(QStringLiteral("vlicislo"), nextNumberInType);
    // The copy counts as a single piece, whatever numbers the source medium had in these two
    // columns.
    values.insert(QStringLiteral("ks"), 1);
    values.insert(QStringLiteral("dks"), 1);
    return values;
}

// Begins with " and ", so it can only be appended to a query that already has a where condition.
QString TypeCondition(int typeId) {
    return QStringLiteral(" and typ_id='") + QString::number(typeId) + QLatin1Char('\'');
}

// Gives 0 for a null or empty list and then leaves rowName untouched. Otherwise the list's current
// row moves.
int DefaultCodeListId(DataSet* list, const QString& name, DataSet::LocateOptions options, QString* rowName) {
    if (!list || list->RecordCount() == 0) return 0;
    list->Locate(QStringLiteral("nazev"), name, options);
    // The outcome of Locate is not looked at: name and id both come from the row that is current
    // afterwards. A caller that needs to know whether it got the requested entry can compare
    // rowName with the name it asked for.
    if (rowName) *rowName = list->Text(QStringLiteral("nazev"));
    return int(list->Int(QStringLiteral("id")));
}

// ---- check lists ----

namespace {

// Walks the rows by moving the set itself, so the callback reads the current row through the same
// set. The former position is not restored, and the callback must not move the set or change its
// filter, because the row count is read again on each pass.
template <typename Each> void ForEachRow(DataSet& set, Each each) {
    for (int row = 0; row < set.RecordCount(); ++row) {
        set.MoveTo(row);
        each();
    }
}

// Replaces whatever filter the set had and leaves it unfiltered with an empty filter text, so a
// caller relying on its own filter has to set it again. The last member of the item, the channel,
// stays 0 here; AudioItems fills it.
QVector<CheckItem> FilteredItems(DataSet& set, const QString& filter, const QString& textField) {
    QVector<CheckItem> items;
    set.SetFiltered(false);
    set.SetFilter(filter);
    set.SetFiltered(true);
    ForEachRow(set, [&] { items.append({set.Text(textField), int(set.Int(QStringLiteral("id"))), 0}); });
    set.SetFilter(QString());
    set.SetFiltered(false);
    return items;
}

} // namespace

QVector<CheckItem> GenreItems(DataSet& genres) {
    return FilteredItems(genres, QStringLiteral(" stav='1'"), QStringLiteral("nazev"));
}

QString SubtitleTextField(bool abbreviations) {
    return abbreviations ? QStringLiteral("t_zkratka") : QStringLiteral("t_nazev");
}

QString CountryTextField(int countryDisplay) {
    // Any value other than 0 and 1 selects the abbreviation, so an unexpected setting still yields
    // a column that can be read.
    return countryDisplay == 0   ? QStringLiteral("nazev")
           : countryDisplay == 1 ? QStringLiteral("vlastni_nazev")
                                 : QStringLiteral("zkratka");
}

// Subtitles and countries come from the same set but are switched on by different columns,
// stav_tit and stav, so a country can be offered in one check list and be absent from the other.
QVector<CheckItem> SubtitleItems(DataSet& countries, bool abbreviations) {
    return FilteredItems(countries, QStringLiteral(" stav_tit='1'"), SubtitleTextField(abbreviations));
}

QVector<CheckItem> CountryItems(DataSet& countries, int countryDisplay) {
    return FilteredItems(countries, QStringLiteral(" stav='1'"), CountryTextField(countryDisplay));
}

// The texts follow the order of the list, not of ids: with rows 1, 2, 3 and ids 3, 1 the text of
// row 1 comes first. An id without a row is left out and a repeated id gives one text. The filter
// is switched off so that entries hidden from the check lists still get their text.
QStringList LinkTexts(DataSet& list, const QString& textField, const QList<int>& ids) {
    QStringList texts;
    list.SetFiltered(false);
    ForEachRow(list, [&] {
        if (ids.contains(int(list.Int(QStringLiteral("id"))))) texts << list.Text(textField);
    });
    return texts;
}

// Merges the ticked items with the kept pairs, whose texts are looked up in the database. Returns
// an empty list with ok false when one of those lookups fails, so the caller has to test ok before
// taking an empty result as "no audio".
QStringList AudioLinkTexts(Connection& conn, DataSet& audioLanguages, bool abbreviations,
                           const QVector<CheckItem>& ticked, const QVector<AudioItem>& kept, bool* ok) {
    *ok = true;
    using Key = std::pair<qint64, qint64>; // channel position, language position
    struct Named {
        Key key;
        QString text;
    };
    const QString language = abbreviations ? QStringLiteral("z_zkratka") : QStringLiteral("z_nazev");
    QVector<Named> out;
    // The keys the list is sorted by, for the ticked items (given in the order of the check list).
    QHash<std::pair<int, int>, Key> keys;
    // The key needs both ids because one language can occur under several channels. A ticked item
    // that is missing from the set gets the default key (0,0).
    ForEachRow(audioLanguages, [&] {
        keys.insert({int(audioLanguages.Int(QStringLiteral("kanal_id"))),
                     int(audioLanguages.Int(QStringLiteral("id")))},
                    {audioLanguages.Int(QStringLiteral("kanal_pozice")),
                     audioLanguages.Int(QStringLiteral("pozice"))});
    });
    for (const CheckItem& item : ticked)
        out.append({keys.value({item.channelId, item.id}), item.text});
    // Kept pairs are collected apart from the ticked ones, because they must be sorted among
    // themselves before they can be merged.
    QVector<Named> extra;
    for (const AudioItem& a : kept) {
        // A language without a channel has no channel row; its name is the language's alone, as in the list.
        QSqlQuery q = conn.Select(
            QStringLiteral(
                "select z.%1, z.pozice, k.nazev, k.pozice from c_zeme z left join c_kanal k on k.id=%2 "
                "where z.id=%3")
                .arg(language)
                .arg(a.ChannelId)
                .arg(a.LanguageId),
            ok);
        if (!*ok) return {};
        // A language that no longer exists adds no text and is not an error.
        if (!q.next()) continue;
        // Pairs compare by their first member, so the channel's position decides and the
        // language's position breaks ties. Without a channel row the position is NULL, which reads
        // as 0, and the text starts with a blank, just as AudioItems builds it from an empty
        // channel name.
        extra.append({{q.value(3).toLongLong(), q.value(1).toLongLong()},
                      q.value(2).toString() + QLatin1Char(' ') + q.value(0).toString()});
    }
    // The stable sort keeps pairs with equal positions in the order in which they were given.
    std::stable_sort(extra.begin(), extra.end(),
                     [](const Named& a, const Named& b) { return a.key < b.key; });
    // Each kept item goes before the first entry with a greater key, hence after equal ones. With
    // ticked keys (1,2) and (3,1), the kept items (1,2) and (2,4) give (1,2), kept (1,2), kept
    // (2,4), (3,1). The ticked items are not reordered among themselves.
    for (const Named& item : extra) {
        const auto after =
            std::find_if(out.begin(), out.end(), [&](const Named& o) { return item.key < o.key; });
        out.insert(after, item);
    }
    QStringList texts;
    for (const Named& item : out)
        texts << item.text;
    return texts;
}

QVector<CheckItem> AudioItems(DataSet& audioLanguages, bool abbreviations, bool channelLessFirst) {
    QVector<CheckItem> items;
    const QString language = abbreviations ? QStringLiteral("z_zkratka") : QStringLiteral("z_nazev");
    ForEachRow(audioLanguages, [&] {
        const int id = int(audioLanguages.Int(QStringLiteral("id")));
        CheckItem item{audioLanguages.Text(QStringLiteral("kanal_nazev")) + QLatin1Char(' ') +
                           audioLanguages.Text(language),
                       id, int(audioLanguages.Int(QStringLiteral("kanal_id")))};
        // Prepending reverses the order: if the set delivers 271, 272 and 273 in turn, the list
        // begins with 273, 272, 271. The other items follow in the order of the set.
        if (channelLessFirst && id >= 271 && id <= 273)
            items.prepend(item);
        else
            items.append(item);
    });
    return items;
}

// ---- loaders ----

QString CrewSql(const QString& filmId) {
    // The join drops a link whose person is missing from lide. f.* brings profese and pozice
    // along, which LoadCrewRows reads by name.
    return QStringLiteral("select f.*,l.jmeno as jmeno,l.prijmeni as prijmeni from f_lide as f, lide as l "
                          "where f.film_id='") +
           filmId + QStringLiteral("' and f.lide_id=l.id");
}

QString CastSql(const QString& filmId) {
    // pozice is read too, so that a cancelled edit can put the cast back in its order.
    return QStringLiteral("SELECT f_herci.id,f_herci.lide_id, f_herci.role as role, f_herci.hlavni as "
                          "hlavni,lide.jmeno as jmeno,lide.prijmeni as prijmeni,f_herci.pozice as pozice "
                          "from f_herci,lide where (f_herci.film_id=") +
           filmId + QStringLiteral(") and (f_herci.lide_id=lide.id) ");
}

QString CountriesSql(const QString& filmId) {
    // f.* returns all columns of the link row, which is why LoadIds looks for zeme_id by name
    // instead of taking the first column.
    return QStringLiteral("select f.*,z.nazev as nazev from f_zeme as f,c_zeme as z where f.film_id='") +
           filmId + QStringLiteral("' and f.zeme_id=z.id");
}

QString GenresSql(const QString& filmId) {
    return QStringLiteral("select zanr_id from f_zanr where film_id='") + filmId + QLatin1Char('\'');
}

QString AudioSql(const QString& filmId) {
    // LoadAudioPairs reads these two columns by position, so their order here must not change
    // without changing it there.
    return QStringLiteral("select zvuk_id,kanal_id from f_zvuk where film_id='") + filmId + QLatin1Char('\'');
}

QString SubtitlesSql(const QString& filmId) {
    return QStringLiteral("select tit_id from f_tit where film_id='") + filmId + QLatin1Char('\'');
}

QString BonusSql(const QString& filmId) {
    // The result has an inner join to the bonus kind, so a bonus whose kind is missing from
    // c_bonus does not appear. The film id ends the text without quotes; an empty id would leave
    // the statement incomplete.
    return QStringLiteral("select bonus.id as id,bonus.zanr_id,bonus.cislo as cislo, bonus.nazev as "
                          "nazev,bonus.cz_zvuk as cz_zvuk,bonus.cz_tit as cz_tit,bonus.info as "
                          "info,bonus.info_text as info_text,bonus.delka as delka, bonus.shlednuto as "
                          "shlednuto,bonus.vhodnoceni as vhodnoceni, c_bonus.nazev as zanr from "
                          "bonus,c_bonus where bonus.zanr_id=c_bonus.id and film_id=") +
           filmId;
}

QString PrizeSql(const QString& filmId) {
    // Both the competition and the category must exist for a prize to be listed. As in BonusSql,
    // the film id is appended bare and has to be a number.
    return QStringLiteral("select ceny.id as id,ceny.kategorie_id as kategorie_id,ceny.soutez_id as "
                          "soutez_id,ceny.rok as rok, c_soutez.nazev as soutez,c_kategorie.nazev as "
                          "kategorie,ceny.info as info,ceny.info_text as info_text from "
                          "ceny,c_soutez,c_kategorie where c_soutez.id=ceny.soutez_id and "
                          "c_kategorie.id=ceny.kategorie_id and film_id=") +
           filmId;
}

// The output is emptied before the query runs, so after a failure the caller holds no rows of a
// previous film. The same holds for the other three loaders.
bool LoadCrewRows(Connection& conn, const QString& filmId, QVector<CrewRow>* rows, QString* error) {
    rows->clear();
    bool ok = false;
    QSqlQuery q = conn.Select(CrewSql(filmId), &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    while (q.next()) {
        const QSqlRecord r = q.record();
        // The position stays a QVariant so that NULL remains distinct from 0; Position needs that
        // difference when an undo writes the row back.
        rows->append({r.value(QStringLiteral("lide_id")).toString(),
                      r.value(QStringLiteral("profese")).toInt(), r.value(QStringLiteral("pozice")),
                      r.value(QStringLiteral("jmeno")).toString(),
                      r.value(QStringLiteral("prijmeni")).toString()});
    }
    return true;
}

bool LoadCastRows(Connection& conn, const QString& filmId, QVector<CastRow>* rows, QString* error) {
    rows->clear();
    bool ok = false;
    QSqlQuery q = conn.Select(CastSql(filmId), &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    while (q.next()) {
        const QSqlRecord r = q.record();
        // The main-role flag is kept as text, because JoinCast compares it with "1" and the undo
        // writes it back as it was read.
        rows->append(
            {r.value(QStringLiteral("lide_id")).toString(), r.value(QStringLiteral("role")).toString(),
             r.value(QStringLiteral("hlavni")).toString(), r.value(QStringLiteral("pozice")),
             r.value(QStringLiteral("jmeno")).toString(), r.value(QStringLiteral("prijmeni")).toString()});
    }
    return true;
}

// Serves the country, genre and subtitle queries alike, since it finds the id column by itself.
bool LoadIds(Connection& conn, const QString& sql, QStringList* ids, QString* error) {
    ids->clear();
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    // The first column that is an id of the linked row (zeme_id, zanr_id, tit_id).
    while (q.next()) {
        const QSqlRecord r = q.record();
        // Column 0 is the fallback when none of the three names occurs. Names are compared in
        // lower case, so a driver that reports them in capitals works too.
        int column = 0;
        for (int i = 0; i < r.count(); ++i) {
            const QString name = r.fieldName(i).toLower();
            if (name == QLatin1String("zeme_id") || name == QLatin1String("zanr_id") ||
                name == QLatin1String("tit_id")) {
                column = i;
                break;
            }
        }
        ids->append(q.value(column).toString());
    }
    return true;
}

bool LoadAudioPairs(Connection& conn, const QString& filmId, QVector<AudioItem>* items, QString* error) {
    items->clear();
    bool ok = false;
    QSqlQuery q = conn.Select(AudioSql(filmId), &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    while (q.next())
        items->append({q.value(1).toInt(), q.value(0).toInt()});
    return true;
}

// The index of the result is the profession number. Two people with profession 2, A B and C D,
// give "A B, C D" in texts[2].
std::array<QString, 8> CrewTexts(const QVector<CrewRow>& rows) {
    std::array<QString, 8> texts;
    for (const CrewRow& row : rows) {
        // The range check protects the array index. Profession 6 is left out as well, so texts[6]
        // stays empty.
        if (row.profession < 0 || row.profession > 7 || row.profession == 6) continue;
        QString& text = texts[row.profession];
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += row.firstName + QLatin1Char(' ') + row.surname;
    }
    return texts;
}

CastTexts JoinCast(const QVector<CastRow>& rows) {
    // The separator goes in only once the text is longer than one character: an actor without names
    // contributes a lone blank, and the next name follows it directly.
    CastTexts texts;
    // Example: a nameless actor followed by A B and C D gives " ", then " A B", then " A B, C D".
    auto append = [](QString& text, const QString& name) {
        if (text.size() > 1) text += QStringLiteral(", ");
        text += name;
    };
    for (const CastRow& row : rows) {
        const QString name = row.firstName + QLatin1Char(' ') + row.surname;
        append(texts.all, name);
        // A main actor appears in both texts; an empty or different flag puts the name into the
        // full cast alone.
        if (row.main == QLatin1String("1")) append(texts.main, name);
    }
    return texts;
}

// ---- snapshot and undo ----

namespace {

// Turns a saved position back into SQL for an unquoted place: 3 stays 3, while NULL, an empty text
// or anything that is not a whole number becomes NULL.
QString Position(const QVariant& position) {
    bool isNumber = false;
    const qint64 n = position.toString().toLongLong(&isNumber);
    return (position.isNull() || !isNumber) ? QStringLiteral("NULL") : QString::number(n);
}

bool Exists(const UndoInput& input, const QString& personId) {
    return input.existingPeople.count(personId) > 0;
}

} // namespace

// Works purely on its input, so the caller must have filled in existingPeople and the two flags
// beforehand, as RunUndo does. An id that is not all digits yields no statements, because it would
// be joined bare into the deletes.
QStringList UndoStatements(const UndoInput& input, const QString& provider) {
    QStringList sql;
    const QString& f = input.filmId;
    if (!IsId(f)) return sql;
    if (input.existingFilm) {
        // Groups the user did not change are left alone. In a changed group the delete has to
        // precede the inserts; the other way round it would remove the restored rows too.
        if (input.crewChanged) {
            sql << QStringLiteral("DELETE FROM f_lide WHERE film_id=") + f;
            for (const CrewRow& row : input.snapshot.crew)
                if (Exists(input, row.personId))
                    sql << QStringLiteral("INSERT INTO f_lide (film_id,lide_id,profese,pozice) VALUES "
                                          "('%1','%2','%3',%4)")
                               .arg(f, row.personId, QString::number(row.profession), Position(row.position));
        }
        if (input.castChanged) {
            sql << QStringLiteral("DELETE FROM f_herci WHERE film_id=") + f;
            for (const CastRow& row : input.snapshot.cast)
                if (Exists(input, row.personId))
                    sql << QStringLiteral("INSERT INTO f_herci (film_id,lide_id,role,hlavni,pozice) VALUES "
                                          "('%1','%2','%3','%4',%5)")
                               .arg(f, row.personId, DataAccess::EscapeSqlText(provider, row.role),
                                    row.main.isEmpty() ? QStringLiteral("0") : row.main,
                                    Position(row.position));
        }
        if (input.countriesChanged) {
            sql << QStringLiteral("DELETE FROM f_zeme WHERE film_id=") + f;
            for (const QString& country : input.snapshot.countries)
                sql << QStringLiteral("INSERT INTO f_zeme (film_id,zeme_id) VALUES ('%1','%2')")
                           .arg(f, country);
        }
        if (input.genresChanged) {
            sql << QStringLiteral("DELETE FROM f_zanr WHERE film_id=") + f;
            for (const QString& genre : input.snapshot.genres)
                sql << QStringLiteral("INSERT INTO f_zanr (film_id,zanr_id) VALUES ('%1','%2')")
                           .arg(f, genre);
        }
        // An existing film ends here: its own row and its medium are not part of this undo.
        return sql;
    }
    // A new or duplicated film: every row written under its id goes, its links and booklet included. The
    // id was claimed for this editor, so those rows are its own; a film row of that id that the editor did
    // not write belongs to someone who took the id regardless, and then nothing under it is touched.
    bool isNumber = false;
    // A run of digits too long for 64 bits passes IsId but fails to convert, and then nothing is
    // deleted.
    const qint64 film = f.toLongLong(&isNumber);
    if (!isNumber) return sql;
    if (!input.filmTakenByOther) sql << FilmDelete::FilmRowStatements(film);
    // Its new medium was never saved: covers, prints and open loans made on the medium page go with it. The
    // loan history stays: it is the record of what happened, and no later medium takes an id it names.
    if (input.mediumIsNew && IsId(input.mediumId)) {
        for (const char* table : {"obaly", "potisky", "z_item"})
            sql << QStringLiteral("DELETE FROM %1 WHERE medium_id=").arg(QLatin1String(table)) +
                       input.mediumId;
    }
    return sql;
}

namespace {

struct PictureFile {
    QString table;
    QString folderSuffix;
    QString file;
};

// Notes file names together with what RemoveUnsharedFiles later needs to find them. A failed read
// adds nothing and is not reported, so the undo goes on and those files stay on disk.
void CollectFiles(Connection& conn, const QString& table, const QString& suffix, const QString& condition,
                  QVector<PictureFile>* files) {
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select file from %1 where %2").arg(table, condition), &ok);
    if (!ok) return;
    while (q.next())
        files->append({table, suffix, q.value(0).toString()});
}

} // namespace

// Takes the input by value because it sets existingPeople and the flags itself. A film id that is
// not a number means there is nothing to undo and counts as success.
bool RunUndo(Connection& conn, UndoInput input, bool fromMediumEditor, const QString& pictureBase,
             QString* error) {
    if (!IsId(input.filmId)) return true;
    // The people of the snapshots who are still in the people table.
    QStringList people;
    for (const CrewRow& row : input.snapshot.crew)
        if (IsId(row.personId)) people << row.personId;
    for (const CastRow& row : input.snapshot.cast)
        if (IsId(row.personId)) people << row.personId;
    input.existingPeople.clear();
    if (!people.isEmpty()) {
        // A person with several roles appears repeatedly in the snapshots; removing the repeats
        // keeps the id list short. The list holds digits only, because other ids were passed over
        // above.
        people.removeDuplicates();
        bool ok = false;
        QSqlQuery q =
            conn.Select(QStringLiteral("select id from lide where id in (%1)").arg(people.join(',')), &ok);
        if (!ok) {
            if (error) *error = conn.LastError();
            return false;
        }
        while (q.next())
            input.existingPeople.insert(q.value(0).toString());
    }
    // The names have to be collected before the statements run, since the rows that hold them are
    // deleted by then.
    QVector<PictureFile> files;
    if (!input.existingFilm) {
        bool ok = false;
        input.filmTakenByOther =
            !input.filmInserted && !RowCheck::ReadRow(conn, FilmRowSql(input.filmId), &ok).isEmpty();
        if (!ok) {
            if (error) *error = conn.LastError();
            return false;
        }
        input.mediumIsNew = false;
        // When the medium editor opened this one, the medium belongs to that editor, so its rows
        // and files are left to it.
        if (!fromMediumEditor && IsId(input.mediumId)) {
            bool ok = false;
            const QVariantMap medium = RowCheck::ReadRow(conn, MediumRowSql(input.mediumId), &ok);
            // A medium counts as new only if the read succeeded and found no row. After a failed
            // read it is treated as existing, so none of its covers, prints or loans are deleted
            // by mistake.
            input.mediumIsNew = ok && medium.isEmpty();
        }
        const QString byFilm = QStringLiteral("film_id=") + input.filmId;
        if (!input.filmTakenByOther) {
            CollectFiles(conn, QStringLiteral("obaly"), QStringLiteral("_obal"), byFilm, &files);
            CollectFiles(conn, QStringLiteral("galerie"), QStringLiteral("_galerie"), byFilm, &files);
        }
        if (input.mediumIsNew) {
            const QString byMedium = QStringLiteral("medium_id=") + input.mediumId;
            CollectFiles(conn, QStringLiteral("obaly"), QStringLiteral("_obal"), byMedium, &files);
            CollectFiles(conn, QStringLiteral("potisky"), QStringLiteral("_potisk"), byMedium, &files);
        }
    }
    const QStringList statements = UndoStatements(input, conn.ProviderName());
    // Nothing changed, so no transaction is opened.
    if (statements.isEmpty()) return true;
    if (!DataAccess::BeginTransaction(conn)) {
        if (error) *error = conn.LastError();
        return false;
    }
    for (const QString& sql : statements) {
        if (!DataAccess::ExecSql(conn, sql)) {
            // The error text is taken before the rollback, which is a database call of its own and
            // could replace it.
            if (error) *error = conn.LastError();
            DataAccess::RollbackTransaction(conn);
            return false;
        }
    }
    if (!DataAccess::CommitTransaction(conn)) {
        // Returning here keeps the picture files, as the rows that name them may still exist.
        if (error) *error = conn.LastError();
        return false;
    }
    // The files go only after the rows are gone, and only when no other row names them.
    PictureStore store(conn, pictureBase);
    for (const PictureFile& p : files)
        store.RemoveUnsharedFiles(p.table, p.folderSuffix, {p.file});
    return true;
}

// ---- duplicate ----

bool DuplicateLinkStatements(Connection& conn, const QString& sourceId, const QString& newId,
                             QStringList* statements, QString* error) {
    // Describes one link table: the start of its insert, the columns to copy and whether values
    // are quoted. The insert text must match the flag: it ends with an opening bracket for bare
    // values and with a bracket and a quote for quoted ones.
    struct Copy {
        const char* table;
        const char* insert;
        QStringList columns;
        bool quoted;
    };
    const Copy copies[] = {
        {"f_zanr", "INSERT INTO f_zanr ( film_id , zanr_id ) VALUES (", {"zanr_id"}, false},
        {"f_zvuk",
         "INSERT INTO f_zvuk ( film_id , zvuk_id,kanal_id ) VALUES (",
         {"zvuk_id", "kanal_id"},
         false},
        {"f_tit", "INSERT INTO f_tit ( film_id , tit_id ) VALUES (", {"tit_id"}, false},
        {"f_zeme", "INSERT INTO f_zeme ( film_id , zeme_id ) VALUES (", {"zeme_id"}, false},
        {"f_lide",
         "INSERT INTO f_lide ( film_id , lide_id,profese ) VALUES ('",
         {"lide_id", "profese"},
         true},
        {"f_herci",
         "INSERT INTO f_herci ( film_id , lide_id,role,hlavni ) VALUES ('",
         {"lide_id", "role", "hlavni"},
         true},
    };
    statements->clear();
    // Only builds the text and writes nothing, so a failed read leaves the new film untouched.
    for (const Copy& copy : copies) {
        bool ok = false;
        QSqlQuery q = conn.Select(
            QStringLiteral("select * from %1 where film_id='%2'").arg(QLatin1String(copy.table), sourceId),
            &ok);
        if (!ok) {
            if (error) *error = conn.LastError();
            return false;
        }
        while (q.next()) {
            // Bare example: new id 9, zvuk_id 3 and an empty kanal_id give "VALUES (9,3,NULL)".
            // Quoted example: lide_id 4 and profese 2 give "VALUES ('9','4','2')"; each value
            // first closes the quote of the one before it.
            QString sql = QLatin1String(copy.insert) + newId;
            for (const QString& column : copy.columns) {
                const QVariant value = q.record().value(column);
                if (copy.quoted)
                    sql += QStringLiteral("','") + (column == QLatin1String("role")
                                                        ? DataAccess::EscapeSqlText(conn, value.toString())
                                                        : value.toString());
                else
                    sql += QLatin1Char(',') + Bare(value);
            }
            sql += copy.quoted ? QStringLiteral("')") : QStringLiteral(")");
            *statements << sql;
        }
    }
    return true;
}

// Reads everything from the source first and writes afterwards in one transaction, so a failure
// while writing rolls back links and booklet together.
bool CopyForDuplicate(Connection& conn, const QString& sourceId, const QString& newId, QString* error) {
    if (!IsId(sourceId) || !IsId(newId)) {
        if (error) *error = QStringLiteral("invalid film id");
        return false;
    }
    QStringList statements;
    if (!DuplicateLinkStatements(conn, sourceId, newId, &statements, error)) return false;
    bool pictureOk = false;
    // A booklet that cannot be read does not stop the copy: the new film then gets its row without
    // a picture.
    const QByteArray booklet = conn.ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                QStringLiteral("film_id=") + sourceId, &pictureOk);
    if (!DataAccess::BeginTransaction(conn)) {
        if (error) *error = conn.LastError();
        return false;
    }
    auto fail = [&] {
        if (error) *error = conn.LastError();
        DataAccess::RollbackTransaction(conn);
        return false;
    };
    for (const QString& sql : statements)
        if (!DataAccess::ExecSql(conn, sql)) return fail();
    // The new film gets a booklet row of its own (the row that holds its id when it was claimed), with a
    // copy of the picture when the original has one.
    bool ok = false;
    QSqlQuery held = conn.Select(QStringLiteral("select id from booklet where film_id=") + newId, &ok);
    if (!ok) return fail();
    const bool hasRow = held.next();
    // Releases the finished read before the same connection writes to that table.
    held.finish();
    if (!hasRow &&
        !DataAccess::ExecSql(conn, QStringLiteral("insert into booklet (film_id) values (%1)").arg(newId)))
        return fail();
    // WritePicture is addressed by film_id, so the row must exist by now, either held from before
    // or just inserted.
    if (pictureOk && !booklet.isEmpty() &&
        !conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                           QStringLiteral("film_id=") + newId, booklet))
        return fail();
    if (!DataAccess::CommitTransaction(conn)) {
        if (error) *error = conn.LastError();
        return false;
    }
    return true;
}

// ---- value maps ----

namespace {
// The position in this array is the index of the age choice, so inserting a value shifts the
// meaning of the indexes after it.
constexpr int AgeValues[6] = {0, 10, 12, 15, 18, 21};
}

// 15 gives 3; a value outside the table, such as 16, gives 0, the same index as "no limit set"
// would for 0.
int AgeToIndex(int value) {
    for (int i = 1; i < 6; ++i)
        if (AgeValues[i] == value) return i;
    return 0;
}

int IndexToAge(int index) {
    return index >= 0 && index < 6 ? AgeValues[index] : 0;
}

// Keeps a stored value that the choice cannot show. A stored 16 opens at index 0; if the index is
// still 0 on saving, 16 is written back, while choosing index 4 stores 18.
int AgeToStore(int stored, int openedIndex, int currentIndex) {
    return currentIndex == openedIndex ? stored : IndexToAge(currentIndex);
}

// Ratings outside 1 to 5 show as no stars instead of being clamped.
int RatingToStars(int stored) {
    return stored >= 1 && stored <= 5 ? stored : 0;
}

// Same rule as AgeToStore: a stored 7 opens with 0 stars and remains 7 unless the stars differ on
// saving; choosing 3 stores 3.
int RatingToStore(int stored, int openedStars, int currentStars) {
    return currentStars == openedStars ? stored : currentStars;
}

// The six numbered regions come before the three lettered ones, the same split that
// RegionItemsFromFlags makes between the first six flags and the rest.
const char* const RegionColumns[9] = {"region1", "region2", "region3", "region4", "region5",
                                      "region6", "regiona", "regionb", "regionc"};

// Turns nine flags into ten items: item 0 stands for all six numbered regions, so flag i lands in
// item i + 1. Flags 0 to 5 and 7 set give items 0 and 8, with items 1 to 6 cleared; if one of the
// first six is missing, item 0 stays off and the others show singly.
std::array<bool, 10> RegionItemsFromFlags(const std::array<bool, 9>& flags) {
    std::array<bool, 10> items{};
    bool allSix = true;
    for (int i = 0; i < 9; ++i) {
        items[i + 1] = flags[i];
        if (i < 6 && !flags[i]) allSix = false;
    }
    if (allSix) {
        items[0] = true;
        for (int i = 1; i <= 6; ++i)
            items[i] = false;
    }
    return items;
}

std::array<bool, 10> RegionItemsFromDefaults(const std::array<bool, 6>& defaults) {
    // The defaults cover the six numbered regions; the last three flags stay false. Six set
    // defaults therefore collapse into item 0 as well.
    std::array<bool, 9> flags{};
    for (int i = 0; i < 6; ++i)
        flags[i] = defaults[i];
    return RegionItemsFromFlags(flags);
}

// ---- page handlers ----

QString LengthSumSql(const QString& mediumId, const QString& filmId) {
    // Leaves out the film being edited, because its stored length may differ from the one just
    // typed; MediumLength adds the typed one instead.
    return QStringLiteral("select sum(delka) as celkem from film where medium_id='") + mediumId +
           QStringLiteral("' and id!='") + filmId + QLatin1Char('\'');
}

int MediumLength(Connection& conn, const QString& mediumId, const QString& filmId, int typedLength) {
    bool ok = false;
    QSqlQuery q = conn.Select(LengthSumSql(mediumId, filmId), &ok);
    int others = 0;
    if (ok && q.next()) {
        bool isNumber = false;
        // The sum of no rows is NULL, whose empty text does not convert, so it counts as 0. Going
        // through double accepts a sum delivered with decimals; the fraction is cut off. Example:
        // other films of 95 and 100 with 30 typed give 225.
        others = int(q.value(0).toString().toDouble(&isNumber));
        if (!isNumber) others = 0;
    }
    // If the query failed, the result is the typed length alone, with no error reported.
    return others + typedLength;
}

// The order of the tests matters: an empty list needs a full refresh even for an existing film,
// and an existing film is merely located even when the list is filtered. A new film needs the full
// refresh if the list is filtered or its id is 1.
AfterSave AfterSaveAction(bool existingFilm, const QString& filmId, bool listEmpty, bool listFiltered) {
    if (listEmpty) return AfterSave::Full;
    if (existingFilm) return AfterSave::Locate;
    if (filmId == QLatin1String("1") || listFiltered) return AfterSave::Full;
    return AfterSave::Locate;
}

} // namespace FilmEditorRules
