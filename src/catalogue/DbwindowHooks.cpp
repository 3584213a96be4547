// The database window's handlers that belong to the catalogue views (the list views are in ListViews.cpp).
// The window's tool bars are not built yet; the step that gives them their icons stays in place until they
// are.
#include "db/Dbhlavni.h"

void TFdb::ApplyToolbarSettings() {}

// The main window's database commands follow the active child.
void TFdb::FormActivate() {
    emit activated();
}

// The media of a collection follow the current collection.
void TFdb::UQkolekceAfterScroll() {
    if (!Initialized || CollectionFilterSwitching) return;
    OpenCollectionMediaQuery();
}
