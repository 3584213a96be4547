/*
 * Measures the widgets of a shown window and returns a line of text for each fault, so an empty
 * list means that none was found. CutCaptions() compares the room the style leaves for a text with
 * the width or height the text needs, Overlaps() compares the places of widgets in one layout, and
 * OutOfView() looks for controls clipped by their parents, the window or the screen. Hidden
 * widgets are passed over, so the window has to be shown and laid out first. VisitPages() turns
 * the tab pages one by one and calls back on each, which lets a caller run the other three where
 * the widgets are visible.
 */
#include "support/CaptionCheck.h"

#include "support/GridCheck.h"

#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace CaptionCheck {

namespace {

QString NameOf(const QObject* o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

QString Cut(const QObject* o, const QString& text) {
    return NameOf(o) + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// A control by its name, or an unnamed one by its class and caption.
QString Describe(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString caption;
    if (auto* l = qobject_cast<const QLabel*>(w)) caption = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) caption = b->text();
    return caption.isEmpty() ? NameOf(w) : Cut(w, caption);
}

// The width of a caption as a control draws it: its widest line, an "&" before a letter drawn as the
// underline.
int CaptionWidth(const QFontMetrics& fm, const QString& text) {
    // Without this flag the "&" would be measured as a character, and a caption that just fits
    // would be reported.
    return fm.size(Qt::TextShowMnemonic, text).width();
}

// The room of a push button's caption: the button less its frame (and its default frame), as the style lays
// out the contents it draws the caption in.
int PushButtonRoom(const QPushButton& b) {
    QStyleOptionButton opt;
    // The button's own initStyleOption() is protected, so the option is filled by hand with what
    // the style needs to work out the frame.
    opt.initFrom(&b);
    opt.text = b.text();
    if (b.autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b.isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b.isFlat()) opt.features |= QStyleOptionButton::Flat;
    int room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b).width();
    // The option does not tell the style of a menu, so the width of its arrow is taken off here.
    if (b.menu()) room -= b.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, &b);
    return room;
}

// The room of a tool button's caption, or -1 when it shows only its icon.
int ToolButtonRoom(const QToolButton& b, int* iconPart) {
    Qt::ToolButtonStyle look = b.toolButtonStyle();
    if (look == Qt::ToolButtonFollowStyle)
        look = Qt::ToolButtonStyle(b.style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, &b));
    *iconPart = 0;
    if (!b.icon().isNull()) {
        // Icon-only counts only when there is an icon: a button without one draws its text even in
        // this look.
        if (look == Qt::ToolButtonIconOnly) return -1;
        // Only an icon beside the text takes width from it, here the icon and a gap of 4: a 16
        // pixel icon costs 20. Text under the icon keeps the full width.
        if (look == Qt::ToolButtonTextBesideIcon) *iconPart = b.iconSize().width() + 4;
    }
    QStyleOptionToolButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.icon = b.icon();
    opt.iconSize = b.iconSize();
    opt.toolButtonStyle = look;
    opt.subControls = QStyle::SC_ToolButton;
    // With this popup mode the menu arrow has a part of its own, and the rectangle asked for below
    // is what remains for the button.
    if (b.popupMode() == QToolButton::MenuButtonPopup) {
        opt.subControls |= QStyle::SC_ToolButtonMenu;
        opt.features |= QStyleOptionToolButton::MenuButtonPopup;
    }
    const QRect button = b.style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, &b);
    return button.width() - 2 * b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
}

