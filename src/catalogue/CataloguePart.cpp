#include "catalogue/CataloguePart.h"

#include "db/Dbhlavni.h"

CataloguePart::CataloguePart(TFdb& window) : QObject(&window), db(window) {}

CataloguePart::~CataloguePart() = default;

void TFdbPartDeleter::operator()(CataloguePart* part) const {
    delete part;
}
