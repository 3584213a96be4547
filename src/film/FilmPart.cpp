#include "film/FilmPart.h"

#include "db/Dbhlavni.h"

FilmPart::FilmPart(TFdb& window) : QObject(&window), db(window) {}

FilmPart::~FilmPart() = default;

void TFdbPartDeleter::operator()(FilmPart* part) const {
    delete part;
}