// Each kind of button has its own way to find the room, while an icon is added to the need: a 50
// pixel caption with a 16 pixel icon needs 70, so 70 fits and 69 is cut. Other button classes are
// skipped, as no room is known for them.
void CheckButtons(const QWidget& root, QStringList* cut) {
    for (const QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        const QString text = b->text();
        int need = CaptionWidth(b->fontMetrics(), text);
        int room = 0;
        if (auto* push = qobject_cast<const QPushButton*>(b)) {
            room = PushButtonRoom(*push);
            if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        } else if (auto* tool = qobject_cast<const QToolButton*>(b)) {
            int iconPart = 0;
            room = ToolButtonRoom(*tool, &iconPart);
            if (room < 0) continue;
            need += iconPart;
        } else if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = text;
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            const auto contents = qobject_cast<const QCheckBox*>(b) ? QStyle::SE_CheckBoxContents
                                                                    : QStyle::SE_RadioButtonContents;
            room = b->style()->subElementRect(contents, &opt, b).width();
            if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        } else {
            continue;
        }
        if (room < need) *cut << Cut(b, text);
    }
}

void CheckLabels(const QWidget& root, QStringList* cut) {
    for (const QLabel* l : root.findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        QString text = l->text();
        // Rich text is measured by what it shows, or its tags would count as width. AutoText is
        // judged by the same Qt function the label uses.
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        }
        // A wrapped label can be narrower than its text; what cuts it is too little height for the
        // lines at its present width.
        if (l->wordWrap()) {
            if (l->height() < l->heightForWidth(l->width())) *cut << Cut(l, text);
            continue;
        }
        // An indent that was never set is -1, and max() keeps it from adding room: contents 100
        // wide with a margin of 2 leave 96.
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        // A label treats "&" as a mnemonic only when it has a buddy; otherwise the character is
        // drawn and has to be measured.
        const int need =
            l->buddy() ? CaptionWidth(l->fontMetrics(), text) : l->fontMetrics().size(0, text).width();
        if (room < need) *cut << Cut(l, text);
    }
}

void CheckGroupBoxes(const QWidget& root, QStringList* cut) {
    for (const QGroupBox* g : root.findChildren<QGroupBox*>()) {
        if (!g->isVisible() || g->title().isEmpty()) continue;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
        // The style places the title and the test is whether that place leaves the box. Both ends
        // are tested because a centred or right-aligned title can pass the left edge. In a box 100
        // wide the last pixel is 99, so a title ending at 99 fits.
        const QRect title =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (title.left() < 0 || title.right() > g->rect().right()) *cut << Cut(g, g->title());
    }
}

void CheckTabs(const QWidget& root, QStringList* cut) {
    for (const QTabBar* bar : root.findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        // The arrows a bar shows when its tabs do not fit lie over the tabs' ends.
        QList<QRect> arrows;
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (arrow->isVisible()) arrows << arrow->geometry();
        const int frame = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QRect r = bar->tabRect(i);
            // A 60 pixel caption with a style space of 24 and a 16 pixel icon needs 60 + 24 + 20 =
            // 104.
            int need = CaptionWidth(bar->fontMetrics(), bar->tabText(i)) + frame;
            if (!bar->tabIcon(i).isNull()) need += bar->iconSize().width() + 4;
            // A tab scrolled partly or wholly out of the bar counts as cut, however wide it is.
            bool hidden = !bar->rect().contains(r);
            for (const QRect& a : arrows)
                hidden = hidden || a.intersects(r);
            if (hidden || r.width() < need) *cut << Cut(bar, bar->tabText(i));
        }
    }
}

// A list's item is cut when its row is lower than its (wrapped) text, or when its text runs past the row or
// the visible part of the list.
void CheckLists(const QWidget& root, QStringList* cut) {
    for (const QListView* view : root.findChildren<QListView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model) continue;
        const int viewport = view->viewport()->width();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            if (view->isRowHidden(row)) continue;
            const QModelIndex index = model->index(row, view->modelColumn(), view->rootIndex());
            const QRect r = view->visualRect(index);
            if (r.isEmpty()) continue;
            QStyleOptionViewItem opt;
            opt.initFrom(view);
            opt.widget = view;
            opt.font = view->font();
            const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
            opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
            opt.decorationPosition = QStyleOptionViewItem::Left;
            opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            if (view->wordWrap()) opt.features |= QStyleOptionViewItem::WrapText;
            // The delegate wraps to the width of this rectangle, so it ends at the visible edge: a
            // row from 0 to 249 in a viewport of 200 is measured at 200. The height stays the
            // row's own, so rows scrolled below the view are judged too.
            opt.rect = QRect(r.left(), r.top(), std::min(r.right() + 1, viewport) - r.left(), r.height());
            const QSize need = view->itemDelegateForIndex(index)->sizeHint(opt, index);
            if (need.width() > opt.rect.width() || need.height() > r.height())
                *cut << Cut(view, index.data().toString());
        }
    }
}

