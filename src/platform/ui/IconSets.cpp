/*
 * Turns a picture index into pixmaps and icons of one icon set and puts them on actions and
 * buttons. The index travels as a property of the control: ApplyImages reads it, MakeIcon asks a
 * normal and a disabled TImageList for the picture, and the list renders it from the set's icon
 * theme on the first request and keeps it. File-level pointers hold the lists currently named for
 * forms and for tool bars. They are borrowed, so a list has to outlive its naming. While none are
 * named, static Stroke lists stand in.
 */
#include "platform/ui/IconSets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QToolBar>
#include <QWidget>
#include <array>

namespace IconSets {
namespace {

// One row per index of IconIndex: the picture's name in oxygen (Vista), breeze (Stroke) and Tango (XMAC).
// Tango is the smallest theme, so it sometimes takes a neighbouring picture.
struct Names {
    const char* oxygen;
    const char* breeze;
    const char* tango;
};

// Rows are found by position alone; the names at the line ends are only labels. A new IconIndex
// value needs its row at the same place, or every later index shows its neighbour's picture. Too
// many rows do not compile, but a missing one would leave null names at the end of the array.
const std::array<Names, IconIndex::Count>& Table() {
    static const std::array<Names, IconIndex::Count> table = {{
        {"document-new", "document-new", "document-new"},                                  // NewDatabase
        {"document-open", "document-open", "document-open"},                               // OpenDatabase
        {"network-server", "network-server", "network-server"},                            // Connect
        {"document-open-recent", "document-open-recent", "go-jump"},                       // OpenLast
        {"document-close", "document-close", "process-stop"},                              // CloseWindow
        {"application-exit", "application-exit", "system-log-out"},                        // Exit
        {"go-down", "go-down", "go-bottom"},                                               // Tray
        {"go-home", "go-home", "go-home"},                                                 // Wizard
        {"help-contents", "help-contents", "help-browser"},                                // Help
        {"help-about", "help-about", "dialog-information"},                                // About
        {"system-software-update", "system-software-update", "system-software-update"},    // Update
        {"internet-web-browser", "internet-web-browser", "internet-web-browser"},          // Web
        {"office-chart-bar", "office-chart-bar", "x-office-presentation"},                 // Statistics
        {"view-list-details", "view-list-details", "x-office-address-book"},               // CodeLists
        {"preferences-system", "preferences-system", "preferences-system"},                // Settings
        {"document-save", "document-save", "document-save"},                               // Save
        {"document-save-as", "document-save-as", "document-save-as"},                      // SaveAs
        {"dialog-cancel", "dialog-cancel", "process-stop"},                                // Cancel
        {"dialog-ok", "dialog-ok", "go-next"},                                             // Ok
        {"list-add", "list-add", "list-add"},                                              // Add
        {"list-remove", "list-remove", "list-remove"},                                     // Remove
        {"document-edit", "document-edit", "accessories-text-editor"},                     // Edit
        {"edit-delete", "edit-delete", "edit-delete"},                                     // Delete
        {"edit-copy", "edit-copy", "edit-copy"},                                           // Copy
        {"edit-paste", "edit-paste", "edit-paste"},                                        // Paste
        {"edit-find", "edit-find", "edit-find"},                                           // Find
        {"view-filter", "view-filter", "system-search"},                                   // Filter
        {"edit-clear", "edit-clear", "edit-clear"},                                        // ClearFilter
        {"view-sort-ascending", "view-sort-ascending", "go-up"},                           // SortAscending
        {"view-sort-descending", "view-sort-descending", "go-down"},                       // SortDescending
        {"view-refresh", "view-refresh", "view-refresh"},                                  // Refresh
        {"go-first", "go-first", "go-first"},                                              // First
        {"go-previous", "go-previous", "go-previous"},                                     // Prior
        {"go-next", "go-next", "go-next"},                                                 // Next
        {"go-last", "go-last", "go-last"},                                                 // Last
        {"document-print", "document-print", "document-print"},                            // Print
        {"document-print-preview", "document-print-preview", "document-print-preview"},    // PrintPreview
        {"document-properties", "document-properties", "document-properties"},             // PageSetup
        {"document-export", "document-export", "go-next"},                                 // Export
        {"document-import", "document-import", "go-previous"},                             // Import
        {"x-office-spreadsheet", "x-office-spreadsheet", "x-office-spreadsheet"},          // Excel
        {"text-html", "text-html", "text-html"},                                           // Html
        {"mail-message-new", "mail-message-new", "mail-message-new"},                      // Mail
        {"video-x-generic", "video-x-generic", "video-x-generic"},                         // Film
        {"media-optical", "media-optical", "media-optical"},                               // Medium
        {"folder-video", "folder-video", "folder"},                                        // Collection
        {"contact-new", "contact-new", "contact-new"},                                     // Contact
        {"go-next", "go-next", "mail-forward"},                                            // Loan
        {"go-previous", "go-previous", "mail-reply-sender"},                               // Return
        {"image-x-generic", "image-x-generic", "image-x-generic"},                         // Picture
        {"camera-photo", "camera-photo", "camera-photo"},                                  // Camera
        {"applications-multimedia", "applications-multimedia", "applications-multimedia"}, // Video
        {"video-display", "video-display", "video-display"},                               // Tv
        {"appointment-new", "appointment-new", "appointment-new"},                         // Reminder
        {"emblem-favorite", "emblem-favorite", "emblem-favorite"},                         // Favourite
        {"bookmark-new", "bookmark-new", "bookmark-new"},                                  // LinkSettings
        {"folder", "folder", "folder"},                                                    // Folder
        {"folder-open", "folder-open", "folder-open"},                                     // FolderOpen
        {"media-floppy", "media-floppy", "media-floppy"},                                  // Backup
        {"window-new", "window-new", "window-new"},                                        // Layout
        {"preferences-desktop-color", "preferences-desktop-color",
         "preferences-desktop-theme"}, // ColorScheme
        {"preferences-desktop-icons", "preferences-desktop-icons",
         "preferences-desktop-wallpaper"},                                           // IconSet
        {"dialog-information", "dialog-information", "dialog-information"},          // Information
        {"dialog-warning", "dialog-warning", "dialog-warning"},                      // Warning
        {"dialog-error", "dialog-error", "dialog-error"},                            // Error
        {"document-properties", "document-properties", "document-properties"},       // Properties
        {"system-users", "system-users", "system-users"},                            // Users
        {"go-home", "go-home", "go-home"},                                           // Home
        {"format-text-bold", "format-text-bold", "format-text-bold"},                // BoldText
        {"format-text-italic", "format-text-italic", "format-text-italic"},          // ItalicText
        {"format-text-underline", "format-text-underline", "format-text-underline"}, // UnderlineText
        {"format-justify-left", "format-justify-left", "format-justify-left"},       // AlignLeft
        {"format-justify-center", "format-justify-center", "format-justify-center"}, // AlignCenter
        {"format-justify-right", "format-justify-right", "format-justify-right"},    // AlignRight
        {"media-playback-start", "media-playback-start", "media-playback-start"},    // Play
        {"media-playback-stop", "media-playback-stop", "media-playback-stop"},       // Stop
        {"chronometer", "clock", "appointment"},                                     // Clock
    }};
    return table;
}

// The pictures come from the theme named for the set. Qt resolves theme icons through the application's
// current theme, so the theme is switched just long enough to render the pixmaps, then put back.
QPixmap Render(const QString& theme, const QString& name, int size, bool disabled) {
    // The system icon directory goes behind the paths already set, so those are searched first.
    // The contains check keeps later calls from appending it again.
    if (QIcon::themeSearchPaths().isEmpty() ||
        !QIcon::themeSearchPaths().contains(QStringLiteral("/usr/share/icons")))
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    const QString previous = QIcon::themeName();
    if (previous != theme) QIcon::setThemeName(theme);
    const QIcon icon = QIcon::fromTheme(name);
    // The pixmap has to be taken before the theme is put back, because a theme icon finds its
    // files through the theme that is current when it draws. A name the theme cannot resolve gives
    // a null icon and leaves raw null.
    QPixmap raw = icon.isNull() ? QPixmap()
                                : icon.pixmap(QSize(size, size), disabled ? QIcon::Disabled : QIcon::Normal);
    if (previous != theme) QIcon::setThemeName(previous);
    // Every picture of a list has the list's size: a smaller one (22 px themes) is centred, a larger one
    // scaled.
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    // An unresolved picture becomes a transparent one of full size instead of a null pixmap.
    // Buttons keep their layout, and the list that caches it does not try to render it again on
    // each request.
    if (raw.isNull()) return out;
    // With a ratio of 1 the painter draws one picture pixel per target pixel, which the centring
    // below relies on, since width() counts raw pixels. On a high-density screen Qt may deliver 48
    // pixels for a requested 24; these are then scaled down like any other large picture.
    raw.setDevicePixelRatio(1.0);
    if (raw.width() > size || raw.height() > size)
        raw = raw.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    // A 22 pixel picture in a 24 pixel list lands at offset (24 - 22) / 2 = 1 on both axes. One of
    // 48 x 32 has been scaled to 24 x 16, keeping its proportions, and lands at 0, 4.
    p.drawPixmap((size - raw.width()) / 2, (size - raw.height()) / 2, raw);
    return out;
}

} // namespace

Set SetOfNumber(int number) {
    if (number == 2) return Xmac;
    if (number == 1) return Stroke;
    return Vista;
}

QString ThemeName(Set set) {
    switch (set) {
    case Stroke:
        return QStringLiteral("breeze");
    case Xmac:
        return QStringLiteral("Tango");
    default:
        return QStringLiteral("oxygen");
    }
}

QString IconName(Set set, int index) {
    // The array access below is unchecked, so the range is tested here. Count is itself an
    // enumerator but no picture, hence >= and not >.
    if (index < 0 || index >= IconIndex::Count) return QString();
    const Names& n = Table()[index];
    switch (set) {
    case Stroke:
        return QLatin1String(n.breeze);
    case Xmac:
        return QLatin1String(n.tango);
    default:
        return QLatin1String(n.oxygen);
    }
}

int PixelSize(Purpose purpose) {
    return purpose == Purpose::Status ? 16 : 24;
}

// Null pictures are skipped, so a missing list or an index outside the range gives an icon without
// that mode. With only the normal picture, Qt derives the greyed look by itself; with neither, the
// icon is null.
QIcon MakeIcon(const TImageList* list, const TImageList* disabled, int index) {
    QIcon icon;
    if (list) {
        const QPixmap normal = list->Picture(index);
        if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal);
    }
    if (disabled) {
        const QPixmap off = disabled->Picture(index);
        if (!off.isNull()) icon.addPixmap(off, QIcon::Disabled);
    }
    return icon;
}

