#pragma once
// The three icon sets. Every control refers to its picture by an index of one common order (IconIndex below),
// so one index means the same picture in every set; each set draws its pictures from one freedesktop icon
// theme. Image lists of a set are built lazily, the first time a picture is asked for.
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <vector>

class QAction;
class QAbstractButton;
class QObject;
class QToolBar;

// The common index order of all image lists. New pictures are appended; an index never changes meaning.
namespace IconIndex {
enum : int {
    NewDatabase,   // new file
    OpenDatabase,  // open file
    Connect,       // database server
    OpenLast,      // recent file
    CloseWindow,   // close
    Exit,          // leave the program
    Tray,          // minimise to the tray
    Wizard,        // start page
    Help,          // help contents
    About,         // about box
    Update,        // newer version
    Web,           // web page, online service
    Statistics,    // statistics
    CodeLists,     // code lists
    Settings,      // program settings
    Save,          // save
    SaveAs,        // save as
    Cancel,        // cancel, "Storno"
    Ok,            // confirm
    Add,           // add, tick all
    Remove,        // remove, untick all
    Edit,          // edit record
    Delete,        // delete record
    Copy,          // copy
    Paste,         // paste
    Find,          // find
    Filter,        // filter
    ClearFilter,   // cancel the filter
    SortAscending, // sort
    SortDescending,
    Refresh, // reload
    First,   // first record
    Prior,   // previous record
    Next,    // next record
    Last,    // last record
    Print,   // print
    PrintPreview,
    PageSetup,
    Export,     // export
    Import,     // import
    Excel,      // spreadsheet
    Html,       // HTML page
    Mail,       // e-mail
    Film,       // film
    Medium,     // medium (disc)
    Collection, // collection
    Contact,    // contact
    Loan,       // lend out
    Return,     // take back
    Picture,    // picture, cover
    Camera,     // gallery
    Video,      // video file
    Tv,         // TV programme
    Reminder,   // TV reminder
    Favourite,  // favourite link
    LinkSettings,
    Folder, // folder
    FolderOpen,
    Backup, // backup and restore
    Layout, // tool-bar and window layouts
    ColorScheme,
    IconSet,
    Information,
    Warning,
    Error,
    Properties, // database information
    Users,      // people
    Home,       // home page
    BoldText,
    ItalicText,
    UnderlineText,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Play,
    Stop,
    Clock, // a reminder's clock
    Count
};
} // namespace IconIndex

namespace IconSets {

enum Set : int { Vista = 0, Stroke = 1, Xmac = 2 };
// What a list is for: buttons, menus and actions (24 px), tool bars (24 px) or the status bar (16 px).
enum class Purpose { All, Dock, Status };

// The set a stored number stands for: 2 XMAC, 1 Stroke, anything else Vista.
Set SetOfNumber(int number);
// The icon theme that draws a set: oxygen, breeze, Tango.
QString ThemeName(Set set);
// The theme's name of the picture at an index.
QString IconName(Set set, int index);
int PixelSize(Purpose purpose);

} // namespace IconSets

// A list of equally sized pictures addressed by index (one of the main window's image lists).
class TImageList {
public:
    TImageList(const QString& name, IconSets::Set set, IconSets::Purpose purpose, bool disabled);
    const QString& Name() const { return name_; }
    IconSets::Set Set() const { return set_; }
    IconSets::Purpose Purpose() const { return purpose_; }
    bool Disabled() const { return disabled_; }
    int Width() const { return IconSets::PixelSize(purpose_); }
    int Count() const { return IconIndex::Count; }
    // The picture at an index; a null pixmap outside the list.
    QPixmap Picture(int index) const;

private:
    void Build() const;
    QString name_;
    IconSets::Set set_;
    IconSets::Purpose purpose_;
    bool disabled_;
    mutable std::vector<QPixmap> pictures_;
};

namespace IconSets {

// The icon of an index from a list and its disabled twin (either may be null).
QIcon MakeIcon(const TImageList* list, const TImageList* disabled, int index);

// A control's picture index lives in its "imageIndex" property, so that renewing a set finds it again.
void SetImageIndex(QAction* action, int index);
void SetImageIndex(QAbstractButton* button, int index);
int ImageIndexOf(const QObject* object); // -1 when none
// Gives every action and button of root (root included) that has an image index its picture from the lists.
void ApplyImages(QObject* root, const TImageList* list, const TImageList* disabled);

// The lists a window's buttons and actions take when the window is made (ApplyFormIcons). Whoever owns the
// lists names those of the chosen icon set here and names none before the lists go; with none named,
// windows take the default set.
void SetFormImages(const TImageList* list, const TImageList* disabled);
// The same for the tool-bar lists, which the database windows' bars take.
void SetDockImages(const TImageList* list, const TImageList* disabled);
// Gives a tool bar the pictures of the lists (the named tool-bar lists when list is null) at their size; a
// horizontal bar keeps 34 pixels whatever its buttons ask for.
void ApplyDockImages(QToolBar* toolBar, const TImageList* list = nullptr,
                     const TImageList* disabled = nullptr);

} // namespace IconSets

class QWidget;
// Gives a form's buttons and actions that carry an image index the current form lists, as every window does
// when it is created.
void ApplyFormIcons(QWidget* form);
// The picture at an index of the current form list, for a window that shows a picture of the set outside a
// button.
QPixmap FormPicture(int index);
