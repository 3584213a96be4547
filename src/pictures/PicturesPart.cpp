#include "pictures/PicturesPart.h"

#include "db/Dbhlavni.h"
#include "db/DbwindowHooks.h"
#include "pictures/Dataout.h"

PicturesPart::PicturesPart(TFdb& window) : QObject(&window), db(window) {}

PicturesPart::~PicturesPart() = default;

void TFdbPartDeleter::operator()(PicturesPart* part) const {
    delete part;
}

void CreatePicturesPart(TFdb& db) {
    db.Pictures.reset(new PicturesPart(db));
    db.Pictures->CreatePictureParts();
}

void CreateMediaCentreCommand(TFdb& db) {
    db.Pictures->CreateMediaCentreCommand();
}
