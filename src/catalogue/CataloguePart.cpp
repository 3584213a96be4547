/*
 * Builds the catalogue part of a database window in steps; CreateCataloguePart has to run first,
 * because the other steps go through db.Catalogue, which it sets.
 */
#include "catalogue/CataloguePart.h"

// As QObject parent, the window deletes the part with its other children.
CataloguePart::CataloguePart(TFdb& window) : QObject(&window), db(window) {}

CataloguePart::~CataloguePart() = default;

void CreateCataloguePart(TFdb& db) {
    db.Catalogue = new CataloguePart(db);
    db.AddPart(db.Catalogue);
    CataloguePart& part = *db.Catalogue;
    part.CreateCatalogueViews();
    // The part is the connection's receiver, so Qt drops the connection when the part is
    // destroyed.
    QObject::connect(&db, &TFdb::gridLayoutLoaded, &part, &CataloguePart::LoadGridFont);
}

void CreateCatalogueFilters(TFdb& db) {
    db.Catalogue->CreateListFilters();
    db.Catalogue->PlaceListViewButtons();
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
