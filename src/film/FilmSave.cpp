#include "film/FilmSave.h"

#include "db/DataAccess.h"
#include "db/RowCheck.h"
#include "film/FilmDelete.h"
#include "film/FilmFields.h"
#include "film/IdClaim.h"
#include "film/MediumRows.h"
#include "platform/db/Connection.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace FilmSave {

namespace {

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString Esc(const Connection& conn, const QString& text) {
    return DataAccess::EscapeSqlText(conn, text);
}

QString Assignments(const Columns& columns) {
    QStringList parts;
    for (const auto& [column, value] : columns)
        parts << column + QStringLiteral("='") + value + QLatin1Char('\'');
    return parts.join(QLatin1Char(','));
}

bool HasRows(Connection& conn, const QString& sql, bool* ok) {
    QSqlQuery q = conn.Select(sql, ok);
    return *ok && q.next();
}

} // namespace

QString JoinTexts(const QStringList& texts) {
    QString out;
    for (const QString& t : texts) {
        if (out.size() > 1) out += QStringLiteral(", ");
        out += t;
    }
    return out;
}

QString InfoText(const QString& info) {
    // Counted with a line break after every line of the memo.
    QString text;
    if (!info.isEmpty())
        for (const QString& line : info.split(QLatin1Char('\n')))
            text += line + QStringLiteral("\r\n");
    return text.size() <= 255 ? text : text.left(252) + QStringLiteral("...");
}

Regions RegionsOf(const std::array<bool, 10>& items) {
    static const char codes[9] = {'1', '2', '3', '4', '5', '6', 'A', 'B', 'C'};
    Regions r;
    for (int i = 0; i < 9; ++i) {
        r.flags[i] = items[i + 1];
        if (items[i + 1]) r.text += QLatin1Char(codes[i]);
    }
    if (items[0]) r.flags.fill(true);
    return r;
}

bool AdjustPieces(int dksTyped, int* dks, int* ks) {
    const int difference = dksTyped - *dks;
    if (difference == 0) return true;
    if (*ks + difference < 0) return false;
    *ks += difference;
    *dks += difference;
    return true;
}

QString DuplicateSql(const Connection& conn, const QString& name, const QString& originalName) {
    QString sql = QStringLiteral("select id,cislo,nazev,original_nazev from film where nazev = '") +
                  Esc(conn, name) + QStringLiteral("' ");
    if (!originalName.trimmed().isEmpty())
        sql += QStringLiteral("\n OR original_nazev = '") + Esc(conn, originalName) + QStringLiteral("' ");
    return sql;
}

QStringList FindDuplicates(Connection& conn, const QString& name, const QString& originalName, bool* ok) {
    QStringList lines;
    QSqlQuery q = conn.Select(DuplicateSql(conn, name, originalName), ok);
    if (!*ok) return lines;
    while (q.next())
        lines << QStringLiteral("Film číslo: ") + q.value(1).toString() + QStringLiteral(", název: ") +
                     q.value(2).toString() + QStringLiteral(", původní název:") + q.value(3).toString();
    return lines;
}

StoredLinks ReadLinks(Connection& conn, const QString& filmId, bool* ok) {
    StoredLinks links;
    QSqlQuery q =
        conn.Select(QStringLiteral("select 0,zanr_id,0 from f_zanr where film_id=%1 union all "
                                   "select 1,zvuk_id,kanal_id from f_zvuk where film_id=%1 union all "
                                   "select 2,tit_id,0 from f_tit where film_id=%1 union all "
                                   "select 3,zeme_id,0 from f_zeme where film_id=%1")
                        .arg(filmId),
                    ok);
    if (!*ok) return links;
    while (q.next()) {
        const int item = q.value(1).toInt();
        switch (q.value(0).toInt()) {
        case 0:
            links.genres << item;
            break;
        case 1:
            links.audio.append({q.value(2).toInt(), item});
            break;
        case 2:
            links.subtitles << item;
            break;
        default:
            links.countries << item;
            break;
        }
    }
    return links;
}

