// The catalogue's hook of the window's tool bars (the list views are in ListViews.cpp).
// The window's tool bars are not built yet; the step that gives them their icons stays in place until they
// are.
#include "catalogue/CataloguePart.h"

void CataloguePart::ApplyToolbarSettings() {}
