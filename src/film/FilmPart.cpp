#include "film/FilmPart.h"

#include "db/Dbhlavni.h"

FilmPart::FilmPart(TFdb& window) : QObject(&window), db(window) {}

FilmPart::~FilmPart() = default;

void FilmPart::OpenServicePage(const QString& page, const QString& onlineId) {
    emit servicePageRequested(page, onlineId);
}

void FilmPart::SetServiceAccountCheck(std::function<bool(QWidget* parent)> check) {
    accountCheck_ = std::move(check);
}

bool FilmPart::ServiceAccountReady(QWidget* parent) const {
    return !accountCheck_ || accountCheck_(parent);
}

void CreateFilmPart(TFdb& db) {
    db.Film = new FilmPart(db);
    db.AddPart(db.Film);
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
