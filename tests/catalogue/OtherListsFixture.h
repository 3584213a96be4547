#pragma once
// A small catalogue for the media, collection and contact lists and for the commands of the list menus:
// media with 0, 1 and 2 films, lent and reserved media, a medium that is new; collections with 0, 1 and 2
// media, one complete; contacts with a loan, with a reservation and with neither; flag texts of 7, 8 and 10
// characters, one with an apostrophe after the eighth.
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QDate>

namespace OtherListsFixture {

// Media: 1 "Prázdné" (no film, new, flags "1000000"), 2 "Jeden" (film 1, lent: pujceno 1, a loan row,
// flags "10000000", barcode of 12 digits), 3 "Dva" (films 2 and 3, pujceno 2, reserve 1, a reservation row,
// flags "1000000000", barcode of 13 digits), 4 "O'Neil" (film 4, reserve 1, no loan row, flags "00000000'x").
// Collections: 1 "Klasika" no. 12 complete with media 2 and 3; 2 "Sci-fi" no. 7 with medium 4; 3 "Prázdná"
// no. 3 with none. Contacts: 1 Novák (a loan), 2 Svobodová (a reservation), 3 O'Brien (none).
// Films 1 to 4 with urls "https://example.org/film", "/usr/bin/xterm", "", "file:///etc/passwd".
bool Make(const TestEnv::TempDatabase& db, const QDate& today, QString* error);

} // namespace OtherListsFixture

#define OTHER_LISTS_WINDOW(tmp, window)                                                                      \
    QFETCH(QString, provider);                                                                               \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    std::unique_ptr<TFdb> window;                                                                            \
    {                                                                                                        \
        QString fixtureError;                                                                                \
        QVERIFY2(OtherListsFixture::Make(tmp, QDate::currentDate(), &fixtureError),                          \
                 qPrintable(fixtureError));                                                                  \
        window = TestDb::OpenWindow(tmp, &fixtureError);                                                     \
        QVERIFY2(window, qPrintable(fixtureError));                                                          \
    }