void CheckTrees(const QWidget& root, QStringList* cut) {
    for (const QTreeWidget* tree : root.findChildren<QTreeWidget*>()) {
        if (!tree->isVisible()) continue;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
            const QTreeWidgetItem* item = *it;
            // A spanned item draws across all columns, so the first column's width does not bound
            // it. Items under a collapsed parent are measured as well, without opening them.
            if (item->isHidden() || item->text(0).isEmpty() || item->isFirstColumnSpanned()) continue;
            // With decorated roots and an indentation of 20, a child of a top-level item has depth
            // 2 and starts 40 pixels in.
            int depth = tree->rootIsDecorated() ? 1 : 0;
            for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                ++depth;
            const int need =
                depth * tree->indentation() + QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
            if (tree->columnWidth(0) < need) *cut << Cut(tree, item->text(0));
        }
    }
}

void CheckGrids(const QWidget& root, QStringList* cut) {
    for (const QTableView* grid : root.findChildren<QTableView*>())
        if (grid->isVisible())
            for (const QString& caption : GridCheck::CutTexts(*grid, 0))
                *cut << Cut(grid, caption);
}

// The shown widgets a layout places, through its nested layouts, but not those of the widgets it places.
void Placed(QLayout* layout, QList<QWidget*>* widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            // A hidden widget takes no place in the layout and may keep an old geometry, which
            // would give false overlaps.
            if (w->isVisible()) *widgets << w;
        } else if (QLayout* inner = item->layout()) {
            Placed(inner, widgets);
        }
    }
}

// The page controls under scope that lie on no other page control under scope.
QList<QTabWidget*> OuterPageControls(QWidget& scope) {
    QList<QTabWidget*> outer;
    for (QTabWidget* tabs : scope.findChildren<QTabWidget*>()) {
        bool nested = false;
        // The walk stops below scope, so a page control that holds scope itself does not make
        // those inside it nested.
        for (QWidget* up = tabs->parentWidget(); up && up != &scope; up = up->parentWidget())
            nested = nested || qobject_cast<QTabWidget*>(up);
        if (!nested && tabs->isVisible()) outer << tabs;
    }
    return outer;
}

// Recurses until a scope has no visible page control, and calls check there with a path such as
// Pages/Links/Inner/First. Page controls side by side are turned in sequence, not combined: 3 and
// 2 plain pages give 5 calls. The list holds bare pointers, so check must not delete the page
// controls.
void Visit(QWidget& scope, const QString& path, const std::function<void(const QString&)>& check) {
    const QList<QTabWidget*> controls = OuterPageControls(scope);
    if (controls.isEmpty()) {
        check(path);
        return;
    }
    for (QTabWidget* tabs : controls) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            // The new page gets its pending layout and show events here; measured earlier, its
            // widgets could still have old sizes.
            QApplication::processEvents();
            const QString page = tabs->objectName() + QLatin1Char('/') + tabs->tabText(i);
            Visit(*tabs->widget(i), path.isEmpty() ? page : path + QLatin1Char('/') + page, check);
        }
        // Each level puts its page back before the level above moves on, so the window ends on the
        // pages it started with.
        tabs->setCurrentIndex(was);
        QApplication::processEvents();
    }
}

} // namespace