// Both SetImageIndex overloads write this key and ImageIndexOf reads it. No class declares such a
// property, so Qt keeps it as a dynamic property on the object.
static const char* const kImageIndex = "imageIndex";

void SetImageIndex(QAction* action, int index) {
    action->setProperty(kImageIndex, index);
}
void SetImageIndex(QAbstractButton* button, int index) {
    button->setProperty(kImageIndex, index);
}

int ImageIndexOf(const QObject* object) {
    // Validity has to be tested before the number is read: toInt() of an unset property is 0,
    // which is a real index (NewDatabase), and every control without an index would receive that
    // picture.
    const QVariant v = object->property(kImageIndex);
    return v.isValid() ? v.toInt() : -1;
}

// Controls without an index keep whatever icon they have, so the call can be repeated on the same
// tree after the lists change. Root must not be null. A control that has an index while both lists
// are null ends up with an empty icon.
void ApplyImages(QObject* root, const TImageList* list, const TImageList* disabled) {
    auto apply = [&](QObject* o) {
        const int index = ImageIndexOf(o);
        if (index < 0) return;
        if (auto* a = qobject_cast<QAction*>(o))
            a->setIcon(MakeIcon(list, disabled, index));
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->setIcon(MakeIcon(list, disabled, index));
            // Only buttons get a size here; an action has none of its own and is drawn at the size
            // of the menu or bar that shows it. Without a list the size falls back to 24.
            b->setIconSize(QSize(list ? list->Width() : 24, list ? list->Width() : 24));
        }
    };
    apply(root);
    // The search is recursive, so controls in nested panels are reached too. An action that is
    // both a descendant and listed in actions() is simply set twice to the same icon.
    for (QObject* o : root->findChildren<QObject*>())
        apply(o);
    // Actions of a widget need not be its children (menus share the main window's actions).
    if (auto* w = qobject_cast<QWidget*>(root))
        for (QAction* a : w->actions())
            apply(a);
}

} // namespace IconSets

