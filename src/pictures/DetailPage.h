#pragma once
// The base of the database window's detail pages: a page beside a list that shows the list's current row
// and follows it, with the moving buttons and the counter of the list. The film page and the medium and
// collection pages build on it in their own folders; the window makes them once and keeps them as children
// of its list pages. Here also the embedded browser of the pages, what the film detail asks of reports and
// the small widget makers the pages share.
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class DataSet;
class PictureNavigator;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TFdb;

// The embedded browser of the styled detail and of the profile page. The real one is a web view; tests
// give the film part a maker that records what it is asked to show, so that no page is ever loaded.
class DetailBrowser {
public:
    virtual ~DetailBrowser() = default;
    virtual QWidget* Widget() = 0;
    // A page file written by the template engine: its scripts may read nothing but the files of its folder.
    virtual void ShowFile(const QString& path) = 0;
    // A page of the online service.
    virtual void ShowAddress(const QString& address) = 0;

    // The web view, or rich text where the web engine is missing.
    static std::unique_ptr<DetailBrowser> MakeWeb(QWidget* parent);
};

// What the film's detail page asks of reports, which sits above it: the style chooser of "F7 Změnit styl"
// and the film list's print. Reports attaches it to the film part; without it both do nothing.
class DetailPageServices {
public:
    virtual ~DetailPageServices() = default;
    // Given the style folder and the current template, the chosen template file, or none when the user went
    // back.
    virtual std::optional<QString> ChooseStyle(const QString& folder, const QString& current) = 0;
    virtual void PrintFilm() = 0;
};

class DetailPage : public QWidget {
    Q_OBJECT
public:
    // The counter and the moving buttons from the list's current row.
    virtual void UpdateNavigation() = 0;

protected:
    DetailPage(TFdb& db, QWidget* parent);
    TFdb& db_;
};

// The widget makers and list moves the detail pages share.
namespace DetailParts {

template <class W> W* Named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QToolButton* Button(QWidget* parent, const char* name, const QString& text);
// Read-only fields.
QLineEdit* Field(QWidget* parent, const char* name);
QSpinBox* Spin(QWidget* parent, const char* name);
QTextEdit* Memo(QWidget* parent, const char* name);
QWidget* Page(QTabWidget* tabs, const char* name, const QString& caption);
QLabel* Caption(QWidget* parent, const QString& text);
QLabel* ValueLabel(QWidget* parent, QFormLayout* form, const char* name, const QString& caption);
// The bar of a medium or collection detail page: edit, print, the four moving buttons and the counter.
QHBoxLayout* NavigationBar(QWidget* parent, QToolButton*& edit, const char* editName, const QString& editText,
                           QToolButton*& print, std::array<QToolButton**, 4> moves, const char* prefix,
                           QLabel*& counter, const char* counterName);
// The counter and the four buttons of a list's navigation bar, by the list's current row.
void SetNavigation(DataSet* list, QLabel* counter, QToolButton* first, QToolButton* prior, QToolButton* next,
                   QToolButton* last);
bool HasRow(DataSet* list);
// Moves a list with rows: -2 first, -1 prior, 1 next, anything else last.
void Move(DataSet* list, int step);
// Gives a navigator's controls the window's names: "I" + letter + what for the picture, "L" + letter +
// "pocet" + what for the counter and "SB" + letter + first/prior/next/last/slide + what for the buttons.
PictureNavigator* NameControls(PictureNavigator* nav, const char* letter, const char* what);
QString PictureBaseOf(TFdb& db);
// Moves everything the page shows onto a new first page of a page control that then fills the page. The
// page's commands move with it, so that their keys act on the list and leave the detail page's keys free.
QTabWidget* WrapInPageControl(QWidget* page, const char* tabsName, const char* listName,
                              const QString& caption, QWidget** listPage);

// A detail panel in a scroll area of its own, so that a page showing it can be lower than the panel: the
// page tabs below it stay on a small screen. The area shows and hides with the panel.
QWidget* Scrolling(QWidget* panel, QWidget* parent);
} // namespace DetailParts
