#pragma once
// The fifteen image lists of the main window, five per icon set, and the choice among them by the stored icon
// set number (app.ini nobecne/iconset). The main window's accessors (GetIconList ...) read from here.
#include "platform/ui/IconSets.h"

#include <QList>
#include <memory>

class QToolBar;

class TIconLists {
public:
    TIconLists();
    ~TIconLists();

    // The lists, named as the main window's components.
    TImageList *ILall_vista, *ILall_vista_d, *ILdock_vista, *ILdock_vista_d, *ILstatus_vista;
    TImageList *ILall_stroke, *ILall_stroke_d, *ILdock_stroke, *ILdock_stroke_d, *ILstatus;
    TImageList *ILall_xmac, *ILall_xmac_d, *ILdock_xmac, *ILdock_xmac_d, *ILstatus_xmac;

    // By icon set number: 2 XMAC, 1 Stroke, any other value Vista.
    TImageList* IconList(int iconSet) const;
    TImageList* DisabledIconList(int iconSet) const;
    TImageList* DockIconList(int iconSet) const;
    TImageList* DisabledDockIconList(int iconSet) const;
    // The status bar: 2 ILstatus_xmac, 0 ILstatus_vista, any other value ILstatus (the Stroke list).
    TImageList* StatusIconList(int iconSet) const;

    // A tool bar takes a set's tool-bar lists, fixed at 34 pixels high.
    void ApplyDockIcons(QToolBar* toolBar, int iconSet) const;

private:
    std::vector<std::unique_ptr<TImageList>> owned_;
};