// Nothing is rendered at construction, which makes a list cheap to create. The name plays no part
// in choosing pictures; set, purpose and disabled decide them.
TImageList::TImageList(const QString& name, IconSets::Set set, IconSets::Purpose purpose, bool disabled)
    : name_(name), set_(set), purpose_(purpose), disabled_(disabled) {}

// Makes room for one null pixmap per index, null meaning "not drawn yet". The vector is sized once
// and not again, so the reference that Picture takes into it stays valid while the picture is
// rendered. The cache is mutable because drawing on demand happens inside const calls.
void TImageList::Build() const {
    if (pictures_.empty()) pictures_.resize(IconIndex::Count);
}

// A picture is drawn when it is first asked for: a window uses few of a list's pictures, and drawing them all
// was a noticeable part of the start. A drawn picture is never null (it has the list's size).
QPixmap TImageList::Picture(int index) const {
    // The test comes before Build, so a wrong index neither sizes the cache nor reaches the
    // unchecked vector access.
    if (index < 0 || index >= IconIndex::Count) return QPixmap();
    Build();
    QPixmap& picture = pictures_[size_t(index)];
    if (picture.isNull())
        picture =
            IconSets::Render(IconSets::ThemeName(set_), IconSets::IconName(set_, index), Width(), disabled_);
    return picture;
}

