#pragma once
// A catalogue for the report tests, made with the real schema and its default code lists: a collection with
// two media, a medium of another type, films on them (one named with markup), two contacts, a loan and a
// reservation on fixed dates; films beyond those are added with fillerFilms, to fill several pages.
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"
#include "support/TestEnv.h"

#include <QString>
#include <memory>

class TFdb;

namespace ReportFixture {

bool Make(Connection& conn, int fillerFilms, QString* error);

// A database window on the catalogue with settings in temporary folders whose program folder holds the
// shipped report templates.
struct Window {
    bool Open(const TestEnv::TempDatabase& tmp, int fillerFilms = 0, QString* error = nullptr);
    TestEnv::TempFolders folders;
    TMyAppConfig config;
    std::unique_ptr<TFdb> db;
};

} // namespace ReportFixture

// A fresh catalogue of the provider with its window w (fillerFilms more films), or the test fails or skips.
#define REPORT_WINDOW(tmp, w, provider, fillerFilms)                                                         \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    ReportFixture::Window w;                                                                                 \
    {                                                                                                        \
        QString fixtureError;                                                                                \
        QVERIFY2(w.Open(tmp, fillerFilms, &fixtureError), qPrintable(fixtureError));                         \
    }