namespace {

QString IdList(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

bool Same(int a, int b) {
    return a == b;
}
bool Same(const AudioItem& a, const AudioItem& b) {
    return a.ChannelId == b.ChannelId && a.LanguageId == b.LanguageId;
}
template <typename T> qsizetype CountOf(const QList<T>& list, const T& item) {
    return std::count_if(list.cbegin(), list.cend(), [&](const T& other) { return Same(other, item); });
}

// The links of one kind to delete and to insert: a shown item stored but not ticked goes, a ticked item not
// stored comes. An item stored twice goes and, when ticked, comes back once, as a full rewrite would leave
// it.
template <typename T>
void LinkChanges(const QList<T>& shown, const QList<T>& ticked, const QList<T>* stored, QList<T>* remove,
                 QList<T>* add) {
    if (!stored) {
        *remove = shown;
        *add = ticked;
        return;
    }
    for (const T& item : shown) {
        const qsizetype count = CountOf(*stored, item);
        if (count > 1 || (count == 1 && CountOf(ticked, item) == 0)) *remove << item;
    }
    for (const T& item : ticked) {
        if ((CountOf(*stored, item) == 0 || CountOf(*remove, item) > 0) && CountOf(*add, item) == 0)
            *add << item;
    }
}

} // namespace

ReadState ReadStored(Connection& conn, const QString& filmId, const QString& mediumId, bool* ok) {
    ReadState read;
    read.film = RowCheck::Read(conn, QStringLiteral("film"), filmId, ok);
    if (*ok && !mediumId.isEmpty())
        read.medium = RowCheck::Read(conn, QStringLiteral("medium"), mediumId, ok);
    if (*ok) read.links = ReadLinks(conn, filmId, ok);
    return read;
}

namespace {

// Whether the links of the items the editor shows differ between what it read and what is stored now; the
// links of items it does not show are not written, so their changes do not count.
template <typename T> bool LinksChanged(const QList<T>& shown, const QList<T>& read, const QList<T>& now) {
    return std::any_of(shown.cbegin(), shown.cend(),
                       [&](const T& item) { return CountOf(read, item) != CountOf(now, item); });
}

QStringList Stamps() {
    return {QStringLiteral("datum_editace"), QStringLiteral("magic"), QStringLiteral("ks")};
}

QStringList ColumnNames(const Columns& columns, const QStringList& leftOut) {
    QStringList names;
    for (const auto& column : columns)
        if (!leftOut.contains(column.first)) names << column.first;
    return names;
}

// The columns of the film and medium rows whose change by someone else counts: those the save writes with
// the user's values. The edit date is the save's own stamp; the medium's "magic" and its available pieces
// are not the user's values (the pieces move by their change). A film moved to another medium meanwhile
// counts as changed: the editor would write the old medium.
QStringList ComparedFilmColumns(const Connection& conn, const Input& in) {
    return QStringList{QStringLiteral("medium_id")} + ColumnNames(FilmColumns(conn, in, false), Stamps());
}
QStringList ComparedMediumColumns(const Connection& conn, const Input& in) {
    return ColumnNames(MediumColumns(conn, in, false, false), Stamps());
}

// Saved when the save may write: nothing it writes changed since the editor read it, or the user chose to
// overwrite. Runs inside the save's transaction, before the first write; *now gets the state as stored and
// *others what differs from the state read.
Outcome CompareWithRead(Connection& conn, const Input& in, ReadState* now, OthersChanges* others,
                        QString* error) {
    // Failed or Deleted end the comparison with that outcome (a deleted row named in the message).
    auto check = [&](const QString& table, const QString& id, const QVariantMap& read, const QString& what,
                     QVariantMap* row) -> std::optional<Outcome> {
        switch (RowCheck::Check(conn, table, id, read, {}, error, row)) {
        case RowCheck::Result::Failed:
            return Outcome::Failed;
        case RowCheck::Result::Deleted:
            *error = RowCheck::DeletedText(what);
            return Outcome::Deleted;
        case RowCheck::Result::Changed:
        case RowCheck::Result::Unchanged:
            break;
        }
        return std::nullopt;
    };
    if (auto end = check(QStringLiteral("film"), in.filmId, in.read.film, QStringLiteral("Film"), &now->film))
        return *end;
    if (!in.fromMediumEditor && !in.read.medium.isEmpty()) {
        if (auto end = check(QStringLiteral("medium"), in.mediumId, in.read.medium,
                             QStringLiteral("Médium filmu"), &now->medium))
            return *end;
    }
    bool ok = false;
    now->links = ReadLinks(conn, in.filmId, &ok);
    if (!ok) {
        *error = conn.LastError();
        return Outcome::Failed;
    }
    *others = ChangesSince(conn, in, *now);
    if (others->Any() && !in.overwrite) {
        *error = RowCheck::ChangedQuestion(QStringLiteral("Film"));
        return Outcome::Changed;
    }
    return Outcome::Saved;
}

// Columns written together: one the user typed and those made from it, as the editor's fields name them.
const QList<QStringList>& FilmColumnGroups() {
    static const QList<QStringList> groups = FilmFields::ColumnGroups();
    return groups;
}
// The columns of those groups made from the field the user edits, with the medium's region text.
const QStringList& DerivedColumns() {
    static const QStringList derived = [] {
        QStringList columns{QStringLiteral("region")};
        for (const QStringList& group : FilmColumnGroups())
            columns += group.mid(1);
        return columns;
    }();
    return derived;
}
const QList<QStringList>& MediumColumnGroups() {
    static const QList<QStringList> groups = [] {
        QStringList regions{QStringLiteral("region")};
        for (const char* column : FilmEditorRules::RegionColumns)
            regions << QString::fromLatin1(column);
        return QList<QStringList>{{QStringLiteral("nazev"), QStringLiteral("n")}, regions};
    }();
    return groups;
}
// The columns the save makes from the rows it reads in its transaction: the crew and cast texts from the
// people links, the marks of covers and prints from the picture rows. They are never stale, whoever
// changed those rows meanwhile.
const QStringList& MadeAtTheSave() {
    static const QStringList made{
        QStringLiteral("namet"),     QStringLiteral("scenar"),  QStringLiteral("kamera"),
        QStringLiteral("hudba"),     QStringLiteral("zvuk"),    QStringLiteral("rezie"),
        QStringLiteral("producent"), QStringLiteral("herci"),   QStringLiteral("hlavni_role"),
        QStringLiteral("jeobal"),    QStringLiteral("jepotisk")};
    return made;
}

// The film's texts of its links; they follow the links, which are compared and kept by themselves.
const QStringList& LinkTextColumns() {
    static const QStringList texts{QStringLiteral("zanr"), QStringLiteral("titulky"), QStringLiteral("zeme"),
                                   QStringLiteral("zvuky")};
    return texts;
}
// How the film editor shows a column of the film row it writes. The columns made from a field (the
// folded name, the index letters, the short texts, the distributor's name), the texts of the links, whose
// links are compared themselves, and what the save makes from rows it reads (MadeAtTheSave) are no field
// of the user's: they are not compared.
QVariant ShownFilmValue(const QString& column, const QVariant& value) {
    static const QSet<QString> flags{QStringLiteral("cernobily"), QStringLiteral("shlednuto"),
                                     QStringLiteral("jebooklet"), QStringLiteral("v_check1"),
                                     QStringLiteral("v_check2"),  QStringLiteral("v_check3")};
    static const QSet<QString> numbers{
        QStringLiteral("medium_id"), QStringLiteral("cislo"),          QStringLiteral("vlicislo"),
        QStringLiteral("rok"),       QStringLiteral("delka"),          QStringLiteral("vhodnoceni"),
        QStringLiteral("kvalita"),   QStringLiteral("distributor_id"), QStringLiteral("typ_id"),
        QStringLiteral("format_id"), QStringLiteral("norma_id"),       QStringLiteral("status_id"),
        QStringLiteral("edice_id"),  QStringLiteral("pristupnost"),    QStringLiteral("vlcena1"),
        QStringLiteral("vlcena2"),   QStringLiteral("vlcena3"),        QStringLiteral("v_cislo1"),
        QStringLiteral("v_cislo2"),  QStringLiteral("velikost")};
    if (DerivedColumns().contains(column) || LinkTextColumns().contains(column) ||
        MadeAtTheSave().contains(column))
        return QVariant();
    if (column == QLatin1String("datum")) return RowCheck::Shown::Date(value);
    // The award buttons are down only for 1.
    if (column == QLatin1String("oscar") || column == QLatin1String("clev"))
        return RowCheck::Shown::Number(value) == QVariant(qint64(100));
    if (flags.contains(column)) return RowCheck::Shown::Flag(value);
    if (numbers.contains(column)) return RowCheck::Shown::Number(value);
    // A film found on the online service has its id there; none is -1, however it was stored.
    if (column == QLatin1String("kvl_id")) {
        const QVariant id = RowCheck::Shown::Number(value);
        return id.typeId() == QMetaType::LongLong && id.toLongLong() <= 0 ? QVariant(qint64(-100)) : id;
    }
    // The rating box starts at 1: a film without a rating shows (and saves) 1.
    if (column == QLatin1String("hodnoceni")) {
        const QVariant rating = RowCheck::Shown::Number(value);
        return rating.typeId() == QMetaType::LongLong
                   ? QVariant(std::clamp<qint64>(rating.toLongLong(), 100, 10000))
                   : rating;
    }
    return RowCheck::Shown::Text(value);
}

// Whether the user changed the ticks of the shown items since the editor read the links.
template <typename T> bool TicksChanged(const QList<T>& shown, const QList<T>& ticked, const QList<T>& read) {
    return std::any_of(shown.cbegin(), shown.cend(), [&](const T& item) {
        return (CountOf(ticked, item) > 0) != (CountOf(read, item) > 0);
    });
}

} // namespace

bool OthersChanges::Any() const {
    return !filmColumns.isEmpty() || !mediumColumns.isEmpty() || genres || subtitles || countries || audio;
}

OthersChanges ChangesSince(const Connection& conn, const Input& in, const ReadState& now) {
    OthersChanges out;
    const ReadState& read = in.read;
    // A field counts as changed only when what the editor shows of it changed: the stored forms differ
    // between the editors and the importers, and with them every save would name fields nobody touched.
    out.filmColumns =
        RowCheck::ChangedColumns(read.film, now.film, ComparedFilmColumns(conn, in), ShownFilmValue);
    if (!in.fromMediumEditor && !read.medium.isEmpty() && !now.medium.isEmpty())
        out.mediumColumns = RowCheck::ChangedColumns(read.medium, now.medium, ComparedMediumColumns(conn, in),
                                                     [](const QString& column, const QVariant& value) {
                                                         return MadeAtTheSave().contains(column)
                                                                    ? QVariant()
                                                                    : MediumRules::ShownValue(column, value);
                                                     });
    out.genres = LinksChanged(in.shownGenres, read.links.genres, now.links.genres);
    out.subtitles = LinksChanged(in.shownSubtitles, read.links.subtitles, now.links.subtitles);
    out.countries = LinksChanged(in.shownCountries, read.links.countries, now.links.countries);
    out.audio = LinksChanged(QList<AudioItem>(in.shownAudio.cbegin(), in.shownAudio.cend()), read.links.audio,
                             now.links.audio);
    return out;
}

QStringList LinkStatements(const Input& in, const StoredLinks* stored) {
    const QString& f = in.filmId;
    QStringList sql;
    QList<int> removeGenres, addGenres, removeSubtitles, addSubtitles, removeCountries, addCountries;
    QList<AudioItem> removeAudio, addAudio;
    LinkChanges(in.shownGenres, in.genres, stored ? &stored->genres : nullptr, &removeGenres, &addGenres);
    LinkChanges(in.shownSubtitles, in.subtitles, stored ? &stored->subtitles : nullptr, &removeSubtitles,
                &addSubtitles);
    LinkChanges(in.shownCountries, in.countries, stored ? &stored->countries : nullptr, &removeCountries,
                &addCountries);
    LinkChanges(QList<AudioItem>(in.shownAudio.cbegin(), in.shownAudio.cend()),
                QList<AudioItem>(in.audio.cbegin(), in.audio.cend()), stored ? &stored->audio : nullptr,
                &removeAudio, &addAudio);
    const std::pair<const char*, const QList<int>*> single[] = {
        {"f_zanr WHERE film_id=%1 AND zanr_id", &removeGenres},
        {"f_tit WHERE film_id=%1 AND tit_id", &removeSubtitles},
        {"f_zeme WHERE film_id=%1 AND zeme_id", &removeCountries}};
    for (const auto& [where, ids] : single)
        if (!ids->isEmpty())
            sql << QStringLiteral("DELETE FROM ") + QString::fromLatin1(where).arg(f) +
                       QStringLiteral(" IN (") + IdList(*ids) + QLatin1Char(')');
    // The audio items are pairs; grouped by channel the condition stays short.
    QMap<int, QList<int>> languagesByChannel;
    for (const AudioItem& a : removeAudio)
        languagesByChannel[a.ChannelId] << a.LanguageId;
    QStringList pairs;
    for (auto it = languagesByChannel.cbegin(); it != languagesByChannel.cend(); ++it)
        pairs << QStringLiteral("(kanal_id=%1 AND zvuk_id IN (%2))").arg(it.key()).arg(IdList(it.value()));
    if (!pairs.isEmpty())
        sql << QStringLiteral("DELETE FROM f_zvuk WHERE film_id=%1 AND (").arg(f) +
                   pairs.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    for (int genre : addGenres)
        sql << QStringLiteral("INSERT INTO f_zanr ( film_id , zanr_id ) VALUES (%1,%2)").arg(f).arg(genre);
    for (const AudioItem& a : addAudio)
        sql << QStringLiteral("INSERT INTO f_zvuk ( film_id , zvuk_id,kanal_id ) VALUES (%1,%2,%3)")
                   .arg(f)
                   .arg(a.LanguageId)
                   .arg(a.ChannelId);
    for (int subtitle : addSubtitles)
        sql << QStringLiteral("INSERT INTO f_tit ( film_id , tit_id ) VALUES (%1,%2)").arg(f).arg(subtitle);
    for (int country : addCountries)
        sql << QStringLiteral("INSERT INTO f_zeme ( film_id , zeme_id ) VALUES (%1,%2)").arg(f).arg(country);
    return sql;
}

Columns MediumColumns(const Connection& conn, const Input& in, bool mediumHasPrint, bool mediumHasCover) {
    const Regions regions = RegionsOf(in.regions);
    Columns c = {{"magic", "0"},
                 {"datum", DataAccess::DateToSql(in.mediumDatum)},
                 {"datum_editace", DataAccess::DateToSql(in.today)},
                 {"cislo", in.mediumCislo},
                 {"carovy_kod", DataAccess::EscapeSqlTextUntrimmed(conn, in.carovyKod)},
                 {"typ_id", in.mediumTypeId},
                 {"lokace_id", in.locationId},
                 {"stav_id", in.stateId},
                 {"copyprotected", Flag(in.copyprotected)},
                 {"vyrazeno", Flag(in.vyrazeno)},
                 {"nazev", Esc(conn, in.mediumNazev)},
                 {"vlicislo", Esc(conn, in.mediumVlicislo)},
                 {"menu_id", in.menuId},
                 {"velikost", QString::number(in.mediumVelikost)},
                 {"jepotisk", Flag(mediumHasPrint)},
                 {"jeobal", Flag(mediumHasCover)},
                 {"delka", QString::number(in.mediumDelka)},
                 {"region", Esc(conn, regions.text)}};
    for (int i = 0; i < 9; ++i)
        c.append({QString::fromLatin1(FilmEditorRules::RegionColumns[i]), Flag(regions.flags[i])});
    c += {{"medium_id", in.kindId},
          {"ksmedii", QString::number(in.ksmedii)},
          {"nakupni_cena", DataAccess::FloatToSql(in.nakupniCena)},
          {"pujcovne", DataAccess::FloatToSql(in.pujcovne)},
          {"n", Esc(conn, DataAccess::IndexLetter(in.mediumNazev))},
          {"ks", QString::number(in.ks)},
          {"dks", QString::number(in.dks)}};
    if (in.ksChange) c.removeIf([](const auto& column) { return column.first == QLatin1String("ks"); });
    return c;
}

namespace {

// A relative change of the pieces is an expression, not a quoted value; empty when there is none.
QString PiecesChange(const Input& in) {
    if (!in.ksChange || *in.ksChange == 0) return QString();
    return QStringLiteral("ks=ks") + (*in.ksChange < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(std::abs(*in.ksChange));
}

} // namespace

QString MediumStatement(const Connection& conn, const Input& in, bool mediumHasPrint, bool mediumHasCover) {
    QString relative = PiecesChange(in);
    if (in.ksChange && relative.isEmpty()) relative = QStringLiteral("ks=ks+0");
    if (!relative.isEmpty()) relative.prepend(QLatin1Char(','));
    return QStringLiteral("update medium set ") +
           Assignments(MediumColumns(conn, in, mediumHasPrint, mediumHasCover)) + relative +
           QStringLiteral(" where id='") + in.mediumId + QLatin1Char('\'');
}

Columns FilmColumns(const Connection& conn, const Input& in, bool filmHasCover) {
    const QString name = Esc(conn, in.nazev);
    const QString original = Esc(conn, in.originalNazev);
    Columns c = {{"kvl_id", QString::number(in.kvlId)},
                 {"datum", DataAccess::DateToSql(in.datum)},
                 {"datum_editace", DataAccess::DateToSql(in.today)},
                 {"cislo", Esc(conn, in.cislo)},
                 {"vlicislo", Esc(conn, in.vlicislo)},
                 {"nazev", name},
                 {"d_nazev", DataAccess::FoldDiacritics(name)},
                 {"original_nazev", original},
                 {"n", Esc(conn, DataAccess::IndexLetter(name))},
                 {"o_n", Esc(conn, DataAccess::IndexLetter(original))},
                 {"rok", QString::number(in.rok)},
                 {"delka", QString::number(in.delka)},
                 {"info", Esc(conn, in.info)},
                 {"info_text", Esc(conn, InfoText(in.info))},
                 {"url", Esc(conn, in.url)},
                 {"hodnoceni", QString::number(in.hodnoceni)},
                 {"vhodnoceni", QString::number(in.vhodnoceni)},
                 {"kvalita", QString::number(in.kvalita)},
                 {"distributor_id", in.distributorId},
                 {"typ_id", in.typeId},
                 {"format_id", in.formatId},
                 {"norma_id", in.normId},
                 {"status_id", in.statusId},
                 {"edice_id", in.editionId},
                 {"cernobily", Flag(in.cernobily)},
                 {"shlednuto", Flag(in.shlednuto)},
                 {"vinfo", Esc(conn, in.vinfo)},
                 {"vinfo_text", Esc(conn, in.vinfo.left(251))},
                 {"svinfo", Esc(conn, in.svinfo)},
                 {"rezie", Esc(conn, in.rezie)},
                 {"zeme", Esc(conn, in.zeme)},
                 {"distributor", Esc(conn, in.distributor)},
                 {"producent", Esc(conn, in.producent)},
                 {"namet", Esc(conn, in.namet)},
                 {"scenar", Esc(conn, in.scenar)},
                 {"kamera", Esc(conn, in.kamera)},
                 {"hudba", Esc(conn, in.hudba)},
                 {"zvuk", Esc(conn, in.zvuk)},
                 {"zanr", Esc(conn, JoinTexts(in.genreTexts))},
                 {"zvuky", Esc(conn, JoinTexts(in.audioTexts))},
                 {"titulky", Esc(conn, JoinTexts(in.subtitleTexts))},
                 {"jebooklet", Flag(in.hasBooklet)},
                 {"jeobal", Flag(filmHasCover)},
                 {"oscar", Flag(in.oscar)},
                 {"clev", Flag(in.clev)},
                 {"pristupnost", QString::number(in.pristupnost)},
                 {"vlcena1", "0"},
                 {"vlcena2", "0"},
                 {"vlcena3", "0"},
                 {"v_check1", Flag(in.check1)},
                 {"v_check2", Flag(in.check2)},
                 {"v_check3", Flag(in.check3)},
                 {"v_cislo1", QString::number(in.number1)},
                 {"v_cislo2", DataAccess::FloatToSql(in.number2)},
                 {"v_text1", Esc(conn, in.text1)},
                 {"v_text2", Esc(conn, in.text2)},
                 {"v_text3", Esc(conn, in.text3)},
                 {"v_text4", Esc(conn, in.text4)},
                 {"file", Esc(conn, in.file)},
                 {"file_path", Esc(conn, in.filePath)},
                 {"fvidea", Esc(conn, in.fvidea)},
                 {"faudia", Esc(conn, in.faudia)},
                 {"vkb", Esc(conn, in.vkb)},
                 {"akb", Esc(conn, in.akb)},
                 {"framerate", Esc(conn, in.framerate)},
                 {"rozliseni", Esc(conn, in.rozliseni)},
                 {"velikost", QString::number(in.velikost)},
                 {"herci", Esc(conn, in.herci)},
                 {"hlavni_role", Esc(conn, in.hlavniRole)}};
    return c;
}

QString FilmStatement(const Connection& conn, const Input& in, bool filmHasCover) {
    return QStringLiteral("UPDATE film SET ") + Assignments(FilmColumns(conn, in, filmHasCover)) +
           QStringLiteral(" WHERE id=") + in.filmId;
}

qint64 NextFilmId(Connection& conn) {
    try {
        return DataAccess::NextFilmId(conn);
    } catch (const DataAccess::DbError&) {
        return -1;
    }
}

namespace {
const IdClaim::Shape kFilmClaim{QStringLiteral("booklet"), QStringLiteral("film_id"), QStringLiteral("film"),
                                QString()};
} // namespace

qint64 ClaimFilmId(Connection& conn, QString* error) {
    return IdClaim::Claim(conn, kFilmClaim, NextFilmId, error);
}

void ReleaseFilmId(Connection& conn, const QString& filmId) {
    IdClaim::Release(conn, kFilmClaim, filmId);
}

HeldIds::~HeldIds() {
    Release();
}

void HeldIds::Release() {
    // A film id a committed film row took keeps its booklet row; a medium's claim row went with its insert.
    for (const qint64 id : std::as_const(films_))
        ReleaseFilmId(conn_, QString::number(id));
    for (const qint64 id : std::as_const(media_))
        MediumRules::ReleaseMediumId(conn_, QString::number(id));
    films_.clear();
    media_.clear();
}

bool HeldIds::Claim(int films, int media, QString* error) {
    for (int k = 0; k < media; ++k) {
        const qint64 id = MediumRules::ClaimMediumId(conn_, error);
        if (id < 0) break;
        media_ << id;
    }
    for (int k = 0; media_.size() == media && k < films; ++k) {
        const qint64 id = ClaimFilmId(conn_, error);
        if (id < 0) break;
        films_ << id;
    }
    if (films_.size() == films && media_.size() == media) return true;
    Release();
    return false;
}

namespace {

// Inserts the new row with the id; when another client took that id meanwhile, takes the next free one and
// moves the rows written at once under the old id. *id then holds the id used.
bool InsertNewRow(Connection& conn, const QString& table, const QString& insertSql, QString* id,
                  const QStringList& ownedTables, const QString& ownerColumn, QString* error) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Not every catalogue refuses a second row with the same id (PostgreSQL tables have no key on it),
        // so the id is looked for first; a refused insert is looked at again.
        bool ok = false;
        bool taken = HasRows(conn, QStringLiteral("select id from %1 where id=%2").arg(table, *id), &ok);
        if (!ok) {
            *error = conn.LastError();
            return false;
        }
        if (!taken) {
            if (conn.Exec(insertSql.arg(*id))) return true;
            const QString failure = conn.LastError();
            taken = HasRows(conn, QStringLiteral("select id from %1 where id=%2").arg(table, *id), &ok);
            if (!ok || !taken) {
                *error = failure;
                return false;
            }
        }
        QString newId;
        try {
            // A medium's id is also above the ids that loans, history and pictures still name.
            const qint64 next = table == QLatin1String("medium") ? MediumRules::NextMediumId(conn)
                                : table == QLatin1String("film") ? NextFilmId(conn)
                                                                 : DataAccess::NextId(conn, table);
            if (next < 0) throw DataAccess::DbError(conn.LastError());
            newId = QString::number(next);
        } catch (const DataAccess::DbError& e) {
            *error = QString::fromStdString(e.what());
            return false;
        }
        for (const QString& owned : ownedTables)
            if (!conn.Exec(
                    QStringLiteral("update %1 set %2=%3 where %2=%4").arg(owned, ownerColumn, newId, *id))) {
                *error = conn.LastError();
                return false;
            }
        *id = newId;
    }
    *error = QStringLiteral("No free id in ") + table;
    return false;
}

// The columns the save makes itself, the same whoever saves: its stamps, the columns made from a field, and
// those made from the rows it reads. They tell nothing of whose save a row holds.
QStringList NotTheUsers() {
    return Stamps() + DerivedColumns() + MadeAtTheSave();
}

// Writes to the row only the columns whose stored value differs, with the extra assignment (an expression)
// when given, and the date of the edit only when something else changed; no statement when nothing did.
// The columns to keep are not written at all. What it writes goes into *written, beside the row as the
// editor read it.
bool UpdateChanged(Connection& conn, const QString& table, Columns columns, const QString& extra,
                   const QString& id, const QStringList& keep, const QVariantMap& read,
                   QList<LostCommit::Row>* written, QString* error) {
    const QString condition = QStringLiteral("id='") + id + QLatin1Char('\'');
    columns.removeIf([&](const auto& column) { return keep.contains(column.first); });
    QStringList names;
    for (const auto& column : columns)
        names << column.first;
    bool ok = false;
    QSqlQuery q = conn.Select(
        QStringLiteral("select %1 from %2 where %3").arg(names.join(QLatin1Char(',')), table, condition),
        &ok);
    if (!ok) {
        *error = conn.LastError();
        return false;
    }
    const bool found = q.next();
    Columns changed;
    QVariantMap before;
    bool anyChange = !extra.isEmpty();
    for (int i = 0; i < columns.size(); ++i) {
        if (found && RowCheck::SameAsWritten(conn, q.value(i), columns[i].second)) continue;
        changed << columns[i];
        if (found) before.insert(columns[i].first, q.value(i));
        if (columns[i].first != QLatin1String("datum_editace")) anyChange = true;
    }
    if (!anyChange) return true;
    LostCommit::AddChanged(conn, written, table, id, changed, before, read, NotTheUsers());
    QString assignments = Assignments(changed);
    if (!extra.isEmpty()) assignments += (assignments.isEmpty() ? QString() : QStringLiteral(",")) + extra;
    if (!conn.Exec(QStringLiteral("update %1 set %2 where %3").arg(table, assignments, condition))) {
        *error = conn.LastError();
        return false;
    }
    return true;
}

} // namespace