namespace {
// The lists named by SetFormImages and SetDockImages. They are not owned here, and each disabled
// list is consulted only together with its normal one.
const TImageList* formList = nullptr;
const TImageList* formDisabled = nullptr;
const TImageList* dockList = nullptr;
const TImageList* dockDisabled = nullptr;
} // namespace

// Only stores the pointers. Bars that already have their icons keep them until ApplyDockImages
// runs on them again.
void IconSets::SetDockImages(const TImageList* list, const TImageList* disabled) {
    dockList = list;
    dockDisabled = disabled;
}

void IconSets::ApplyDockImages(QToolBar* toolBar, const TImageList* list, const TImageList* disabled) {
    // The lists are chosen in order: the caller's, then the named ones, then the static fallback.
    // When list is null the caller's disabled list is dropped as well, so the two always come from
    // the same source.
    if (!list) {
        list = dockList;
        disabled = dockDisabled;
    }
    if (!list) {
        // Function statics are made the first time a bar finds no named list, and are then shared
        // by later bars, so their pictures are rendered only once.
        static const TImageList fallback(QStringLiteral("ILdock_stroke"), IconSets::Stroke,
                                         IconSets::Purpose::Dock, false);
        static const TImageList fallbackDisabled(QStringLiteral("ILdock_stroke_d"), IconSets::Stroke,
                                                 IconSets::Purpose::Dock, true);
        list = &fallback;
        disabled = &fallbackDisabled;
    }
    // The bar's own icon size governs the buttons it makes for its actions, which ApplyImages does
    // not resize.
    toolBar->setIconSize(QSize(list->Width(), list->Width()));
    ApplyImages(toolBar, list, disabled);
    // Only a horizontal bar is fixed: in a vertical one the height is the direction the buttons
    // run in, and fixing it would cut them off.
    if (toolBar->orientation() == Qt::Horizontal) toolBar->setFixedHeight(34);
}

// Existing windows keep their icons until ApplyFormIcons runs on them again, while FormPicture
// follows the new list from its next call.
void IconSets::SetFormImages(const TImageList* list, const TImageList* disabled) {
    formList = list;
    formDisabled = disabled;
}

namespace {
// Shared by ApplyFormIcons and FormPicture, so both use one cache and a default picture is
// rendered once for the two of them.
const TImageList& DefaultFormList() {
    static const TImageList list(QStringLiteral("ILall_stroke"), IconSets::Stroke, IconSets::Purpose::All,
                                 false);
    return list;
}
} // namespace

void ApplyFormIcons(QWidget* form) {
    // The normal list alone decides. A null formDisabled next to it is allowed, because MakeIcon
    // then leaves the disabled picture out.
    if (formList) {
        IconSets::ApplyImages(form, formList, formDisabled);
        return;
    }
    // A form made while no lists are named (tools, tests) takes the default set.
    static const TImageList disabled(QStringLiteral("ILall_stroke_d"), IconSets::Stroke,
                                     IconSets::Purpose::All, true);
    IconSets::ApplyImages(form, &DefaultFormList(), &disabled);
}

// Gives the normal picture, not the disabled one, at the list's own size. An index outside the
// range comes back as a null pixmap.
QPixmap FormPicture(int index) {
    return (formList ? formList : &DefaultFormList())->Picture(index);
}
