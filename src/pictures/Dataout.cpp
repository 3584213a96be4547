#include "pictures/Dataout.h"

#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString Html(const QString& text, TDataOut::TextForm form) {
    return form == TDataOut::TextForm::Html ? text.toHtmlEscaped() : text;
}

// Appends the entry, with the separator before every entry but the first.
void Append(QString& list, bool& first, const QString& separator, const QString& entry) {
    if (!first) list += separator;
    list += entry;
    first = false;
}

template <size_t N>
QString JoinTexts(const std::array<QString, N>& entries, int count, const QString& separator,
                  TDataOut::TextForm form) {
    const QString sep = separator.isEmpty() ? QStringLiteral(", ") : separator;
    QString list;
    bool first = true;
    for (int i = 0; i < count && i < int(N); ++i)
        Append(list, first, sep, Html(entries[size_t(i)], form));
    return list;
}

// Ids travel into the statements bare, so only a whole number passes; anything else means "no row".
bool IsWholeNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,18}$"));
    return number.match(text).hasMatch();
}

bool Flag(const DataSet& q, const char* field) {
    return q.Int(QLatin1String(field)) != 0;
}

QString Person(const DataSet& q) {
    return q.Text(QStringLiteral("ljmeno")) + QLatin1Char(' ') + q.Text(QStringLiteral("lprijmeni"));
}

} // namespace

QString AgeRatingText(int pristupnost) {
    switch (pristupnost) {
    case 10:
        return QStringLiteral("od 10 let");
    case 12:
        return QStringLiteral("od 12 let");
    case 15:
        return QStringLiteral("od 15 let");
    case 18:
        return QStringLiteral("od 18 let");
    case 21:
        return QStringLiteral("od 21 let");
    default:
        return QStringLiteral("mládeži přístupný");
    }
}

void TDataOut::ResetFilm() {
    const QString keep[] = {stat_cf, stat_cz, stat_km, stat_ccf, stat_pcf, stat_cdf, stat_pdf};
    const TMyAppConfig* settings = Settings;
    *this = TDataOut();
    Settings = settings;
    stat_cf = keep[0];
    stat_cz = keep[1];
    stat_km = keep[2];
    stat_ccf = keep[3];
    stat_pcf = keep[4];
    stat_cdf = keep[5];
    stat_pdf = keep[6];
}

