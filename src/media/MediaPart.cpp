#include "media/MediaPart.h"

#include "db/Dbhlavni.h"

MediaPart::MediaPart(TFdb& window) : QObject(&window), db(window) {}

MediaPart::~MediaPart() = default;

void TFdbPartDeleter::operator()(MediaPart* part) const {
    delete part;
}
