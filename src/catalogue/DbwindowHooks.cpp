// The database window's handlers that belong to the catalogue views. The views (tool bars, fonts, colours,
// cards) are not built yet; the steps that call these stay in place until they are.
#include "db/Dbhlavni.h"

void TFdb::ApplyToolbarSettings() {}

void TFdb::LoadGridFont(QTableView* grid) {
    Q_UNUSED(grid);
}

void TFdb::ApplyCurrencyText() {}

void TFdb::ApplyLookSettings() {}

void TFdb::ApplyCustomFieldCaptions() {}

// The main window's database commands follow the active child.
void TFdb::FormActivate() {
    emit activated();
}

// The media of a collection follow the current collection.
void TFdb::UQkolekceAfterScroll() {
    if (!Initialized) return;
    OpenCollectionMediaQuery();
}
