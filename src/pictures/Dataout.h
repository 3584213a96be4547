#pragma once
// The output record of one film, one per database window: every text that a detail page, a template or an
// export shows about a film, already looked up and formatted. LoadFilmOutput fills it for one film; the
// template tags, the detail page and the simple XLS export read its fields and its six list formatters.
//
// Texts hold a column's value as the data layer shows it (numbers in decimal, dates as d.M.yyyy, NULL as
// an empty text). The lists are bounded; a count says how many entries of its arrays are valid, and the
// parallel arrays of one list describe the same entry at the same index.
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class Connection;
class TMyAppConfig;

class TDataOut {
public:
    // How a formatter writes its entries: as they are (the XLS export), or for an HTML page, where every
    // text from the database is escaped and the ids inside the links it builds are URL-encoded.
    enum class TextForm { Plain, Html };

    static constexpr int MaxGenres = 6;
    static constexpr int MaxAudio = 20;
    static constexpr int MaxSubtitles = 20;
    static constexpr int MaxCountries = 10;
    static constexpr int MaxCast = 100;
    static constexpr int MaxCrew = 30;

    TDataOut() = default;
    virtual ~TDataOut() = default;

    // Every film, medium and collection field and every list back to empty, so that nothing of the film
    // loaded before shows; the statistics texts stay (they describe the database, not the film).
    void ResetFilm();

    // The settings the formatters read at each call (the country, subtitle and audio forms, the web
    // address of the online service). Null: names, and links without an address.
    const TMyAppConfig* Settings = nullptr;

    // The formatters join their entries with the separator (", " when it is empty), placed before every
    // entry but the first. None changes the record.
    virtual QString GenreList(const QString& separator, TextForm form = TextForm::Plain) const;
    virtual QString SubtitleList(const QString& separator, TextForm form = TextForm::Plain) const;
    virtual QString AudioList(const QString& separator, TextForm form = TextForm::Plain) const;
    virtual QString CountryList(const QString& separator, TextForm form = TextForm::Plain) const;
    // The cast, optionally only main roles, as links to the online person page, with the role in
    // parentheses.
    virtual QString CastList(bool asLinks, bool mainRolesOnly, bool withRoles, const QString& separator,
                             TextForm form = TextForm::Plain) const;
    // The crew members of one profession (0 idea, 1 screenplay, 2 camera, 3 music, 4 sound, 5 director,
    // 7 producer).
    virtual QString CrewList(bool asLinks, const QString& separator, int profession,
                             TextForm form = TextForm::Plain) const;

    // The web address of the online service the links start with ("" without settings), no final "/".
    QString ServiceAddress() const;

    // ---- the film, its medium and its collection ----
    QString id;
    QString kvl_id;
    bool region1 = false, region2 = false, region3 = false, region4 = false, region5 = false, region6 = false;
    bool regiona = false, regionb = false, regionc = false;
    QString velikostmedia;
    QString delka_media;
    QString cislo_media;
    QString datum_media;
    QString ckod_media;
    QString typ_media;
    QString ksmedii;
    QString stat_pujceno;
    QString stat_celkempujceno;
    QString lokace;
    QString cislo_filmu;
    QString datum_vlozeni;
    QString nazev;
    QString puvodni_nazev;
    QString typ;
    QString rok;
    QString delka;
    QString obsah;
    QString poznamka;
    QString shlednuto;
    int shlednuto_krat = 0;
    QString shlednuto_datum;
    QString hodnoceni;
    QString distributor;
    QString vlastni_hodnoceni;
    QString norma_obrazu;
    QString format_obrazu;
    QString kvalita;
    QString menu;
    QString status;
    QString edice;
    QString pristupnost;
    QString url;
    QString kvlurl;
    QString kkvlurl;
    QString cena;
    QString pujcovne;
    QString fvidea;
    QString vkb;
    QString faudia;
    QString akb;
    QString rozliseni;
    QString framerate;
    QString velikost;
    QString kolekce;
    QString tema;
    QString typ_cislo;
    QString typ_cislo_media;
    QString v_check1, v_check2, v_check3;
    QString v_cislo1, v_cislo2;
    QString v_text1, v_text2, v_text3, v_text4;
    QString ks;
    QString dks;
    QString kratka_poznamka;
    QString nazev_media;
    QString medium;
    QString soubor;
    QString cesta;
    bool oscar = false;
    bool clev = false;
    bool copyprotected = false;
    bool cernobily = false;
    QString vlajecky;
    // The id of the film's medium ("" when the film has none); the films-on-medium tag lists its films.
    QString medium_id;

    // ---- database statistics, filled by the statistics tags ----
    QString stat_cf, stat_cz, stat_km, stat_ccf, stat_pcf, stat_cdf, stat_pdf;

    // ---- the lists ----
    std::array<QString, MaxGenres> zanry;
    std::array<QString, MaxAudio> zvuky;
    std::array<QString, MaxAudio> zvuky_zkratky;
    std::array<QString, MaxSubtitles> titulky;
    std::array<QString, MaxSubtitles> titulky_zkratky;
    std::array<QString, MaxCast> herci_kvl_id;
    std::array<QString, MaxCast> herci_jmeno;
    std::array<QString, MaxCast> herci_role;
    std::array<bool, MaxCast> herci_hlavni{};
    std::array<QString, MaxCountries> zeme;
    std::array<QString, MaxCountries> zeme_zkratka;
    std::array<QString, MaxCountries> zeme_vlastni_nazev;
    std::array<QString, MaxCrew> lide_kvl_id;
    std::array<QString, MaxCrew> lide_jmeno;
    std::array<int, MaxCrew> lide_profese{};
    int pocet_zanru = 0;
    int pocet_zvuku = 0;
    int pocet_titulku = 0;
    int pocet_hercu = 0;
    int pocet_lidi = 0;
    int pocet_zemi = 0;

private:
    QString PersonEntry(bool asLinks, const QString& onlineId, const QString& name, const QString& role,
                        TextForm form) const;
};

// Fills the record with the film of this id: the film row, its code-list names, its medium with the
// medium's collection and code-list names, and the six lists. The record is reset first, so a film, code
// list, medium or collection row that is missing leaves empty fields. An id that is not a number loads
// nothing (the record stays reset). Statements that fail count as statements without rows.
void LoadFilmOutput(Connection& conn, const QString& filmId, TDataOut& out);

// Loads records as LoadFilmOutput does, for a run over many films: the films named to ReadAhead are read
// together, a few statements for all of them, and Load fills a record from what was read. A film that was
// not read ahead is read alone. What was read is not read again, so it serves only while the films are not
// changed meanwhile.
class FilmOutputReader {
public:
    explicit FilmOutputReader(Connection& conn);
    ~FilmOutputReader();
    FilmOutputReader(const FilmOutputReader&) = delete;
    FilmOutputReader& operator=(const FilmOutputReader&) = delete;

    // Reads these films (ids that are not whole numbers are left out) in place of those read before; an
    // empty list just forgets those.
    void ReadAhead(const QStringList& filmIds);
    void Load(const QString& filmId, TDataOut& out);

private:
    struct Batch;
    Connection& conn_;
    std::unique_ptr<Batch> ahead_;
    QSet<qint64> aheadIds_;
};

// The age-rating text of a pristupnost value.
QString AgeRatingText(int pristupnost);
