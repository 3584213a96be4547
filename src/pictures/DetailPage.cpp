/*
 * Builds the controls that detail pages have in common and ties them to the data set of a list.
 * Most helpers return a widget already parented to the widget they are given, with an object name
 * by which it can be found. A page first lays out its bar and its fields, then calls SetNavigation
 * whenever the list's current row may have changed; a button handler calls Move, which does not
 * refresh the bar itself. The last two helpers rearrange finished widgets: one puts a panel into a
 * scroll area, the other moves the content of a page onto the first tab of a new tab widget.
 */
#include "pictures/DetailPage.h"

#include "db/Dbhlavni.h"
#include "pictures/PictureNavigator.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

DetailPage::DetailPage(TFdb& db, QWidget* parent) : QWidget(parent), db_(db) {}

namespace DetailParts {

QToolButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = Named<QToolButton>(parent, name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click leaves the keyboard focus where it was, so keys keep going to the same control.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit* Field(QWidget* parent, const char* name) {
    auto* e = Named<QLineEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}

QSpinBox* Spin(QWidget* parent, const char* name) {
    auto* s = Named<QSpinBox>(parent, name);
    s->setReadOnly(true);
    // A spin box starts with the range 0 to 99 and clamps what it is given, so a larger or
    // negative database value would show wrongly without this.
    s->setRange(-2147483647, 2147483647);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return s;
}

QTextEdit* Memo(QWidget* parent, const char* name) {
    auto* m = Named<QTextEdit>(parent, name);
    m->setReadOnly(true);
    m->setAcceptRichText(false);
    return m;
}

void SetNavigation(DataSet* list, QLabel* counter, QToolButton* first, QToolButton* prior, QToolButton* next,
                   QToolButton* last) {
    const bool open = list && list->IsOpen();
    const int count = open ? list->RecordCount() : 0;
    // RecNo counts from zero, the counter from one. With 5 rows and RecNo 4 this gives 5, which
    // equals the count, so next and last go off and the text reads "5 z 5". A closed, null or
    // empty list gives "0 z 0" with the four buttons off.
    const int recNo = open && count > 0 ? list->RecNo() + 1 : 0;
    const bool atEnd = count == 0 || list->Eof() || recNo == count;
    const bool atStart = count == 0 || list->Bof() || recNo == 1;
    next->setEnabled(!atEnd);
    last->setEnabled(!atEnd);
    first->setEnabled(!atStart);
    prior->setEnabled(!atStart);
    counter->setText(QString::number(recNo) + QStringLiteral(" z ") + QString::number(count));
}

bool HasRow(DataSet* list) {
    return list && list->IsOpen() && list->RecordCount() > 0 && list->RecNo() >= 0;
}

void Move(DataSet* list, int step) {
    // A list that is null, closed, empty or without a current row is left alone, so handlers may
    // call this unchecked.
    if (!HasRow(list)) return;
    if (step == -2)
        list->First();
    else if (step == -1)
        list->Prior();
    else if (step == 1)
        list->Next();
    else
        list->Last();
}

// Returns the navigator it was given, so the call can wrap its creation. Letter "M" with "obaly"
// names the first button "SBMfirstobaly" and the counter "LMpocetobaly".
PictureNavigator* NameControls(PictureNavigator* nav, const char* letter, const char* what) {
    const QString l = QString::fromLatin1(letter), w = QString::fromLatin1(what);
    nav->ImageLabel()->setObjectName(QStringLiteral("I") + l + w);
    nav->CounterLabel()->setObjectName(QStringLiteral("L") + l + QStringLiteral("pocet") + w);
    const std::pair<QToolButton*, const char*> buttons[] = {{nav->FirstButton(), "first"},
                                                            {nav->PriorButton(), "prior"},
                                                            {nav->NextButton(), "next"},
                                                            {nav->LastButton(), "last"},
                                                            {nav->SlideshowButton(), "slide"}};
    for (auto [button, step] : buttons)
        button->setObjectName(QStringLiteral("SB") + l + QLatin1String(step) + w);
    return nav;
}

QString PictureBaseOf(TFdb& db) {
    return db.DbConfig ? db.DbConfig->PictureBase : QString();
}

QWidget* Page(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = Named<QWidget>(tabs, name);
    tabs->addTab(page, caption);
    return page;
}

QLabel* Caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    // A palette, not a style sheet: a sheet gives each label a style of its own, slow to make and to paint.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    l->setPalette(p);
    return l;
}

QLabel* ValueLabel(QWidget* parent, QFormLayout* form, const char* name, const QString& caption) {
    auto* l = Named<QLabel>(parent, name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, l);
    return l;
}

// The edit, print, moves and counter arguments are outputs, overwritten with the new widgets. The
// returned bar belongs to no layout yet, so the caller has to add it to one. Prefix "SBMD" yields
// "SBMDfirst" to "SBMDlast".
QHBoxLayout* NavigationBar(QWidget* parent, QToolButton*& edit, const char* editName, const QString& editText,
                           QToolButton*& print, std::array<QToolButton**, 4> moves, const char* prefix,
                           QLabel*& counter, const char* counterName) {
    auto* bar = new QHBoxLayout;
    edit = Button(parent, editName, editText);
    print = Button(parent, "SBtisk", QStringLiteral("F6 Tisk"));
    bar->addWidget(edit);
    bar->addWidget(print);
    bar->addStretch(1);
    static const char* const suffixes[4] = {"first", "prior", "next", "last"};
    static const char* const texts[4] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        *moves[i] = Button(parent, qPrintable(QString::fromLatin1(prefix) + QLatin1String(suffixes[i])),
                           QString::fromLatin1(texts[i]));
        // Index 2 is the next button, so the counter lands between prior and next.
        if (i == 2) {
            counter = Named<QLabel>(parent, counterName);
            counter->setText(QStringLiteral("0 z 0"));
            bar->addWidget(counter);
        }
        bar->addWidget(*moves[i]);
    }
    return bar;
}

