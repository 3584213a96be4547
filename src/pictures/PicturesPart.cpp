#include "pictures/PicturesPart.h"

#include "db/Dbhlavni.h"

PicturesPart::PicturesPart(TFdb& window) : QObject(&window), db(window) {}

PicturesPart::~PicturesPart() = default;

void TFdbPartDeleter::operator()(PicturesPart* part) const {
    delete part;
}
