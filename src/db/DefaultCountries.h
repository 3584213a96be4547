#pragma once
// The default rows of c_zeme, the countries together with the languages of audio and subtitles.
#include <vector>

namespace DefaultCountries {

struct Country {
    int id;
    int n3; // ISO 3166-1 numeric; 0 where the row has none (written as the empty text)
    const char* a2;
    const char* a3;
    const char* zkratka; // z_zkratka and t_zkratka repeat it unless the row is a language
    int pozice;
    const char* nazev;
    const char* vlastniNazev;
};

// What a language row sets beyond the country; the flags are texts because most rows leave them empty.
struct Language {
    int id;
    const char* dvdNazev;
    const char* zNazev;
    const char* tNazev;
    const char* stav;
    const char* stavZvuk;
    const char* stavTit;
    const char* zZkratka;
    const char* tZkratka;
};

const std::vector<Country>& Countries(); // ids 1-273 in order
const std::vector<Language>& Languages();

} // namespace DefaultCountries
