/*
 * Creates the image lists of the three icon sets and picks among them by icon set number. The
 * constructor builds the lists up front, owned_ keeps them alive, and the public members are plain
 * pointers into it. The selection methods only compare the number and return one of those
 * pointers, so callers must not delete a list or use it after this object is gone.
 */
#include "settings/IconLists.h"

#include <QToolBar>

using IconSets::Purpose;

TIconLists::TIconLists() {
    // Stores the new list in owned_ before handing out its address. When the vector grows it moves
    // the unique_ptrs, not the lists, so pointers returned earlier stay valid.
    auto make = [this](const char* name, IconSets::Set set, Purpose purpose, bool disabled) {
        owned_.push_back(std::make_unique<TImageList>(QLatin1String(name), set, purpose, disabled));
        return owned_.back().get();
    };
    ILall_vista = make("ILall_vista", IconSets::Vista, Purpose::All, false);
    ILall_vista_d = make("ILall_vista_d", IconSets::Vista, Purpose::All, true);
    ILdock_vista = make("ILdock_vista", IconSets::Vista, Purpose::Dock, false);
    ILdock_vista_d = make("ILdock_vista_d", IconSets::Vista, Purpose::Dock, true);
    // Status lists have no disabled twin, which is why a set has five lists and not six.
    ILstatus_vista = make("ILstatus_vista", IconSets::Vista, Purpose::Status, false);
    ILall_stroke = make("ILall_stroke", IconSets::Stroke, Purpose::All, false);
    ILall_stroke_d = make("ILall_stroke_d", IconSets::Stroke, Purpose::All, true);
    ILdock_stroke = make("ILdock_stroke", IconSets::Stroke, Purpose::Dock, false);
    ILdock_stroke_d = make("ILdock_stroke_d", IconSets::Stroke, Purpose::Dock, true);
    // Belongs to the Stroke set although its name carries no suffix.
    ILstatus = make("ILstatus", IconSets::Stroke, Purpose::Status, false);
    ILall_xmac = make("ILall_xmac", IconSets::Xmac, Purpose::All, false);
    ILall_xmac_d = make("ILall_xmac_d", IconSets::Xmac, Purpose::All, true);
    ILdock_xmac = make("ILdock_xmac", IconSets::Xmac, Purpose::Dock, false);
    ILdock_xmac_d = make("ILdock_xmac_d", IconSets::Xmac, Purpose::Dock, true);
    ILstatus_xmac = make("ILstatus_xmac", IconSets::Xmac, Purpose::Status, false);
}

TIconLists::~TIconLists() = default;

// An unknown number falls through to Vista: 7 gives ILall_vista.
TImageList* TIconLists::IconList(int iconSet) const {
    return iconSet == 2 ? ILall_xmac : iconSet == 1 ? ILall_stroke : ILall_vista;
}
TImageList* TIconLists::DisabledIconList(int iconSet) const {
    return iconSet == 2 ? ILall_xmac_d : iconSet == 1 ? ILall_stroke_d : ILall_vista_d;
}
TImageList* TIconLists::DockIconList(int iconSet) const {
    return iconSet == 2 ? ILdock_xmac : iconSet == 1 ? ILdock_stroke : ILdock_vista;
}
TImageList* TIconLists::DisabledDockIconList(int iconSet) const {
    return iconSet == 2 ? ILdock_xmac_d : iconSet == 1 ? ILdock_stroke_d : ILdock_vista_d;
}
// The fallback differs from the other selectors: 7 gives the Stroke list here but Vista lists
// elsewhere. Only an exact 0 selects the Vista status list.
TImageList* TIconLists::StatusIconList(int iconSet) const {
    return iconSet == 2 ? ILstatus_xmac : iconSet == 0 ? ILstatus_vista : ILstatus;
}

// Takes both lists by the same number, so normal and disabled buttons come from one set.
void TIconLists::ApplyDockIcons(QToolBar* toolBar, int iconSet) const {
    IconSets::ApplyDockImages(toolBar, DockIconList(iconSet), DisabledDockIconList(iconSet));
}
