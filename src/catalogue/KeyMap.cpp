#include "catalogue/KeyMap.h"

namespace KeyMap {
namespace {
struct Cell {
    Key key;
    Page page;
    const char* commands[2];
};

// Every cell that does something; a key on a page not listed does nothing.
const Cell kCells[] = {
    {Key::F2, Page::FilmOverview, {"SBduplikujfilm"}},
    {Key::F2, Page::Statistics, {"SBSdnes"}},
    {Key::F3, Page::FilmDetail, {"SBFDgalerie"}},
    {Key::F3, Page::Statistics, {"SBSvcera"}},
    {Key::F4, Page::FilmOverview, {"SBeditujfilm"}},
    {Key::F4, Page::FilmDetail, {"SBFDeditujfilm"}},
    {Key::F4, Page::Media, {"SBeditujmedium"}},
    {Key::F4, Page::Collections, {"SBeditujkolekce"}},
    {Key::F4, Page::Contacts, {"SBeditujzakaznik"}},
    {Key::F4, Page::Statistics, {"SBtentomesic"}},
    {Key::F5, Page::FilmOverview, {"SBpridatfilm"}},
    {Key::F5, Page::FilmDetail, {"SBshlednuto"}},
    {Key::F5, Page::Media, {"SBpridatmedium"}},
    {Key::F5, Page::Collections, {"SBpridatkolekce"}},
    {Key::F5, Page::Contacts, {"SBaddzakaznik"}},
    {Key::F5, Page::Statistics, {"SBminulymesic"}},
    {Key::F6, Page::FilmOverview, {"SBtiskfilm"}},
    {Key::F6, Page::FilmDetail, {"SBtiskfilm"}},
    {Key::F6, Page::FilmProfile, {"SBtiskfilm"}},
    {Key::F6, Page::Media, {"SBtiskmedium"}},
    {Key::F6, Page::Collections, {"SBtiskkolekce"}},
    {Key::F6, Page::Contacts, {"SBtiskzakaznik"}},
    {Key::F6, Page::Statistics, {"SBtiskstat"}},
    {Key::F6, Page::FilmLoans, {"SBtiskppf"}},
    {Key::F6, Page::MediumLoans, {"SBtiskppz"}},
    {Key::F7, Page::FilmOverview, {"SBpridatfilmkvl"}},
    {Key::F7, Page::FilmDetail, {"SBFDzmenitstyl"}},
    {Key::F8, Page::FilmOverview, {"SBfilmxls"}},
    {Key::F8, Page::FilmDetail, {"SBFDprepnoutvzhled"}},
    {Key::F8, Page::Media, {"SBmediumxls"}},
    {Key::F8, Page::Collections, {"SBkolekcexls"}},
    {Key::F8, Page::Contacts, {"SBzakxls"}},
    {Key::F8, Page::Statistics, {"SBstatxls"}},
    {Key::F8, Page::FilmLoans, {"SBxlsppf"}},
    {Key::F8, Page::MediumLoans, {"SBxlsppz"}},
    {Key::F9, Page::FilmOverview, {"SBFdalsifiltry"}},
    {Key::F9, Page::Sql, {"SBprovedsql1"}},
    // The end of the quick search, then the filters off.
    {Key::F10, Page::FilmOverview, {"SBhledejfilm", "SBFdefiltr"}},
    {Key::F10, Page::Media, {"SBhledejmedium", "SBMdefiltr"}},
    {Key::F10, Page::Collections, {"SBhledejkolekce", "SBKdefiltr"}},
    {Key::F10, Page::Contacts, {"SBhledejzakaznik", "SBZdefiltr"}},
    {Key::F10, Page::Statistics, {"SBStentorok"}},
    {Key::F10, Page::Sql, {"SBexecsql"}},
    {Key::F11, Page::FilmOverview, {"SBFmediacenter"}},
    {Key::F11, Page::Contacts, {"SBZpujcit"}},
    {Key::F11, Page::Statistics, {"SBSminulyrok"}},
    {Key::F12, Page::FilmOverview, {"SBFFvlastni"}},
    {Key::F12, Page::Contacts, {"SBZvratit"}},
    {Key::F12, Page::Statistics, {"SBaktualizujstat"}},
    {Key::CtrlF5, Page::Media, {"TBMprekopirujfimzjinehomedia"}},
    {Key::CtrlF5, Page::Collections, {"SBKpridatmedium"}},
    {Key::CtrlF7, Page::Media, {"TBModebermediumfilm"}},
    {Key::CtrlF7, Page::Collections, {"TBKpridejkolekcemedium"}},
    {Key::CtrlF8, Page::Media, {"TBMprekopirujfilmnajinemedium"}},
    {Key::CtrlF8, Page::Collections, {"TBKodebermedium"}},
    {Key::CtrlF11, Page::Media, {"TBMpridejmediumfilm"}},
    {Key::CtrlF11, Page::Contacts, {"SBZprychle"}},
    {Key::CtrlF12, Page::Contacts, {"SBZvrychle"}},
};
} // namespace

Key KeyOf(QKeyCombination combination) {
    const Qt::KeyboardModifiers mods =
        combination.keyboardModifiers() &
        (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    const Qt::Key key = combination.key();
    if (mods == Qt::NoModifier && key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<Key>(int(Key::F1) + (key - Qt::Key_F1));
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_F5:
            return Key::CtrlF5;
        case Qt::Key_F6:
            return Key::CtrlF6;
        case Qt::Key_F7:
            return Key::CtrlF7;
        case Qt::Key_F8:
            return Key::CtrlF8;
        case Qt::Key_F11:
            return Key::CtrlF11;
        case Qt::Key_F12:
            return Key::CtrlF12;
        default:
            break;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::AltModifier) && key == Qt::Key_P) return Key::CtrlAltP;
    return Key::None;
}

QString ItemName(Key key) {
    static const char* const names[] = {"F11",      "F21",       "F31",       "F41",      "Zpridat1",
                                        "F61",      "F71",       "F81",       "F91",      "F101",
                                        "F111",     "F121",      "PMF5ctrl",  "PMF6ctrl", "PMF7ctrl",
                                        "PMF8ctrl", "PMF11ctrl", "PMF12ctrl", "PMsql1"};
    const int i = int(key);
    return i >= 0 && i < KeyCount ? QString::fromLatin1(names[i]) : QString();
}

QStringList Commands(Key key, Page page) {
    QStringList out;
    for (const Cell& cell : kCells)
        if (cell.key == key && cell.page == page)
            for (const char* c : cell.commands)
                if (c) out << QString::fromLatin1(c);
    return out;
}

bool RetestsFilmDetail(Key key) {
    return key == Key::F5 || key == Key::F7 || key == Key::F8;
}

} // namespace KeyMap
