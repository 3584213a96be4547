#include "pictures/Dataout.h"

#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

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

QString IdOrNone(const QString& text) {
    return IsWholeNumber(text) ? text : QStringLiteral("-1");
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

void LoadFilmOutput(Connection& conn, const QString& filmId, TDataOut& out) {
    out.ResetFilm();
    if (!IsWholeNumber(filmId)) return;
    DataSet q;
    q.SetConnection(&conn);
    auto open = [&q](const QString& sql) {
        q.Close();
        q.SetSql(sql);
        return q.Open() && q.RecordCount() > 0;
    };
    auto name = [&](const QString& table, const QString& id, QString& into) {
        if (open(QStringLiteral("select * from ") + table + QStringLiteral(" where id=") + id))
            into = q.Text(QStringLiteral("nazev"));
    };

    // 1. The film row.
    QString typId = QStringLiteral("-1"), mediumId = typId, formatId = typId, normaId = typId,
            statusId = typId, ediceId = typId, distributorId = typId;
    if (open(QStringLiteral("select * from film where id=") + filmId)) {
        auto t = [&q](const char* field) { return q.Text(QLatin1String(field)); };
        typId = IdOrNone(t("typ_id"));
        mediumId = IdOrNone(t("medium_id"));
        formatId = IdOrNone(t("format_id"));
        normaId = IdOrNone(t("norma_id"));
        statusId = IdOrNone(t("status_id"));
        ediceId = IdOrNone(t("edice_id"));
        distributorId = IdOrNone(t("distributor_id"));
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
        out.stat_pujceno = t("stat");
        out.stat_celkempujceno = t("cstat");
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
        if (mediumId != QLatin1String("-1")) out.medium_id = mediumId;
    }

    // 2. Code-list names of the film.
    name(QStringLiteral("c_format"), formatId, out.format_obrazu);
    name(QStringLiteral("c_typ"), typId, out.typ);
    name(QStringLiteral("c_status"), statusId, out.status);
    name(QStringLiteral("c_edice"), ediceId, out.edice);
    name(QStringLiteral("c_norma"), normaId, out.norma_obrazu);
    name(QStringLiteral("c_distributor"), distributorId, out.distributor);

    // 3. The medium and its collection.
    QString menuId = QStringLiteral("-1"), lokaceId = menuId, kindId = menuId, mediumTypId = menuId;
    if (open(
            QStringLiteral("select kolekce.nazev as kolekce_nazev,kolekce.tema as kolekce_tema,medium.* from "
                           "medium left join kolekce on medium.kolekce_id=kolekce.id where medium.id=") +
            mediumId)) {
        auto t = [&q](const char* field) { return q.Text(QLatin1String(field)); };
        menuId = IdOrNone(t("menu_id"));
        lokaceId = IdOrNone(t("lokace_id"));
        kindId = IdOrNone(t("medium_id"));
        mediumTypId = IdOrNone(t("typ_id"));
        out.region1 = Flag(q, "region1");
        out.region2 = Flag(q, "region2");
        out.region3 = Flag(q, "region3");
        out.region4 = Flag(q, "region4");
        out.region5 = Flag(q, "region5");
        out.region6 = Flag(q, "region6");
        out.regiona = Flag(q, "regiona");
        out.regionb = Flag(q, "regionb");
        out.regionc = Flag(q, "regionc");
        out.velikostmedia = t("velikost");
        out.delka_media = t("delka");
        out.datum_media = t("datum");
        out.nazev_media = t("nazev");
        out.cislo_media = t("cislo");
        out.ckod_media = t("carovy_kod");
        out.cena = t("nakupni_cena");
        out.pujcovne = t("pujcovne");
        out.ksmedii = t("ksmedii");
        out.ks = t("ks");
        out.dks = t("dks");
        out.copyprotected = Flag(q, "copyprotected");
        out.typ_cislo_media = t("vlicislo");
        out.kolekce = t("kolekce_nazev");
        out.tema = t("kolekce_tema");
    }

    // 4. Code-list names of the medium.
    name(QStringLiteral("c_menu"), menuId, out.menu);
    name(QStringLiteral("c_typ"), mediumTypId, out.typ_media);
    name(QStringLiteral("c_lokace"), lokaceId, out.lokace);
    name(QStringLiteral("c_medium"), kindId, out.medium);

    // 5. The six lists, each read until its rows end or its arrays are full. The order follows the
    // grouping (the audio tracks their links), so that every provider lists them alike.
    auto rows = [&](const QString& sql, int max, int& count, const auto& read) {
        count = 0;
        if (!open(sql)) return;
        q.First();
        while (count < max) {
            read(count);
            ++count;
            if (!q.Next()) break;
        }
    };
    rows(QStringLiteral("select c_zanr.nazev as znazev from c_zanr,f_zanr where f_zanr.zanr_id=c_zanr.id and "
                        "f_zanr.film_id=") +
             filmId + QStringLiteral(" GROUP BY c_zanr.nazev ORDER BY c_zanr.nazev"),
         TDataOut::MaxGenres, out.pocet_zanru, [&](int i) { out.zanry[size_t(i)] = q.Text("znazev"); });
    rows(QStringLiteral("select c_zeme.z_nazev as znazev,c_zeme.zkratka as zzkratka,c_kanal.nazev as knazev "
                        "from c_zeme,c_kanal,f_zvuk where f_zvuk.zvuk_id=c_zeme.id and "
                        "f_zvuk.kanal_id=c_kanal.id and f_zvuk.film_id=") +
             filmId + QStringLiteral(" ORDER BY f_zvuk.id"),
         TDataOut::MaxAudio, out.pocet_zvuku, [&](int i) {
             const QString channel = QLatin1Char(' ') + q.Text("knazev");
             out.zvuky[size_t(i)] = q.Text("znazev") + channel;
             out.zvuky_zkratky[size_t(i)] = q.Text("zzkratka") + channel;
         });
    rows(QStringLiteral("select c_zeme.t_nazev as tnazev,c_zeme.zkratka as tzkratka from c_zeme,f_tit where "
                        "f_tit.tit_id=c_zeme.id and f_tit.film_id=") +
             filmId +
             QStringLiteral(" GROUP BY c_zeme.t_nazev,c_zeme.zkratka ORDER BY c_zeme.t_nazev,c_zeme.zkratka"),
         TDataOut::MaxSubtitles, out.pocet_titulku, [&](int i) {
             out.titulky[size_t(i)] = q.Text("tnazev");
             out.titulky_zkratky[size_t(i)] = q.Text("tzkratka");
         });
    rows(QStringLiteral("select c_zeme.nazev as znazev,c_zeme.vlastni_nazev as zvnazev,c_zeme.zkratka as "
                        "zzkratka from c_zeme,f_zeme where f_zeme.zeme_id=c_zeme.id and f_zeme.film_id=") +
             filmId +
             QStringLiteral(" GROUP BY c_zeme.nazev,c_zeme.vlastni_nazev,c_zeme.zkratka ORDER BY "
                            "c_zeme.nazev,c_zeme.vlastni_nazev,c_zeme.zkratka"),
         TDataOut::MaxCountries, out.pocet_zemi, [&](int i) {
             out.zeme[size_t(i)] = q.Text("znazev");
             out.zeme_zkratka[size_t(i)] = q.Text("zzkratka");
             out.zeme_vlastni_nazev[size_t(i)] = q.Text("zvnazev");
         });
    rows(QStringLiteral("select lide.kvl_id as lkvl_id,lide.jmeno as ljmeno,lide.prijmeni as lprijmeni,"
                        "f_herci.role as lrole,f_herci.hlavni as lhlavni from lide,f_herci where "
                        "f_herci.lide_id=lide.id and f_herci.film_id=") +
             filmId +
             QStringLiteral(
                 " GROUP BY lide.kvl_id,lide.jmeno,lide.prijmeni,f_herci.role,f_herci.hlavni ORDER BY "
                 "lide.kvl_id,lide.jmeno,lide.prijmeni,f_herci.role,f_herci.hlavni"),
         TDataOut::MaxCast, out.pocet_hercu, [&](int i) {
             out.herci_kvl_id[size_t(i)] = q.Text("lkvl_id");
             out.herci_jmeno[size_t(i)] = Person(q);
             out.herci_role[size_t(i)] = q.Text("lrole");
             out.herci_hlavni[size_t(i)] = q.Int("lhlavni") == 1;
         });
    rows(QStringLiteral("select lide.kvl_id as lkvl_id,lide.jmeno as ljmeno,lide.prijmeni as lprijmeni,"
                        "f_lide.profese as lprofese from lide,f_lide where f_lide.lide_id=lide.id and "
                        "f_lide.film_id=") +
             filmId +
             QStringLiteral(" GROUP BY lide.kvl_id,lide.jmeno,lide.prijmeni,f_lide.profese ORDER BY "
                            "lide.kvl_id,lide.jmeno,lide.prijmeni,f_lide.profese"),
         TDataOut::MaxCrew, out.pocet_lidi, [&](int i) {
             out.lide_kvl_id[size_t(i)] = q.Text("lkvl_id");
             out.lide_jmeno[size_t(i)] = Person(q);
             out.lide_profese[size_t(i)] = int(q.Int("lprofese"));
         });
}
