#pragma once
// What a shown window shows of its captions, read as its style draws them: the texts its controls cut and the
// controls its layouts lay over one another.
#include <QStringList>
#include <functional>

class QWidget;

namespace CaptionCheck {

// The kinds of captioned controls CutCaptions looks at.
enum Kind : unsigned {
    Buttons = 1,    // push and tool buttons, check boxes and radio buttons
    Labels = 2,     // labels, word-wrapped ones included
    GroupBoxes = 4, // group boxes' titles
    Tabs = 8,       // the tabs of tab bars
    Lists = 16,     // list views' items
    Trees = 32,     // the first column of tree widgets
    Grids = 64,     // grids' column captions
    Everything = 127,
};

// The captions of the shown controls under root that do not get the room their text needs, each as
// `name "text"`: a push or tool button's text wider than the button's contents, a check box's or radio
// button's wider than the room beside its indicator, a label's wider than its contents (a word-wrapped label
// lower than its text), a group box's title beyond its frame, a tab's caption narrower than its text or
// scrolled out of its bar, a list's item beyond its row or its viewport, a tree's item beyond its first
// column, and a grid's column caption narrower than its section.
QStringList CutCaptions(const QWidget& root, unsigned kinds = Everything);

// The shown controls under root that a layout places over a sibling of the same layout, or partly outside
// the widget the layout lays out, each as `name over name` or `name outside name`.
QStringList Overlaps(const QWidget& root);

// The shown tab bars, tool bars, buttons and panes (grids, lists, text and scrolling areas) under root that
// the user does not see whole: the part of each that lies inside the visible area of root's window (every
// widget it stands in, the window and the screen's room clip it) is less than the whole, each as
// `name WxH of WxH`. What stands inside a scrolling area that scrolls is left to it: the user scrolls it into
// view.
QStringList OutOfView(const QWidget& root);

// Shows each page of each shown page control under root in turn, the pages of the page controls on a page
// included, and calls check with the path of the page ("PCmain/Medium/PC/Obaly"); each page control is left
// on the page it showed before.
void VisitPages(QWidget& root, const std::function<void(const QString& page)>& check);

} // namespace CaptionCheck