QStringList CutCaptions(const QWidget& root, unsigned kinds) {
    QStringList cut;
    const std::pair<Kind, void (*)(const QWidget&, QStringList*)> checks[] = {
        {Buttons, CheckButtons}, {Labels, CheckLabels}, {GroupBoxes, CheckGroupBoxes},
        {Tabs, CheckTabs},       {Lists, CheckLists},   {Trees, CheckTrees},
        {Grids, CheckGrids}};
    for (const auto& [kind, check] : checks)
        if (kinds & kind) check(root, &cut);
    // Equal texts in one widget, such as two tree items with the same caption, give one line.
    cut.removeDuplicates();
    return cut;
}

QStringList Overlaps(const QWidget& root) {
    QStringList faults;
    QList<QWidget*> scopes = root.findChildren<QWidget*>();
    scopes.prepend(const_cast<QWidget*>(&root));
    for (QWidget* scope : scopes) {
        if (!scope->isVisible() || !scope->layout()) continue;
        QList<QWidget*> placed;
        Placed(scope->layout(), &placed);
        for (int i = 0; i < placed.size(); ++i) {
            // The geometry is relative to the parent, which for widgets in this layout is scope,
            // so the rectangles compare directly with each other and with scope's own.
            const QRect r = placed[i]->geometry();
            if (!scope->rect().contains(r))
                faults << Describe(placed[i]) + QStringLiteral(" outside ") + Describe(scope);
            // Looking only at earlier widgets names each pair once. Neighbours that touch do not
            // intersect: one 50 wide at 0 leaves 50 free for the next.
            for (int j = 0; j < i; ++j)
                if (placed[j]->geometry().intersects(r))
                    faults << Describe(placed[i]) + QStringLiteral(" over ") + Describe(placed[j]);
        }
    }
    faults.removeDuplicates();
    return faults;
}

QStringList OutOfView(const QWidget& root) {
    QStringList faults;
    QList<QWidget*> controls = root.findChildren<QWidget*>();
    controls.prepend(const_cast<QWidget*>(&root));
    for (QWidget* w : controls) {
        if (!w->isVisible() || w->rect().isEmpty() ||
            !(qobject_cast<QTabBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QAbstractButton*>(w) ||
              qobject_cast<QAbstractScrollArea*>(w)))
            continue;
        // The contents of a scrolling area that scrolls come into view as it scrolls; a tool bar's buttons go
        // to its overflow, a tab bar's tabs scroll. Those of an area that root itself stands in are root's,
        // and are looked at.
        bool scrolled = false;
        for (QWidget* up = w->parentWidget(); up && up != &root && !scrolled; up = up->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            // A scroll bar has a maximum above zero only when there is something to scroll to; in
            // an area without that, clipped contents cannot be reached and stay under test.
            scrolled =
                (area && area->viewport() == up &&
                 (area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0)) ||
                qobject_cast<QToolBar*>(up) || qobject_cast<QTabBar*>(up);
        }
        if (scrolled) continue;
        const QWidget* window = w->window();
        const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
        QRect seen = whole & window->rect();
        // Every parent clips its children, so the visible part is what is left after all of them,
        // in window coordinates.
        for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            seen &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
        // The screen is moved into window coordinates: for a window at (100, 50), a screen
        // starting at (0, 0) starts at (-100, -50).
        if (const QScreen* screen = window->screen())
            seen &= screen->availableGeometry().translated(-window->geometry().topLeft());
        // A button half covered reads like "B1 40×20 of 80×20"; one with no part in view has 0×0.
        if (seen != whole)
            faults << QStringLiteral("%1 %2×%3 of %4×%5")
                          .arg(Describe(w))
                          .arg(seen.width())
                          .arg(seen.height())
                          .arg(whole.width())
                          .arg(whole.height());
    }
    return faults;
}

// Without a visible page control under root, check runs once with an empty page name.
void VisitPages(QWidget& root, const std::function<void(const QString& page)>& check) {
    Visit(root, QString(), check);
}

} // namespace CaptionCheck
