// The medium editor's disc buttons: the size class, the length and the menu of a DVD or Blu-ray folder.
#include "db/Dbhlavni.h"
#include "film/FilmCommands.h"
#include "film/TechnicalData.h"
#include "media/Addmedium.h"

#include <QComboBox>
#include <QSpinBox>

void TFaddmedium::SBnacistzdvdClick() {
    TechnicalData::DiscReading reading;
    if (!FilmCommands::ReadDisc(this, Db, Db.Config, false, &reading)) return;
    SEvelikostmedia->setValue(
        TechnicalData::DvdSizeClass(TechnicalData::SizeFromText(reading.size, QLocale())));
    CBmenu->setCurrentIndex(TechnicalData::MenuIndex(reading.menu, CBmenu->count()));
    SEdelka->setValue(TechnicalData::WholeNumber(reading.length));
}

void TFaddmedium::SBnacistzbluerayClick() {
    TechnicalData::DiscReading reading;
    if (!FilmCommands::ReadDisc(this, Db, Db.Config, true, &reading)) return;
    SEdelka->setValue(TechnicalData::WholeNumber(reading.length));
    SEvelikostmedia->setValue(
        TechnicalData::BluraySizeClass(TechnicalData::SizeFromText(reading.size, QLocale())));
}