Outcome Save(Connection& conn, Input* in, Progress* progress, QString* error, OthersChanges* othersOut) {
    // Every check runs before the first write.
    const int dksRead = in->dks;
    if (!in->fromMediumEditor && !AdjustPieces(in->dksTyped, &in->dks, &in->ks)) return Outcome::PiecesTooFew;
    in->ksChange.reset();
    if (in->existingFilm) in->ksChange = in->dks - dksRead;
    auto fail = [&](const QString& message) {
        *error = message;
        DataAccess::RollbackTransaction(conn);
        return Outcome::Failed;
    };
    if (!DataAccess::BeginTransaction(conn)) {
        *error = conn.LastError();
        return Outcome::Failed;
    }
    ReadState now;
    OthersChanges others;
    if (in->existingFilm && !in->read.film.isEmpty()) {
        const Outcome seen = CompareWithRead(conn, *in, &now, &others, error);
        if (othersOut) *othersOut = others;
        if (seen != Outcome::Saved) {
            DataAccess::RollbackTransaction(conn);
            return seen;
        }
    }
    // A kind of links the other user changed and this user did not stays as stored, with its text.
    Input links = *in;
    QStringList keepFilm, keepMedium;
    {
        const StoredLinks& read = in->read.links;
        auto keep = [&](bool theirs, auto shown, auto ticked, const auto& readLinks, const auto& nowLinks,
                        auto* linksTicked, const char* textColumn) {
            if (!theirs || TicksChanged(shown, ticked, readLinks)) return;
            linksTicked->clear();
            for (const auto& item : nowLinks)
                if (CountOf(shown, item) > 0) linksTicked->append(item);
            keepFilm << QLatin1String(textColumn);
        };
        keep(others.genres, in->shownGenres, in->genres, read.genres, now.links.genres, &links.genres,
             "zanr");
        keep(others.subtitles, in->shownSubtitles, in->subtitles, read.subtitles, now.links.subtitles,
             &links.subtitles, "titulky");
        keep(others.countries, in->shownCountries, in->countries, read.countries, now.links.countries,
             &links.countries, "zeme");
        keep(others.audio, QList<AudioItem>(in->shownAudio.cbegin(), in->shownAudio.cend()),
             QList<AudioItem>(in->audio.cbegin(), in->audio.cend()), read.audio, now.links.audio,
             &links.audio, "zvuky");
    }
    Progress done = *progress;
    // What this save writes, for a commit whose answer is lost.
    QList<LostCommit::Row> written;
    if (!in->existingFilm && !done.filmInserted) {
        if (!in->fromMediumEditor && !done.mediumInserted) {
            if (!InsertNewRow(conn, QStringLiteral("medium"),
                              QStringLiteral("insert into medium (id,kolekce_id) values (%1,0)"),
                              &in->mediumId,
                              {QStringLiteral("obaly"), QStringLiteral("potisky"), QStringLiteral("z_item")},
                              QStringLiteral("medium_id"), error))
                return fail(*error);
            // The medium's row holds its id now; the editor's claim on it goes.
            if (!conn.Exec(MediumRules::DropMediumClaimSql(in->mediumId))) return fail(conn.LastError());
            done.mediumInserted = true;
            written.append(LostCommit::Made(QStringLiteral("medium"), in->mediumId));
        }
        if (!InsertNewRow(conn, QStringLiteral("film"), QStringLiteral("insert into film (id) values (%1)"),
                          &in->filmId, FilmDelete::FilmTables(), QStringLiteral("film_id"), error))
            return fail(*error);
        done.filmInserted = true;
        written.append(LostCommit::Made(QStringLiteral("film"), in->filmId));
        qint64 position = 1;
        try {
            if (in->filmId != QLatin1String("1"))
                position = DataAccess::NextNumber(conn, QStringLiteral("film"), QStringLiteral("poradi"),
                                                  QStringLiteral(" and medium_id='") + in->mediumId +
                                                      QLatin1Char('\''));
        } catch (const DataAccess::DbError& e) {
            return fail(QString::fromStdString(e.what()));
        }
        if (!conn.Exec(QStringLiteral(
                           "update film set medium_id='%1',magic='0',cstat='0',stat='0',shlednuto_datum='%2',"
                           "shlednuto_krat='0',poradi='%3' where id='%4'")
                           .arg(in->mediumId, DataAccess::DateToSql(in->today), QString::number(position),
                                in->filmId)))
            return fail(conn.LastError());
    }

    // One booklet row per film.
    {
        bool ok = false;
        QSqlQuery q = conn.Select(QStringLiteral("select id from booklet where film_id=") + in->filmId, &ok);
        if (!ok) return fail(conn.LastError());
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        if (ids.isEmpty()) {
            if (!conn.Exec(QStringLiteral("insert into booklet (film_id) values (%1)").arg(in->filmId)))
                return fail(conn.LastError());
        } else if (ids.size() >= 2) {
            if (!conn.Exec(QStringLiteral("delete from booklet where id=") + ids.last()))
                return fail(conn.LastError());
        }
        if (in->bookletChanged && !conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                                     QStringLiteral("film_id=") + in->filmId, in->booklet))
            return fail(conn.LastError());
    }

    bool linksRead = false;
    const StoredLinks stored = ReadLinks(conn, in->filmId, &linksRead);
    if (!linksRead) return fail(conn.LastError());
    for (const QString& sql : LinkStatements(links, &stored))
        if (!conn.Exec(sql)) return fail(conn.LastError());

    // The crew and cast texts are made from the people links, which the people editor writes at once: they
    // are written as the links stand now, so that people another user changed since this editor loaded
    // them are not named by its older texts.
    {
        QVector<FilmEditorRules::CrewRow> crew;
        QVector<FilmEditorRules::CastRow> cast;
        QString readError;
        if (!FilmEditorRules::LoadCrewRows(conn, in->filmId, &crew, &readError) ||
            !FilmEditorRules::LoadCastRows(conn, in->filmId, &cast, &readError))
            return fail(readError);
        const std::array<QString, 8> texts = FilmEditorRules::CrewTexts(crew);
        in->namet = texts[0];
        in->scenar = texts[1];
        in->kamera = texts[2];
        in->hudba = texts[3];
        in->zvuk = texts[4];
        in->rezie = texts[5];
        in->producent = texts[7];
        const FilmEditorRules::CastTexts castTexts = FilmEditorRules::JoinCast(cast);
        in->herci = castTexts.all;
        in->hlavniRole = castTexts.main;
    }

    bool ok = false;
    if (!in->fromMediumEditor) {
        const bool print =
            HasRows(conn, QStringLiteral("select id from potisky where medium_id=") + in->mediumId, &ok);
        if (!ok) return fail(conn.LastError());
        const bool cover =
            HasRows(conn, QStringLiteral("select id from obaly where medium_id=") + in->mediumId, &ok);
        if (!ok) return fail(conn.LastError());
        const Columns medium = MediumColumns(conn, *in, print, cover);
        keepMedium = RowCheck::ColumnsToKeep(conn, medium, in->read.medium, others.mediumColumns,
                                             MediumColumnGroups(), DerivedColumns()) +
                     in->mediumUnchanged;
        if (!UpdateChanged(conn, QStringLiteral("medium"), medium, PiecesChange(*in), in->mediumId,
                           keepMedium, in->read.medium, &written, error))
            return fail(*error);
    }
    const bool filmCover =
        HasRows(conn, QStringLiteral("select id from obaly where film_id=") + in->filmId, &ok);
    if (!ok) return fail(conn.LastError());
    const Columns film = FilmColumns(conn, *in, filmCover);
    // The texts of the links follow their links, decided above.
    QStringList theirColumns = others.filmColumns;
    theirColumns.removeIf([&](const QString& column) { return LinkTextColumns().contains(column); });
    keepFilm += RowCheck::ColumnsToKeep(conn, film, in->read.film, theirColumns, FilmColumnGroups(),
                                        DerivedColumns()) +
                in->filmUnchanged;
    if (!UpdateChanged(conn, QStringLiteral("film"), film, QString(), in->filmId, keepFilm, in->read.film,
                       &written, error))
        return fail(*error);
    if (!DataAccess::CommitTransaction(conn)) {
        *error = conn.LastError();
        progress->lost = LostCommit::Keep(conn, written);
        return Outcome::Failed;
    }
    *progress = done;
    return Outcome::Saved;
}

} // namespace FilmSave
