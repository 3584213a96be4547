// The fixtures' database windows, made with all their parts as the program makes them; the tests of the
// folders below the parts (db, settings, platform) link without this file.
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"

#include <QDir>

namespace TestDb {

std::unique_ptr<TFdb> OpenWindow(const TestEnv::TempDatabase& db, QString* error) {
    auto window = std::unique_ptr<TFdb>(DbWindowAssembly::Make());
    if (!window->UniDatabase->Open(db.Connection()) || !window->OpenAllTables(false)) {
        if (error) *error = window->UniDatabase->LastError();
        return nullptr;
    }
    return window;
}

Window::Window() = default;
Window::~Window() = default;

bool Window::Open(const TestEnv::TempDatabase& tmp) {
    db = OpenWindow(tmp);
    return db != nullptr;
}

} // namespace TestDb

namespace FilmFixture {

bool Window::Open(const TestEnv::TempDatabase& tmp) {
    db = TestDb::OpenWindow(tmp);
    if (!db) return false;
    db->DbConfig = std::make_unique<TDbConfig>();
    db->DbConfig->PictureBase = PictureBase();
    for (const char* suffix : {"_obal", "_potisk", "_galerie"})
        QDir().mkpath(PictureBase() + QLatin1String(suffix));
    return true;
}

QString Window::PictureBase() const {
    return pictures.path() + QStringLiteral("/pics");
}

} // namespace FilmFixture
