#include "film/FilmFields.h"

#include <array>

namespace FilmFields {

namespace {

struct Entry {
    Field field;
    const char* caption;
    const char* apart; // added in the question where another field has the same caption
    std::array<const char*, 3> columns;
};

// The columns made from a field (the folded name, the index letters, the short texts, the distributor's
// name) go with the field the user edits.
constexpr Entry entries[] = {{Field::Medium, "Médium filmu", "", {"medium_id"}},
                             {Field::Name, "Český název", "", {"nazev", "d_nazev", "n"}},
                             {Field::OriginalName, "Původní název", "", {"original_nazev", "o_n"}},
                             {Field::Year, "Rok", "", {"rok"}},
                             {Field::Length, "Délka", "", {"delka"}},
                             {Field::Type, "Typ", "", {"typ_id"}},
                             {Field::Number, "Čislo filmu", "", {"cislo"}},
                             {Field::NumberType, "Číslo/typ", "", {"vlicislo"}},
                             {Field::Date, "Datum vložení", "", {"datum"}},
                             {Field::Director, "Režie", "", {"rezie"}},
                             {Field::Countries, "Země", "", {"zeme"}},
                             {Field::Content, "Obsah", "", {"info", "info_text"}},
                             {Field::Genres, "Žánr", "", {"zanr"}},
                             {Field::Audio, "Zvuk", "", {"zvuky"}},
                             {Field::Subtitles, "Titulky", "", {"titulky"}},
                             {Field::Booklet, "Booklet", "", {"jebooklet"}},
                             {Field::Online, "Film na KVL", "", {"kvl_id"}},
                             {Field::Cast, "Obsazení", "", {"herci"}},
                             {Field::MainRole, "Hlavní role", "", {"hlavni_role"}},
                             {Field::Story, "Námět", "", {"namet"}},
                             {Field::Screenplay, "Scénář", "", {"scenar"}},
                             {Field::Camera, "Kamera", "", {"kamera"}},
                             {Field::Music, "Hudba", "", {"hudba"}},
                             {Field::Sound, "Zvuk", " (profese)", {"zvuk"}},
                             {Field::Producer, "Producent", "", {"producent"}},
                             {Field::Link, "Odkaz", "", {"url"}},
                             {Field::Distributor, "Distributor", "", {"distributor_id", "distributor"}},
                             {Field::Rating, "Hodnocení", "", {"hodnoceni"}},
                             {Field::OwnRating, "Vlastní hodnocení", "", {"vhodnoceni"}},
                             {Field::Quality, "Kvalita obrazu", "", {"kvalita"}},
                             {Field::PictureFormat, "Formát obrazu", "", {"format_id"}},
                             {Field::Norm, "Norma", "", {"norma_id"}},
                             {Field::Edition, "Edice", "", {"edice_id"}},
                             {Field::Status, "Status", "", {"status_id"}},
                             {Field::Seen, "Shlédnuto", "", {"shlednuto"}},
                             {Field::BlackAndWhite, "Černobílý", "", {"cernobily"}},
                             {Field::Age, "Přístupnost", "", {"pristupnost"}},
                             {Field::ShortNote, "Krátká poznámka", "", {"svinfo"}},
                             {Field::Note, "Poznámka", "", {"vinfo", "vinfo_text"}},
                             {Field::Covers, "Obaly", "", {"jeobal"}},
                             {Field::Oscar, "Oscar", "", {"oscar"}},
                             {Field::Lion, "Český lev", "", {"clev"}},
                             {Field::VideoFormat, "Formát videa", "", {"fvidea"}},
                             {Field::AudioFormat, "Formát audia", "", {"faudia"}},
                             {Field::VideoRate, "Video kb/s", "", {"vkb"}},
                             {Field::AudioRate, "Audio kb/s", "", {"akb"}},
                             {Field::Framerate, "Framerate", "", {"framerate"}},
                             {Field::Resolution, "Rozlišení", "", {"rozliseni"}},
                             {Field::File, "Soubor", "", {"file"}},
                             {Field::Path, "Cesta", "", {"file_path"}},
                             {Field::Size, "Velikost", "", {"velikost"}}};

const Entry& EntryOf(Field field) {
    for (const Entry& e : entries)
        if (e.field == field) return e;
    return entries[0]; // every field has its line above
}

} // namespace

QString Caption(Field field) {
    return QString::fromUtf8(EntryOf(field).caption);
}

QString Label(Field field) {
    return Caption(field) + QLatin1Char(':');
}

QString QuestionName(Field field) {
    return Caption(field) + QString::fromUtf8(EntryOf(field).apart);
}

bool FieldOf(const QString& column, Field* field) {
    for (const Entry& e : entries)
        for (const char* name : e.columns)
            if (name && column == QLatin1String(name)) {
                *field = e.field;
                return true;
            }
    return false;
}

QList<QStringList> ColumnGroups() {
    QList<QStringList> groups;
    for (const Entry& e : entries) {
        QStringList group;
        for (const char* name : e.columns)
            if (name) group << QLatin1String(name);
        if (group.size() > 1) groups << group;
    }
    return groups;
}

} // namespace FilmFields
