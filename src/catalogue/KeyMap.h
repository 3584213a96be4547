#pragma once
// The keys of the database window: each of the nineteen keys clicks the tool-bar button (or runs the
// action) that the page showing assigns to it. The table is kept apart from the window, so that every key
// can be checked on every page.
#include <QKeyCombination>
#include <QStringList>

namespace KeyMap {

enum class Key {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    CtrlF5,
    CtrlF6,
    CtrlF7,
    CtrlF8,
    CtrlF11,
    CtrlF12,
    CtrlAltP, // shows or hides the "SQL manažer" page, on every page
    None
};
constexpr int KeyCount = int(Key::None);

// The page showing, with the sub-page where the keys tell them apart.
enum class Page {
    FilmOverview, // "Filmy", "Přehled filmů"
    FilmDetail,   // "Filmy", "Detail filmu"
    FilmProfile,  // "Filmy", "Profil filmu na KVL"
    Media,
    Collections,
    Contacts,    // "Půjčovna", "Kontakty"
    Statistics,  // "Půjčovna", "Statistika"
    FilmLoans,   // "Půjčovna", lent and reserved films
    MediumLoans, // "Půjčovna", lent and reserved media
    Sql,
    Service, // "KVL"
    Tv,      // "TV program"
    None
};
constexpr int PageCount = int(Page::None);

// The key of a key press; Key::None for any other key.
Key KeyOf(QKeyCombination combination);
// The name of the window's item that carries the key ("F11" for F1, ..., "PMF5ctrl", "PMsql1").
QString ItemName(Key key);
// The buttons a key clicks on a page, in order; each is clicked only while it (or its action) is enabled.
// Empty: the key does nothing there. Ctrl+Alt+P is not in the table (it acts on every page).
QStringList Commands(Key key, Page page);
// F5, F7 and F8 on the films page test the overview and then the detail, each on the sub-page showing at
// that moment, so a command that changes the sub-page is followed by the other sub-page's command.
bool RetestsFilmDetail(Key key);

} // namespace KeyMap