QWidget* Scrolling(QWidget* panel, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(panel->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // From here the scroll area owns the panel and is its ancestor; a caller places the returned
    // area in its layout, not the panel.
    area->setWidget(panel);
    area->setVisible(!panel->isHidden());
    // The panel's own showing and hiding moves the area with it.
    struct Follow : QObject {
        QWidget* area;
        explicit Follow(QWidget* a, QObject* owner) : QObject(owner), area(a) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // The ToParent events report the panel's own show and hide calls, even while an
            // ancestor is hidden. Plain Show and Hide events also come when the user switches
            // tabs, and would hide the area for good.
            if (e->type() == QEvent::ShowToParent) area->show();
            if (e->type() == QEvent::HideToParent) area->hide();
            return false;
        }
    };
    // The filter is a child of the panel and is deleted with it.
    panel->installEventFilter(new Follow(area, panel));
    return area;
}

QTabWidget* WrapInPageControl(QWidget* page, const char* tabsName, const char* listName,
                              const QString& caption, QWidget** listPage) {
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QString::fromLatin1(tabsName));
    tabs->setTabPosition(QTabWidget::South);
    auto* list = new QWidget(tabs);
    list->setObjectName(QString::fromLatin1(listName));
    // Only a box layout is unpacked and refilled, so the page needs one for its content to move.
    auto* old = qobject_cast<QBoxLayout*>(page->layout());
    auto* moved = new QVBoxLayout(list);
    if (old) {
        moved->setContentsMargins(old->contentsMargins());
        moved->setSpacing(old->spacing());
        while (old->count() > 0) {
            // Read before takeAt, after which index 0 is already the next item.
            const int stretch = old->stretch(0);
            QLayoutItem* item = old->takeAt(0);
            if (QWidget* w = item->widget()) {
                // Moving a widget to a new parent hides it, so its own hidden flag is noted here
                // and set again after the move.
                const bool hidden = w->isHidden();
                // The item is just the layout's wrapper; deleting it leaves the widget alive. In
                // the branches below the item itself goes into the new layout and must not be
                // deleted.
                delete item;
                moved->addWidget(w, stretch);
                w->setHidden(hidden);
            } else if (QLayout* l = item->layout()) {
                moved->addLayout(l, stretch);
            } else {
                moved->addItem(item);
            }
        }
        old->addWidget(tabs);
    }
    // The loop runs over the list that actions() returned by value, so removing actions from the
    // page does not disturb it.
    for (QAction* a : page->actions()) {
        page->removeAction(a);
        list->addAction(a);
    }
    tabs->addTab(list, caption);
    *listPage = list;
    return tabs;
}

} // namespace DetailParts
