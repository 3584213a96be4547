// The database window's picture and output parts.
#include "db/Dbhlavni.h"
#include "pictures/Dataout.h"

void TFdbPartDeleter::operator()(TDataOut* part) const {
    delete part;
}

void TFdb::CreatePictureParts() {
    DataOut.reset(new TDataOut());
}
