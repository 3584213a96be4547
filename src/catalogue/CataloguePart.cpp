#include "catalogue/CataloguePart.h"

#include "db/DbwindowHooks.h"

CataloguePart::CataloguePart(TFdb& window) : QObject(&window), db(window) {}

CataloguePart::~CataloguePart() = default;

void TFdbPartDeleter::operator()(CataloguePart* part) const {
    delete part;
}

void CreateCataloguePart(TFdb& db) {
    db.Catalogue.reset(new CataloguePart(db));
    CataloguePart& part = *db.Catalogue;
    part.CreateCatalogueViews();
    QObject::connect(&db, &TFdb::gridLayoutLoaded, &part, &CataloguePart::LoadGridFont);
}

void CreateCatalogueFilters(TFdb& db) {
    db.Catalogue->CreateListFilters();
}

void CreateCatalogueEvents(TFdb& db) {
    db.Catalogue->CreateSortingParts();
    db.Catalogue->CreateWindowEvents();
}

void CreateCatalogueCommands(TFdb& db) {
    db.Catalogue->CreateContextCommands();
}

void ShowCatalogueViews(TFdb& db) {
    CataloguePart& part = *db.Catalogue;
    part.ApplyCurrencyText();
    part.ApplyLookSettings();
    part.ApplyCustomFieldCaptions();
    part.ApplySwatchModes();
    // Shown, every part has made its bars.
    part.ApplyToolbarSettings();
}
