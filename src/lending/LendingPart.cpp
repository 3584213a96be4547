#include "lending/LendingPart.h"

#include "db/Dbhlavni.h"

LendingPart::LendingPart(TFdb& window) : QObject(&window), db(window) {}

LendingPart::~LendingPart() = default;

void TFdbPartDeleter::operator()(LendingPart* part) const {
    delete part;
}
