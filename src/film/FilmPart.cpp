#include "film/FilmPart.h"

#include "db/Dbhlavni.h"
#include "db/DbwindowHooks.h"

FilmPart::FilmPart(TFdb& window) : QObject(&window), db(window) {}

FilmPart::~FilmPart() = default;

void TFdbPartDeleter::operator()(FilmPart* part) const {
    delete part;
}

void FilmPart::OpenServicePage(const QString& page, const QString& onlineId) {
    emit servicePageRequested(page, onlineId);
}

void CreateFilmPart(TFdb& db) {
    db.Film.reset(new FilmPart(db));
}

void CreateFilmListCommands(TFdb& db) {
    db.Film->CreateFilmListCommands();
}

void CreateFilmCommands(TFdb& db) {
    db.Film->CreateFilmEditorParts();
}

void CreateFilmDetailPages(TFdb& db) {
    db.Film->CreateDetailPages();
}