QString TDataOut::ServiceAddress() const {
    QString address = Settings ? Settings->ServiceHomeUrl : QString();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString TDataOut::GenreList(const QString& separator, TextForm form) const {
    return JoinTexts(zanry, pocet_zanru, separator, form);
}

QString TDataOut::SubtitleList(const QString& separator, TextForm form) const {
    const bool abbreviations = Settings && Settings->SubtitlesAsAbbrev;
    return JoinTexts(abbreviations ? titulky_zkratky : titulky, pocet_titulku, separator, form);
}

QString TDataOut::AudioList(const QString& separator, TextForm form) const {
    const bool abbreviations = Settings && Settings->AudioAsAbbrev;
    return JoinTexts(abbreviations ? zvuky_zkratky : zvuky, pocet_zvuku, separator, form);
}

QString TDataOut::CountryList(const QString& separator, TextForm form) const {
    const int display = Settings ? Settings->CountryDisplay : 0;
    const auto& entries = display == 0 ? zeme : display == 1 ? zeme_vlastni_nazev : zeme_zkratka;
    return JoinTexts(entries, pocet_zemi, separator, form);
}

QString TDataOut::PersonEntry(bool asLinks, const QString& onlineId, const QString& name, const QString& role,
                              TextForm form) const {
    QString entry;
    if (asLinks) {
        const QString idText =
            form == TextForm::Html ? QString::fromLatin1(QUrl::toPercentEncoding(onlineId)) : onlineId;
        entry += QStringLiteral("<a href=\"") + Html(ServiceAddress(), form) +
                 QStringLiteral("/herec.php?id=") + idText + QStringLiteral("\" target=\"_blank\">");
    }
    entry += Html(name, form);
    if (!role.isEmpty()) entry += QStringLiteral(" (") + Html(role, form) + QLatin1Char(')');
    if (asLinks) entry += QStringLiteral("</A>");
    return entry;
}

QString TDataOut::CastList(bool asLinks, bool mainRolesOnly, bool withRoles, const QString& separator,
                           TextForm form) const {
    const QString sep = separator.isEmpty() ? QStringLiteral(", ") : separator;
    QString list;
    bool first = true;
    for (int i = 0; i < pocet_hercu && i < MaxCast; ++i) {
        if (mainRolesOnly && !herci_hlavni[size_t(i)]) continue;
        Append(list, first, sep,
               PersonEntry(asLinks, herci_kvl_id[size_t(i)], herci_jmeno[size_t(i)],
                           withRoles ? herci_role[size_t(i)] : QString(), form));
    }
    return list;
}

QString TDataOut::CrewList(bool asLinks, const QString& separator, int profession, TextForm form) const {
    const QString sep = separator.isEmpty() ? QStringLiteral(", ") : separator;
    QString list;
    bool first = true;
    for (int i = 0; i < pocet_lidi && i < MaxCrew; ++i) {
        if (lide_profese[size_t(i)] != profession) continue;
        Append(list, first, sep,
               PersonEntry(asLinks, lide_kvl_id[size_t(i)], lide_jmeno[size_t(i)], QString(), form));
    }
    return list;
}

namespace {

// The film's columns, the names of its code lists and its medium with the medium's collection and code-list
// names, one row per film. A code list, medium or collection row that is missing leaves its columns NULL,
// which the record shows as empty, just as it shows the fields of a row not found.
QString FilmStatement(const QString& ids) {
    return QStringLiteral(
               "select film.id,film.kvl_id,film.cislo,film.datum,film.nazev,film.original_nazev,film.rok,"
               "film.delka,film.info,film.vinfo,film.svinfo,film.hodnoceni,film.vhodnoceni,film.kvalita,"
               "film.url,film.fvidea,film.vkb,film.faudia,film.akb,film.rozliseni,film.framerate,"
               "film.velikost,film.shlednuto,film.shlednuto_krat,film.shlednuto_datum,film.stat,film.cstat,"
               "film.v_check1,film.v_check2,film.v_check3,film.v_cislo1,film.v_cislo2,film.v_text1,"
               "film.v_text2,film.v_text3,film.v_text4,film.file,film.file_path,film.oscar,film.clev,"
               "film.cernobily,film.vlicislo,film.pristupnost,film.vlajecky,film.medium_id,"
               "ff.nazev as format_nazev,ft.nazev as typ_nazev,fs.nazev as status_nazev,"
               "fe.nazev as edice_nazev,fn.nazev as norma_nazev,fd.nazev as distributor_nazev,"
               "medium.region1,medium.region2,medium.region3,medium.region4,medium.region5,"
               "medium.region6,medium.regiona,medium.regionb,medium.regionc,"
               "medium.velikost as m_velikost,medium.delka as m_delka,medium.datum as m_datum,"
               "medium.nazev as m_nazev,medium.cislo as m_cislo,medium.carovy_kod as m_carovy_kod,"
               "medium.nakupni_cena as m_nakupni_cena,medium.pujcovne as m_pujcovne,"
               "medium.ksmedii as m_ksmedii,medium.ks as m_ks,medium.dks as m_dks,"
               "medium.copyprotected as m_copyprotected,medium.vlicislo as m_vlicislo,"
               "kolekce.nazev as kolekce_nazev,kolekce.tema as kolekce_tema,mm.nazev as menu_nazev,"
               "mt.nazev as mtyp_nazev,ml.nazev as lokace_nazev,mk.nazev as druh_nazev "
               "from film "
               "left join c_format ff on ff.id=film.format_id "
               "left join c_typ ft on ft.id=film.typ_id "
               "left join c_status fs on fs.id=film.status_id "
               "left join c_edice fe on fe.id=film.edice_id "
               "left join c_norma fn on fn.id=film.norma_id "
               "left join c_distributor fd on fd.id=film.distributor_id "
               "left join medium on medium.id=film.medium_id "
               "left join kolekce on kolekce.id=medium.kolekce_id "
               "left join c_menu mm on mm.id=medium.menu_id "
               "left join c_typ mt on mt.id=medium.typ_id "
               "left join c_lokace ml on ml.id=medium.lokace_id "
               "left join c_medium mk on mk.id=medium.medium_id "
               "where film.id in (") +
           ids + QLatin1Char(')');
}

// The six lists, each as one statement over all the films read; the rows of a film follow one another
// ("fid" names the film), in the order that lists them alike on every provider.
enum ListKind { Genres, Audio, Subtitles, Countries, Cast, Crew, ListCount };

QString ListStatement(int list, const QString& ids) {
    const QString in = QStringLiteral(" in (") + ids + QStringLiteral(") ");
    switch (list) {
    case Genres:
        return QStringLiteral("select f_zanr.film_id as fid,c_zanr.nazev as znazev from c_zanr,f_zanr where "
                              "f_zanr.zanr_id=c_zanr.id and f_zanr.film_id") +
               in +
               QStringLiteral("GROUP BY f_zanr.film_id,c_zanr.nazev ORDER BY f_zanr.film_id,c_zanr.nazev");
    case Audio:
        return QStringLiteral("select f_zvuk.film_id as fid,c_zeme.z_nazev as znazev,c_zeme.zkratka as "
                              "zzkratka,c_kanal.nazev as knazev from c_zeme,c_kanal,f_zvuk where "
                              "f_zvuk.zvuk_id=c_zeme.id and f_zvuk.kanal_id=c_kanal.id and f_zvuk.film_id") +
               in + QStringLiteral("ORDER BY f_zvuk.film_id,f_zvuk.id");
    case Subtitles:
        return QStringLiteral(
                   "select f_tit.film_id as fid,c_zeme.t_nazev as tnazev,c_zeme.zkratka as tzkratka "
                   "from c_zeme,f_tit where f_tit.tit_id=c_zeme.id and f_tit.film_id") +
               in +
               QStringLiteral("GROUP BY f_tit.film_id,c_zeme.t_nazev,c_zeme.zkratka ORDER BY "
                              "f_tit.film_id,c_zeme.t_nazev,c_zeme.zkratka");
    case Countries:
        return QStringLiteral("select f_zeme.film_id as fid,c_zeme.nazev as znazev,c_zeme.vlastni_nazev as "
                              "zvnazev,c_zeme.zkratka as zzkratka from c_zeme,f_zeme where "
                              "f_zeme.zeme_id=c_zeme.id and f_zeme.film_id") +
               in +
               QStringLiteral(
                   "GROUP BY f_zeme.film_id,c_zeme.nazev,c_zeme.vlastni_nazev,c_zeme.zkratka ORDER BY "
                   "f_zeme.film_id,c_zeme.nazev,c_zeme.vlastni_nazev,c_zeme.zkratka");
    case Cast:
        return QStringLiteral(
                   "select f_herci.film_id as fid,lide.kvl_id as lkvl_id,lide.jmeno as ljmeno,"
                   "lide.prijmeni as lprijmeni,f_herci.role as lrole,f_herci.hlavni as lhlavni from "
                   "lide,f_herci where f_herci.lide_id=lide.id and f_herci.film_id") +
               in +
               QStringLiteral("GROUP BY f_herci.film_id,lide.kvl_id,lide.jmeno,lide.prijmeni,f_herci.role,"
                              "f_herci.hlavni ORDER BY f_herci.film_id,lide.kvl_id,lide.jmeno,lide.prijmeni,"
                              "f_herci.role,f_herci.hlavni");
    default:
        return QStringLiteral("select f_lide.film_id as fid,lide.kvl_id as lkvl_id,lide.jmeno as ljmeno,"
                              "lide.prijmeni as lprijmeni,f_lide.profese as lprofese from lide,f_lide where "
                              "f_lide.lide_id=lide.id and f_lide.film_id") +
               in +
               QStringLiteral("GROUP BY f_lide.film_id,lide.kvl_id,lide.jmeno,lide.prijmeni,f_lide.profese "
                              "ORDER BY f_lide.film_id,lide.kvl_id,lide.jmeno,lide.prijmeni,f_lide.profese");
    }
}

} // namespace

// What was read for a set of films: their rows and the rows of their lists, found by film id.
struct FilmOutputReader::Batch {
    DataSet film;
    QHash<qint64, int> filmRow;
    std::array<DataSet, ListCount> lists;
    std::array<QHash<qint64, std::pair<int, int>>, ListCount> listRows; // first row, number of rows

    // Statements that fail count as statements without rows.
    void Read(Connection& conn, const QList<qint64>& ids) {
        QStringList numbers;
        for (qint64 id : ids)
            numbers << QString::number(id);
        const QString in = numbers.join(QLatin1Char(','));
        auto open = [&conn](DataSet& q, const QString& sql) {
            q.SetConnection(&conn);
            q.SetSql(sql);
            return q.Open();
        };
        filmRow.clear();
        if (open(film, FilmStatement(in))) {
            const int f = film.FieldIndex(QStringLiteral("id"));
            for (int r = 0; r < film.RecordCount(); ++r)
                filmRow.insert(film.RowText(r, f).toLongLong(), r);
        }
        for (int l = 0; l < ListCount; ++l) {
            auto& rows = listRows[size_t(l)];
            rows.clear();
            DataSet& q = lists[size_t(l)];
            if (!open(q, ListStatement(l, in))) continue;
            const int f = q.FieldIndex(QStringLiteral("fid"));
            for (int r = 0; r < q.RecordCount(); ++r) {
                auto& range = rows[q.RowText(r, f).toLongLong()];
                if (range.second == 0) range.first = r;
                ++range.second;
            }
        }
    }

    void Fill(qint64 id, TDataOut& out) {
        if (const auto row = filmRow.constFind(id); row != filmRow.constEnd()) FillFilm(row.value(), out);
        FillLists(id, out);
    }

    void FillFilm(int row, TDataOut& out) {
        DataSet& q = film;
        q.MoveTo(row);
        auto t = [&q](const char* field) { return q.Text(QLatin1String(field)); };
        out.id = t("id");
        out.kvl_id = t("kvl_id");
        out.cislo_filmu = t("cislo");
        out.datum_vlozeni = t("datum");
        out.nazev = t("nazev");
        out.puvodni_nazev = t("original_nazev");
        out.rok = t("rok");
        out.delka = t("delka");
        out.obsah = t("info");
        out.poznamka = t("vinfo");
        out.kratka_poznamka = t("svinfo");
        out.hodnoceni = t("hodnoceni");
        out.vlastni_hodnoceni = t("vhodnoceni");
        out.kvalita = t("kvalita");
        out.url = t("url");
        out.kvlurl = out.ServiceAddress() + QStringLiteral("/film.php?id=") + out.kvl_id;
        out.kkvlurl = out.ServiceAddress() + QStringLiteral("/film_komentare.php?id=") + out.kvl_id;
        out.fvidea = t("fvidea");
        out.vkb = t("vkb");
        out.faudia = t("faudia");
        out.akb = t("akb");
        out.rozliseni = t("rozliseni");
        out.framerate = t("framerate");
        out.velikost = t("velikost");
        out.shlednuto = QString::number(q.Int(QStringLiteral("shlednuto")));
        out.shlednuto_krat = int(q.Int(QStringLiteral("shlednuto_krat")));
        out.shlednuto_datum = t("shlednuto_datum");
        // A count never written (NULL) is no loan yet, as the lending counts it.
        out.stat_pujceno = QString::number(q.Int(QStringLiteral("stat")));
        out.stat_celkempujceno = QString::number(q.Int(QStringLiteral("cstat")));
        out.v_check1 = t("v_check1");
        out.v_check2 = t("v_check2");
        out.v_check3 = t("v_check3");
        out.v_cislo1 = t("v_cislo1");
        out.v_cislo2 = t("v_cislo2");
        out.v_text1 = t("v_text1");
        out.v_text2 = t("v_text2");
        out.v_text3 = t("v_text3");
        out.v_text4 = t("v_text4");
        out.soubor = t("file");
        out.cesta = t("file_path");
        out.oscar = Flag(q, "oscar");
        out.clev = Flag(q, "clev");
        out.cernobily = Flag(q, "cernobily");
        out.typ_cislo = t("vlicislo");
        out.pristupnost = AgeRatingText(int(q.Int(QStringLiteral("pristupnost"))));
        out.vlajecky = t("vlajecky");
        const QString mediumId = t("medium_id");
        if (IsWholeNumber(mediumId)) out.medium_id = mediumId;

        out.format_obrazu = t("format_nazev");
        out.typ = t("typ_nazev");
        out.status = t("status_nazev");
        out.edice = t("edice_nazev");
        out.norma_obrazu = t("norma_nazev");
        out.distributor = t("distributor_nazev");

        out.region1 = Flag(q, "region1");
        out.region2 = Flag(q, "region2");
        out.region3 = Flag(q, "region3");
        out.region4 = Flag(q, "region4");
        out.region5 = Flag(q, "region5");
        out.region6 = Flag(q, "region6");
        out.regiona = Flag(q, "regiona");
        out.regionb = Flag(q, "regionb");
        out.regionc = Flag(q, "regionc");
        out.velikostmedia = t("m_velikost");
        out.delka_media = t("m_delka");
        out.datum_media = t("m_datum");
        out.nazev_media = t("m_nazev");
        out.cislo_media = t("m_cislo");
        out.ckod_media = t("m_carovy_kod");
        out.cena = t("m_nakupni_cena");
        out.pujcovne = t("m_pujcovne");
        out.ksmedii = t("m_ksmedii");
        out.ks = t("m_ks");
        out.dks = t("m_dks");
        out.copyprotected = Flag(q, "m_copyprotected");
        out.typ_cislo_media = t("m_vlicislo");
        out.kolekce = t("kolekce_nazev");
        out.tema = t("kolekce_tema");
        out.menu = t("menu_nazev");
        out.typ_media = t("mtyp_nazev");
        out.lokace = t("lokace_nazev");
        out.medium = t("druh_nazev");
    }

    // Each list until its rows end or its arrays are full.
    void FillLists(qint64 id, TDataOut& out) {
        auto rows = [&](int list, int max, int& count, const auto& read) {
            count = 0;
            const auto range = listRows[size_t(list)].value(id);
            DataSet& q = lists[size_t(list)];
            for (; count < max && count < range.second; ++count) {
                q.MoveTo(range.first + count);
                read(q, count);
            }
        };
        rows(Genres, TDataOut::MaxGenres, out.pocet_zanru,
             [&](const DataSet& q, int i) { out.zanry[size_t(i)] = q.Text("znazev"); });
        rows(Audio, TDataOut::MaxAudio, out.pocet_zvuku, [&](const DataSet& q, int i) {
            const QString channel = QLatin1Char(' ') + q.Text("knazev");
            out.zvuky[size_t(i)] = q.Text("znazev") + channel;
            out.zvuky_zkratky[size_t(i)] = q.Text("zzkratka") + channel;
        });
        rows(Subtitles, TDataOut::MaxSubtitles, out.pocet_titulku, [&](const DataSet& q, int i) {
            out.titulky[size_t(i)] = q.Text("tnazev");
            out.titulky_zkratky[size_t(i)] = q.Text("tzkratka");
        });
        rows(Countries, TDataOut::MaxCountries, out.pocet_zemi, [&](const DataSet& q, int i) {
            out.zeme[size_t(i)] = q.Text("znazev");
            out.zeme_zkratka[size_t(i)] = q.Text("zzkratka");
            out.zeme_vlastni_nazev[size_t(i)] = q.Text("zvnazev");
        });
        rows(Cast, TDataOut::MaxCast, out.pocet_hercu, [&](const DataSet& q, int i) {
            out.herci_kvl_id[size_t(i)] = q.Text("lkvl_id");
            out.herci_jmeno[size_t(i)] = Person(q);
            out.herci_role[size_t(i)] = q.Text("lrole");
            out.herci_hlavni[size_t(i)] = q.Int("lhlavni") == 1;
        });
        rows(Crew, TDataOut::MaxCrew, out.pocet_lidi, [&](const DataSet& q, int i) {
            out.lide_kvl_id[size_t(i)] = q.Text("lkvl_id");
            out.lide_jmeno[size_t(i)] = Person(q);
            out.lide_profese[size_t(i)] = int(q.Int("lprofese"));
        });
    }
};

FilmOutputReader::FilmOutputReader(Connection& conn) : conn_(conn) {}

FilmOutputReader::~FilmOutputReader() = default;

void FilmOutputReader::ReadAhead(const QStringList& filmIds) {
    ahead_.reset();
    aheadIds_.clear();
    QList<qint64> ids;
    for (const QString& text : filmIds) {
        if (!IsWholeNumber(text)) continue;
        const qint64 id = text.toLongLong();
        if (aheadIds_.contains(id)) continue;
        aheadIds_.insert(id);
        ids << id;
    }
    if (ids.isEmpty()) return;
    ahead_ = std::make_unique<Batch>();
    ahead_->Read(conn_, ids);
}

void FilmOutputReader::Load(const QString& filmId, TDataOut& out) {
    out.ResetFilm();
    if (!IsWholeNumber(filmId)) return;
    const qint64 id = filmId.toLongLong();
    if (ahead_ && aheadIds_.contains(id)) {
        ahead_->Fill(id, out);
        return;
    }
    Batch one;
    one.Read(conn_, {id});
    one.Fill(id, out);
}

void LoadFilmOutput(Connection& conn, const QString& filmId, TDataOut& out) {
    FilmOutputReader(conn).Load(filmId, out);
}
