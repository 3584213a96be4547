/*
 * Builds the pictures part for its window in two assembly steps; the second goes through the
 * pointer stored by the first.
 */
#include "pictures/PicturesPart.h"

#include "db/Dbhlavni.h"
#include "pictures/Dataout.h"

PicturesPart::PicturesPart(TFdb& window) : QObject(&window), db(window) {}

PicturesPart::~PicturesPart() = default;

void CreatePicturesPart(TFdb& db) {
    db.Pictures = new PicturesPart(db);
    db.AddPart(db.Pictures);
    db.Pictures->CreatePictureParts();
}

void CreateMediaCentreCommand(TFdb& db) {
    db.Pictures->CreateMediaCentreCommand();
}
