#include "db/ImportRecords.h"
#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cmath>

namespace Import {

namespace {

using K = FieldKind;

struct FilmField {
    FieldInfo info;
    QString TImportFilm::*member;
};
struct MediumField {
    FieldInfo info;
    QString TImportMedium::*member;
};

#define TAVRINO_FILM_FIELD(name, kind)                                                                       \
    FilmField {                                                                                              \
        {#name, K::kind}, &TImportFilm::name                                                                 \
    }
#define TAVRINO_MEDIUM_FIELD(name, kind)                                                                     \
    MediumField {                                                                                            \
        {#name, K::kind}, &TImportMedium::name                                                               \
    }

const std::array<FilmField, TImportFilm::FieldCount> FilmTable = {
    TAVRINO_FILM_FIELD(id, Whole),
    TAVRINO_FILM_FIELD(magic, Whole),
    TAVRINO_FILM_FIELD(medium_id, Whole),
    TAVRINO_FILM_FIELD(kvl_id, Whole),
    TAVRINO_FILM_FIELD(distributor_id, Whole),
    TAVRINO_FILM_FIELD(cernobily, Whole),
    TAVRINO_FILM_FIELD(datum, Date),
    TAVRINO_FILM_FIELD(cislo, Whole),
    TAVRINO_FILM_FIELD(nazev, Text),
    TAVRINO_FILM_FIELD(original_nazev, Text),
    TAVRINO_FILM_FIELD(typ_id, Whole),
    TAVRINO_FILM_FIELD(rok, Whole),
    TAVRINO_FILM_FIELD(info, Text),
    TAVRINO_FILM_FIELD(rezie, Text),
    TAVRINO_FILM_FIELD(zanr, Text),
    TAVRINO_FILM_FIELD(titulky, Text),
    TAVRINO_FILM_FIELD(zvuky, Text),
    TAVRINO_FILM_FIELD(zeme, Text),
    TAVRINO_FILM_FIELD(hlavni_role, Text),
    TAVRINO_FILM_FIELD(herci, Text),
    TAVRINO_FILM_FIELD(vlcislo, Text),
    TAVRINO_FILM_FIELD(vlicislo, Whole),
    TAVRINO_FILM_FIELD(distributor, Text),
    TAVRINO_FILM_FIELD(producent, Text),
    TAVRINO_FILM_FIELD(namet, Text),
    TAVRINO_FILM_FIELD(scenar, Text),
    TAVRINO_FILM_FIELD(kamera, Text),
    TAVRINO_FILM_FIELD(hudba, Text),
    TAVRINO_FILM_FIELD(zvuk, Text),
    TAVRINO_FILM_FIELD(svinfo, Text),
    TAVRINO_FILM_FIELD(vinfo, Text),
    TAVRINO_FILM_FIELD(hodnoceni, Whole),
    TAVRINO_FILM_FIELD(vhodnoceni, Whole),
    TAVRINO_FILM_FIELD(shlednuto, Whole),
    TAVRINO_FILM_FIELD(shlednuto_datum, Date),
    TAVRINO_FILM_FIELD(shlednuto_krat, Whole),
    TAVRINO_FILM_FIELD(kvalita, Whole),
    TAVRINO_FILM_FIELD(edice_id, Whole),
    TAVRINO_FILM_FIELD(norma_id, Whole),
    TAVRINO_FILM_FIELD(format_id, Whole),
    TAVRINO_FILM_FIELD(status_id, Whole),
    TAVRINO_FILM_FIELD(barcode_excel, Text),
    TAVRINO_FILM_FIELD(oscar, Whole),
    TAVRINO_FILM_FIELD(clev, Whole),
    TAVRINO_FILM_FIELD(vlcena1, Whole),
    TAVRINO_FILM_FIELD(vlcena2, Whole),
    TAVRINO_FILM_FIELD(vlcena3, Whole),
    TAVRINO_FILM_FIELD(delka, Whole),
    TAVRINO_FILM_FIELD(trailer, Text),
    TAVRINO_FILM_FIELD(url, Text),
    TAVRINO_FILM_FIELD(pujceno, Whole),
    TAVRINO_FILM_FIELD(fvidea, Text),
    TAVRINO_FILM_FIELD(faudia, Text),
    TAVRINO_FILM_FIELD(vkb, Text),
    TAVRINO_FILM_FIELD(akb, Text),
    TAVRINO_FILM_FIELD(framerate, Text),
    TAVRINO_FILM_FIELD(rozliseni, Text),
    TAVRINO_FILM_FIELD(velikost, Whole),
    TAVRINO_FILM_FIELD(stat, Whole),
    TAVRINO_FILM_FIELD(cstat, Whole),
    TAVRINO_FILM_FIELD(jebooklet, Whole),
    TAVRINO_FILM_FIELD(jeobal, Whole),
    TAVRINO_FILM_FIELD(datum_editace, Date),
    TAVRINO_FILM_FIELD(file, Text),
    TAVRINO_FILM_FIELD(file_path, Text),
    TAVRINO_FILM_FIELD(v_check1, Whole),
    TAVRINO_FILM_FIELD(v_check2, Whole),
    TAVRINO_FILM_FIELD(v_check3, Whole),
    TAVRINO_FILM_FIELD(v_cislo1, Whole),
    TAVRINO_FILM_FIELD(v_cislo2, Decimal),
    TAVRINO_FILM_FIELD(v_text1, Text),
    TAVRINO_FILM_FIELD(v_text2, Text),
    TAVRINO_FILM_FIELD(v_text3, Text),
    TAVRINO_FILM_FIELD(v_text4, Text),
    TAVRINO_FILM_FIELD(pristupnost, Whole),
    TAVRINO_FILM_FIELD(poradi, Whole),
};

const std::array<MediumField, TImportMedium::FieldCount> MediumTable = {
    TAVRINO_MEDIUM_FIELD(id, Whole),
    TAVRINO_MEDIUM_FIELD(kolekce_id, Whole),
    TAVRINO_MEDIUM_FIELD(magic, Whole),
    TAVRINO_MEDIUM_FIELD(cislo, Whole),
    TAVRINO_MEDIUM_FIELD(menu_id, Whole),
    TAVRINO_MEDIUM_FIELD(lokace_id, Whole),
    TAVRINO_MEDIUM_FIELD(medium_id, Whole),
    TAVRINO_MEDIUM_FIELD(typ_id, Whole),
    TAVRINO_MEDIUM_FIELD(filmu, Whole),
    TAVRINO_MEDIUM_FIELD(nazev, Text),
    TAVRINO_MEDIUM_FIELD(carovy_kod, Text),
    TAVRINO_MEDIUM_FIELD(datum, Date),
    TAVRINO_MEDIUM_FIELD(ksmedii, Whole),
    TAVRINO_MEDIUM_FIELD(ks, Whole),
    TAVRINO_MEDIUM_FIELD(dks, Whole),
    TAVRINO_MEDIUM_FIELD(nakupni_cena, Decimal),
    TAVRINO_MEDIUM_FIELD(velikost, Whole),
    TAVRINO_MEDIUM_FIELD(pujcovne, Decimal),
    TAVRINO_MEDIUM_FIELD(pujceno, Whole),
    TAVRINO_MEDIUM_FIELD(reserve, Whole),
    TAVRINO_MEDIUM_FIELD(copyprotected, Whole),
    TAVRINO_MEDIUM_FIELD(vlcislo, Text),
    TAVRINO_MEDIUM_FIELD(vlicislo, Whole),
    TAVRINO_MEDIUM_FIELD(stav_id, Whole),
    TAVRINO_MEDIUM_FIELD(region1, Whole),
    TAVRINO_MEDIUM_FIELD(region2, Whole),
    TAVRINO_MEDIUM_FIELD(region3, Whole),
    TAVRINO_MEDIUM_FIELD(region4, Whole),
    TAVRINO_MEDIUM_FIELD(region5, Whole),
    TAVRINO_MEDIUM_FIELD(region6, Whole),
    TAVRINO_MEDIUM_FIELD(regiona, Whole),
    TAVRINO_MEDIUM_FIELD(regionb, Whole),
    TAVRINO_MEDIUM_FIELD(regionc, Whole),
    TAVRINO_MEDIUM_FIELD(datum_editace, Date),
    TAVRINO_MEDIUM_FIELD(potisk_file, Text),
    TAVRINO_MEDIUM_FIELD(vyrazeno, Whole),
    TAVRINO_MEDIUM_FIELD(poradi, Whole),
    TAVRINO_MEDIUM_FIELD(delka, Whole),
    TAVRINO_MEDIUM_FIELD(jepotisk, Whole),
};

#undef TAVRINO_FILM_FIELD
#undef TAVRINO_MEDIUM_FIELD

template <typename Table> std::array<FieldInfo, std::tuple_size_v<Table>> Infos(const Table& table) {
    std::array<FieldInfo, std::tuple_size_v<Table>> infos{};
    for (size_t i = 0; i < table.size(); ++i)
        infos[i] = table[i].info;
    return infos;
}

// A number as the user or an old file may have written it: blanks around it ignored, a decimal comma
// read as a dot.
bool ParseNumber(const QString& text, double* value) {
    bool ok = false;
    *value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(*value);
}

QDate ParseDate(const QString& text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d;
}

QString Quoted(const QString& text) {
    // Built in one allocation: a large import quotes every value of every row.
    QString quoted;
    quoted.reserve(text.size() + 2);
    return quoted.append(QLatin1Char('\'')).append(text).append(QLatin1Char('\''));
}

// The medium's index letter keeps a leading blank as its letter, so it is escaped without trimming.
QString EscapeUntrimmed(const QString& provider, QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (provider == QLatin1String("MySQL")) text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return text;
}

QString TextOf(const QSqlRecord& source, const char* column) {
    return source.value(QLatin1String(column)).toString();
}

// A date column of a list row: a date on the servers, a text on SQLite.
QDate DateOf(const QSqlRecord& source, const char* column) {
    const QVariant v = source.value(QLatin1String(column));
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return ParseDate(v.toString());
}

QString FindOrAdd(Connection& conn, const QString& table, const QString& name, const CodeListAdded& added) {
    const int rows =
        QString(DataAccess::LookupId(conn, QStringLiteral("select count(*) as id from %1").arg(table)))
            .toInt();
    bool inserted = false;
    const QString id = CodeListRows::FindOrAddCodeListItem(conn, rows, table, name, false, false, &inserted);
    if (inserted && added) added(table);
    return id;
}

QString TImportFilm::*FilmMember(const char* name) {
    for (const FilmField& f : FilmTable)
        if (qstrcmp(f.info.name, name) == 0) return f.member;
    Q_UNREACHABLE();
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A setting's number in the general form, with a dot: the record's texts end in statements.
QString GeneralNumber(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

const std::array<FieldInfo, TImportFilm::FieldCount>& TImportFilm::Fields() {
    static const auto infos = Infos(FilmTable);
    return infos;
}
QString& TImportFilm::Field(int pos) {
    return this->*FilmTable.at(size_t(pos)).member;
}
const QString& TImportFilm::Field(int pos) const {
    return this->*FilmTable.at(size_t(pos)).member;
}

const std::array<FieldInfo, TImportMedium::FieldCount>& TImportMedium::Fields() {
    static const auto infos = Infos(MediumTable);
    return infos;
}
QString& TImportMedium::Field(int pos) {
    return this->*MediumTable.at(size_t(pos)).member;
}
const QString& TImportMedium::Field(int pos) const {
    return this->*MediumTable.at(size_t(pos)).member;
}

QString Literal(const QString& provider, FieldKind kind, const QString& value) {
    double number = 0;
    switch (kind) {
    case FieldKind::Whole:
        if (!ParseNumber(value, &number) || std::fabs(number) > 9.0e15) number = 0;
        return Quoted(QString::number(qint64(std::llround(number))));
    case FieldKind::Decimal:
        if (!ParseNumber(value, &number) || std::fabs(number) > 1.0e15) number = 0;
        return Quoted(DataAccess::FloatToSql(number));
    case FieldKind::Date: {
        const QDate d = ParseDate(value);
        return d.isValid() ? Quoted(DataAccess::DateToSql(d)) : QStringLiteral("NULL");
    }
    case FieldKind::Text:
        break;
    }
    return Quoted(DataAccess::EscapeSqlText(provider, value));
}

QString DefaultCodeListId(Connection& conn, const QString& table, const QString& name,
                          const CodeListAdded& added) {
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select id, nazev from %1 order by pozice").arg(table), &ok);
    if (ok)
        while (q.next())
            if (q.value(1).toString() == name) return q.value(0).toString();
    return FindOrAdd(conn, table, QStringLiteral("N/A"), added);
}

void SetFilmRecordDefaults(Connection& conn, const TMyAppConfig& config, const QDate& today, TImportFilm& rec,
                           const CodeListAdded& added) {
    const QString day = DataAccess::DateToSql(today);
    auto codeList = [&](const char* table, const QString& name) {
        return DefaultCodeListId(conn, QLatin1String(table), name, added);
    };
    rec.id = QStringLiteral("null");
    rec.magic = QStringLiteral("0");
    rec.medium_id = QStringLiteral("null");
    rec.kvl_id = QStringLiteral("0");
    rec.distributor_id = codeList("c_distributor", config.NewFilmDistributor);
    rec.cernobily = QStringLiteral("0");
    rec.datum = day;
    rec.cislo.clear();
    rec.typ_id = codeList("c_typ", config.NewFilmType);
    rec.rok = QStringLiteral("0");
    rec.vlcislo = QStringLiteral("1");
    rec.vlicislo = QStringLiteral("1");
    rec.hodnoceni = QStringLiteral("0");
    rec.vhodnoceni = QString::number(config.NewFilmRating);
    rec.shlednuto = Flag(config.NewFilmSeen);
    rec.shlednuto_datum = day;
    rec.shlednuto_krat = Flag(config.NewFilmSeen);
    rec.kvalita = QString::number(config.NewFilmQuality);
    rec.edice_id = codeList("c_edice", config.NewFilmEdition);
    rec.norma_id = codeList("c_norma", config.NewFilmPictureNorm);
    rec.format_id = codeList("c_format", config.NewFilmPictureFormat);
    rec.status_id = codeList("c_status", config.NewFilmStatus);
    rec.pujceno = QStringLiteral("0");
    rec.stat = rec.cstat = rec.jebooklet = rec.jeobal = QStringLiteral("0");
    rec.datum_editace = day;
    rec.v_check1 = rec.v_check2 = rec.v_check3 = rec.v_cislo1 = rec.v_cislo2 = QStringLiteral("0");
    rec.v_text1.clear();
    rec.v_text2.clear();
    rec.v_text3.clear();
    rec.v_text4.clear();
    rec.poradi = QStringLiteral("1");
    rec.pristupnost = QStringLiteral("0");
}

void SetMediumRecordDefaults(Connection& conn, const TMyAppConfig& config, const QDate& today,
                             TImportMedium& rec, const CodeListAdded& added) {
    const QString day = DataAccess::DateToSql(today);
    auto codeList = [&](const char* table, const QString& name) {
        return DefaultCodeListId(conn, QLatin1String(table), name, added);
    };
    rec.id = QStringLiteral("null");
    rec.kolekce_id = QStringLiteral("0");
    rec.magic = QStringLiteral("0");
    // A new medium's menu is the film section's setting: the menu belongs to the film on the disc.
    rec.menu_id = codeList("c_menu", config.NewFilmMenu);
    rec.lokace_id = codeList("c_lokace", config.NewMediumLocation);
    rec.medium_id = codeList("c_medium", config.NewMediumKind);
    rec.typ_id = codeList("c_typ", config.NewMediumType);
    rec.stav_id = codeList("c_stav", config.NewMediumCondition);
    rec.filmu = QStringLiteral("1");
    rec.datum = day;
    rec.ksmedii = QString::number(config.NewMediumDiscs);
    rec.ks = rec.dks = QString::number(config.NewMediumPieces);
    rec.nakupni_cena = GeneralNumber(double(config.NewMediumPrice));
    rec.velikost = QString::number(config.NewMediumSize);
    rec.pujcovne = GeneralNumber(double(config.NewMediumRentalFee));
    rec.pujceno = rec.reserve = QStringLiteral("0");
    rec.copyprotected = Flag(config.NewMediumCopyProtected);
    rec.vlcislo = rec.vlicislo = QStringLiteral("0");
    // Every region is allowed on a new medium whatever the region settings say.
    rec.region1 = rec.region2 = rec.region3 = rec.region4 = rec.region5 = rec.region6 = QStringLiteral("1");
    rec.regiona = rec.regionb = rec.regionc = QStringLiteral("0");
    rec.poradi = QStringLiteral("1");
    rec.delka = QStringLiteral("0");
    rec.jepotisk = QStringLiteral("0");
    rec.datum_editace = day;
    rec.vyrazeno = Flag(config.NewMediumWithdrawn);
}

void FilmRecordFromCurrent(Connection& target, const QSqlRecord& source, TImportFilm& rec,
                           const CodeListAdded& added) {
    rec.kvl_id = TextOf(source, "kvl_id");
    // In this order, so that names the target lacks get their positions in it.
    rec.distributor_id =
        FindOrAdd(target, QStringLiteral("c_distributor"), TextOf(source, "distributor"), added);
    rec.typ_id = FindOrAdd(target, QStringLiteral("c_typ"), TextOf(source, "typ"), added);
    rec.edice_id = FindOrAdd(target, QStringLiteral("c_edice"), TextOf(source, "edice"), added);
    rec.norma_id = FindOrAdd(target, QStringLiteral("c_norma"), TextOf(source, "norma_obrazu"), added);
    rec.format_id = FindOrAdd(target, QStringLiteral("c_format"), TextOf(source, "format_obrazu"), added);
    rec.status_id = FindOrAdd(target, QStringLiteral("c_status"), TextOf(source, "status"), added);
    auto copy = [&](const char* column) { rec.*FilmMember(column) = TextOf(source, column); };
    for (const char* column :
         {"nazev", "original_nazev", "info", "rezie", "zanr", "titulky", "zvuky", "zeme", "hlavni_role",
          "herci", "cernobily", "delka", "rok", "hodnoceni", "vhodnoceni", "shlednuto"})
        copy(column);
    // A film never seen carries its entry date as the seen date.
    QDate seen = DateOf(source, "shlednuto_datum");
    if (!seen.isValid()) seen = DateOf(source, "datum");
    if (seen.isValid()) rec.shlednuto_datum = DataAccess::DateToSql(seen);
    for (const char* column :
         {"shlednuto_krat", "kvalita",  "jebooklet", "jeobal",     "v_check1", "v_check2",  "v_check3",
          "v_cislo1",       "v_cislo2", "v_text1",   "v_text2",    "v_text3",  "v_text4",   "distributor",
          "producent",      "namet",    "scenar",    "kamera",     "hudba",    "zvuk",      "vinfo",
          "svinfo",         "fvidea",   "faudia",    "vkb",        "akb",      "framerate", "rozliseni",
          "velikost",       "file",     "file_path", "pristupnost"})
        copy(column);
}

void MediumRecordFromCurrent(Connection& target, const QSqlRecord& source, const QDate& today,
                             TImportMedium& rec, const CodeListAdded& added) {
    rec.menu_id = FindOrAdd(target, QStringLiteral("c_menu"), TextOf(source, "dvdmenu"), added);
    rec.lokace_id = FindOrAdd(target, QStringLiteral("c_lokace"), TextOf(source, "lokace"), added);
    rec.medium_id = FindOrAdd(target, QStringLiteral("c_medium"), TextOf(source, "medium"), added);
    rec.typ_id = FindOrAdd(target, QStringLiteral("c_typ"), TextOf(source, "typ"), added);
    rec.stav_id = FindOrAdd(target, QStringLiteral("c_stav"), TextOf(source, "stav"), added);
    const QString day = DataAccess::DateToSql(today);
    rec.datum = day;
    rec.ksmedii = TextOf(source, "ksmedii");
    // A copy starts with every piece at home.
    rec.ks = rec.dks = TextOf(source, "dks");
    rec.nakupni_cena = TextOf(source, "nakupni_cena");
    rec.velikost = TextOf(source, "velikost");
    rec.pujcovne = TextOf(source, "pujcovne");
    rec.pujceno = rec.reserve = QStringLiteral("0");
    rec.copyprotected = TextOf(source, "copyprotected");
    rec.region1 = TextOf(source, "region1");
    rec.region2 = TextOf(source, "region2");
    rec.region3 = TextOf(source, "region3");
    rec.region4 = TextOf(source, "region4");
    rec.region5 = TextOf(source, "region5");
    rec.region6 = TextOf(source, "region6");
    rec.regiona = TextOf(source, "regiona");
    rec.regionb = TextOf(source, "regionb");
    rec.regionc = TextOf(source, "regionc");
    rec.datum_editace = day;
    rec.vyrazeno = TextOf(source, "vyrazeno");
    rec.jepotisk = TextOf(source, "jepotisk");
    rec.delka = TextOf(source, "delka");
}

namespace {

// The derived columns, each behind the field it comes from.
const char* DerivedAfter(const char* field) {
    if (qstrcmp(field, "nazev") == 0) return "d_nazev";
    if (qstrcmp(field, "original_nazev") == 0) return "n,o_n";
    if (qstrcmp(field, "info") == 0) return "info_text";
    if (qstrcmp(field, "vinfo") == 0) return "vinfo_text";
    return nullptr;
}

const QString& FilmColumns() {
    static const QString columns = [] {
        QStringList names;
        for (const FieldInfo& f : TImportFilm::Fields()) {
            names << QLatin1String(f.name);
            if (const char* derived = DerivedAfter(f.name)) names << QLatin1String(derived);
        }
        return names.join(QLatin1Char(','));
    }();
    return columns;
}

} // namespace

QString FilmInsertStatement(const QString& provider, const TImportFilm& rec) {
    auto text = [&](const QString& value) { return Literal(provider, FieldKind::Text, value); };
    QStringList values;
    values.reserve(81);
    const auto& fields = TImportFilm::Fields();
    for (int i = 0; i < TImportFilm::FieldCount; ++i) {
        const QString& value = rec.Field(i);
        values << Literal(provider, fields[size_t(i)].kind, value);
        // Computed from the field as given, before the escaping trims it.
        if (&value == &rec.nazev) {
            values << text(DataAccess::FoldDiacritics(value));
        } else if (&value == &rec.original_nazev) {
            values << text(DataAccess::IndexLetter(rec.nazev)) << text(DataAccess::IndexLetter(value));
        } else if (&value == &rec.info || &value == &rec.vinfo) {
            values << text(DataAccess::LeftWhole(value, 251));
        }
    }
    return QStringLiteral("insert into film (") + FilmColumns() + QStringLiteral(") values (") +
           values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString MediumInsertStatement(const QString& provider, const TImportMedium& rec) {
    const auto& fields = TImportMedium::Fields();
    auto literal = [&](int pos) { return Literal(provider, fields[size_t(pos)].kind, rec.Field(pos)); };
    QStringList values;
    for (int i = 0; i <= 9; ++i)
        values << literal(i);
    values << Quoted(EscapeUntrimmed(provider, DataAccess::IndexLetter(rec.nazev)));
    for (int i = 10; i <= 34; ++i)
        values << literal(i);
    values << literal(36) << literal(38) << literal(35);
    return QStringLiteral(
               "insert into medium "
               "(id,kolekce_id,magic,cislo,menu_id,lokace_id,medium_id,typ_id,filmu,nazev,n,"
               "carovy_kod, datum, ksmedii,ks,dks,nakupni_cena,velikost, pujcovne, pujceno, "
               "reserve,copyprotected,"
               "vlcislo,vlicislo, stav_id, region1,region2,region3,region4,region5,region6,regiona,regionb,"
               "regionc, datum_editace,potisk_file,poradi,jepotisk,vyrazeno) values (") +
           values.join(QLatin1Char(',')) + QStringLiteral(");");
}

bool InsertFilmRecord(Connection& conn, TImportFilm rec) {
    return DataAccess::ExecSql(conn, FilmInsertStatement(conn.ProviderName(), rec));
}

bool InsertMediumRecord(Connection& conn, TImportMedium rec) {
    return DataAccess::ExecSql(conn, MediumInsertStatement(conn.ProviderName(), rec));
}

} // namespace Import
