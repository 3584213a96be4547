/*
 * Paints tool bars, menu bars, menus, status bars and tabs over Fusion once bar colours are given.
 * Each override first checks bars_, then handles the elements it knows and hands the rest to
 * QProxyStyle, so a case that breaks out falls back to Fusion. Drawing and measuring depend on
 * each other: pixelMetric and sizeFromContents reserve the borders and paddings that the draw
 * methods fill, partly through the constants below, so a change on one side needs the other. The
 * colours stay as they were constructed; the only state that grows later is the icon cache.
 */
#include "platform/ui/SchemeStyle.h"

#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// The paddings of menu items: text stands 28 px from the left (room for a check mark or an icon), 24 px from
// the right (room for a submenu arrow), 4 px from the top and the bottom.
constexpr int MenuLeft = 28, MenuRight = 24, MenuVertical = 4;
// Tabs: 10 px beside the text, 4 px above and below, within a 1 px border.
constexpr int TabHorizontal = 10, TabVertical = 4;

// Menus only: combo box drop-downs are drawn through the same elements and keep the plain look.
bool IsMenu(const QWidget* widget) {
    // qobject_cast gives null for a null widget, so an element drawn without a widget counts as no
    // menu and gets the Fusion look.
    return qobject_cast<const QMenu*>(widget);
}

// Whether a widget stands in a tool bar, also inside a container the bar holds.
bool InToolBar(const QWidget* widget) {
    // The walk starts at the parent, so a tool bar is not inside itself. The tool bar test comes
    // before the window test because a floating tool bar is a window too and its buttons must
    // still count. Stopping at the first window keeps the contents of a popup opened from a bar
    // out.
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const QToolBar*>(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

// The gradient is fixed to the coordinates of rect, not to the area being filled. A caller that
// paints one piece of a bar passes the rectangle of the whole bar, and the pieces then join
// without a visible step.
QBrush BarBrush(const SchemeBars& bars, const QRect& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, bars.barTop);
    gradient.setColorAt(1, bars.barBottom);
    return gradient;
}

// The text colour of an item in every colour group, so that bars read alike in active and inactive windows.
void SetInk(QPalette& palette, const QColor& ink) {
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::HighlightedText})
        palette.setColor(role, ink);
}

// The half pixel inset puts a 1 px pen on the middle of the edge pixels: a rectangle 10 px wide is
// outlined from 0.5 to 9.5, so the line covers pixels 0 and 9 and stays within the rectangle.
// Saving and restoring keeps antialiasing, pen and brush from leaking into later drawing.
void DrawRounded(QPainter* painter, const QRect& rect, const QPen& pen, const QBrush& brush, qreal radius) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

int TextFlags(const QStyle* style, const QStyleOption* option, const QWidget* widget) {
    int flags = Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // Hiding the mnemonic drops only the underline; the ampersand is still taken out of the text,
    // which would not happen if TextShowMnemonic were left off instead.
    if (!style->styleHint(QStyle::SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
    return flags;
}

} // namespace

QIcon SchemeStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    // An option can ask for another look of the icon; only the plain ones are kept.
    if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The key is the icon number alone, so the widget of the first request decides how the icon is
    // made and later requests get that same icon, whatever widget they pass.
    auto found = icons_.constFind(int(standardIcon));
    if (found != icons_.constEnd()) return *found;
    return *icons_.insert(int(standardIcon), QProxyStyle::standardIcon(standardIcon, nullptr, widget));
}

// QProxyStyle takes ownership of the Fusion style created here.
SchemeStyle::SchemeStyle(std::optional<SchemeBars> bars)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), bars_(std::move(bars)) {}

void SchemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    // Within the switch, return means the element is done, even if nothing was painted, and break
    // leaves it to Fusion.
    if (bars_) {
        switch (element) {
        case PE_PanelButtonTool:
        case PE_IndicatorButtonDropDown:
            // Tool bar buttons draw their own panel (see CC_ToolButton).
            if (InToolBar(widget) && qobject_cast<const QToolButton*>(widget)) return;
            break;
        case PE_PanelMenu:
            // The element is also used for widgets other than menus, and those keep the Fusion
            // panel.
            if (!IsMenu(widget)) break;
            painter->fillRect(option->rect, bars_->base);
            return;
        case PE_FrameMenu: // also around floating and expanded tool bars
            if (!IsMenu(widget) && !qobject_cast<const QToolBar*>(widget)) break;
            painter->save();
            painter->setPen(bars_->border);
            painter->setBrush(Qt::NoBrush);
            // A 1 px pen draws a rectangle one pixel wider and higher than its size, so it is made
            // smaller by one to keep the right and bottom lines inside option->rect.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        // Nothing is painted here because drawControl fills the menu bar piece by piece, under
        // each item and in the empty area.
        case PE_PanelMenuBar:
            return;
        case PE_PanelStatusBar:
            painter->fillRect(option->rect, BarBrush(*bars_, option->rect));
            // The top line goes over the gradient, so it has to be filled second.
            painter->fillRect(QRect(option->rect.topLeft(), QSize(option->rect.width(), 1)), bars_->border);
            return;
        default:
            break;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SchemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (!bars_) return QProxyStyle::drawControl(element, option, painter, widget);
    const SchemeBars& bars = *bars_;
    switch (element) {
    case CE_ToolBar:
        DrawRounded(painter, option->rect, bars.border, BarBrush(bars, option->rect), 3);
        return;
    case CE_MenuBarEmptyArea:
        // The gradient spans the whole menu bar, as it does under the items, so that the empty
        // area continues their shading. Without a widget only the piece's own rectangle is known.
        painter->fillRect(option->rect, BarBrush(bars, widget ? widget->rect() : option->rect));
        return;
    case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The bar is painted first since the rounded highlight leaves the corners of the item
            // uncovered.
            painter->fillRect(item->rect, BarBrush(bars, widget ? widget->rect() : item->rect));
            const bool selected = item->state & State_Selected;
            if (selected) DrawRounded(painter, item->rect, Qt::NoPen, bars.hover, 2);
            painter->save();
            // Selection is tested before the enabled state, so a selected item is black even when
            // disabled; otherwise a disabled one takes the border colour. DrawMenuItem decides the
            // other way round.
            painter->setPen(selected                      ? QColor(Qt::black)
                            : item->state & State_Enabled ? bars.barText
                                                          : bars.border);
            painter->drawText(item->rect, Qt::AlignCenter | TextFlags(this, item, widget), item->text);
            painter->restore();
            return;
        }
        break;
    case CE_MenuItem:
        if (!IsMenu(widget)) break;
        DrawMenuItem(option, painter, widget);
        return;
    case CE_MenuEmptyArea:
        if (!IsMenu(widget)) break;
        painter->fillRect(option->rect, bars.base);
        return;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            const QRect r = tab->rect;
            // A tab under the mouse looks the same as the selected one. The label below uses the
            // same test, so black text always meets the hover colour.
            const bool lit = tab->state & (State_Selected | State_MouseOver);
            painter->fillRect(r, lit ? QBrush(bars.hover) : BarBrush(bars, r));
            painter->save();
            painter->setPen(bars.border);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            // The option is const, so the ink goes into a copy. Fusion then lays out and draws the
            // label with the changed palette.
            QStyleOptionTab label(*tab);
            SetInk(label.palette,
                   tab->state & (State_Selected | State_MouseOver) ? QColor(Qt::black) : bars.barText);
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Relies on bars_ being set, which drawControl checks before it calls this. The steps go from back
// to front: highlight, icon or check mark, text, submenu arrow.
void SchemeStyle::DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) return;
    const SchemeBars& bars = *bars_;
    const QRect r = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // The line lies in the third of the 5 px rows that sizeFromContents gives a separator, 4
        // px short of either side.
        painter->fillRect(QRect(r.left() + 4, r.top() + 2, r.width() - 8, 1), bars.border);
        return;
    }
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    if (selected) painter->fillRect(r, bars.hover);
    // A disabled item keeps its own colour even under the mouse: database commands on the start page must
    // look unavailable.
    const QColor ink = !enabled ? bars.border : selected ? QColor(Qt::black) : bars.text;

    // The left column: the item's icon, or a check mark when it is checked.
    const QRect column(r.left() + 2, r.top(), MenuLeft - 4, r.height());
    // The column begins 2 px in and is 24 px wide (MenuLeft - 4), which leaves 2 px before the
    // text at 28. An icon takes precedence over a check mark, so a checked item with an icon shows
    // its state only through the icon's On picture.
    if (!item->icon.isNull()) {
        const int size = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        // The pixmap is requested for the device's pixel ratio but placed in a rectangle of
        // logical pixels, so it stays sharp on scaled screens.
        const QPixmap pixmap = item->icon.pixmap(QSize(size, size), painter->device()->devicePixelRatio(),
                                                 mode, item->checked ? QIcon::On : QIcon::Off);
        QRect place(QPoint(0, 0), QSize(size, size));
        place.moveCenter(column.center());
        painter->drawPixmap(place, pixmap);
    } else if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
        QStyleOptionMenuItem mark(*item);
        mark.rect = column;
        // The copy carries the narrowed rectangle, the On state and the ink to the primitive; the
        // original option must keep the full row for the text below.
        mark.state |= State_On;
        SetInk(mark.palette, ink);
        proxy()->drawPrimitive(PE_IndicatorMenuCheckMark, &mark, painter, widget);
    }

    const QRect text = r.adjusted(MenuLeft, MenuVertical, -MenuRight, -MenuVertical);
    const int flags = Qt::AlignVCenter | TextFlags(this, option, widget);
    // A tab separates the label from the shortcut: "Open\tCtrl+O" has it at 4, giving "Open" on
    // the left and "Ctrl+O" on the right. Without a tab indexOf returns -1, and left(-1) is the
    // whole text.
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    painter->save();
    painter->setFont(item->font);
    painter->setPen(ink);
    painter->drawText(text, flags | Qt::AlignLeft, item->text.left(tab));
    if (tab >= 0) painter->drawText(text, flags | Qt::AlignRight, item->text.mid(tab + 1));
    painter->restore();

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow(*item);
        // The arrow is half the row's height and centred in the right padding. In a row 24 px high
        // it is 12 px wide and runs from r.right() - 18 to r.right() - 7, with 6 px above it.
        const int size = r.height() / 2;
        arrow.rect =
            QRect(r.right() - MenuRight / 2 - size / 2, r.top() + (r.height() - size) / 2, size, size);
        SetInk(arrow.palette, ink);
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

void SchemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    if (bars_ && control == CC_ToolButton && InToolBar(widget)) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            // The highlight is painted first, then Fusion adds the icon and text from the copy.
            // The panels Fusion would put over the highlight are suppressed in drawPrimitive, so
            // the two methods have to agree on which buttons they cover.
            QStyleOptionToolButton plain(*button);
            const bool enabled = button->state & State_Enabled;
            const bool lit = enabled && (button->state & (State_MouseOver | State_On | State_Sunken));
            if (lit) DrawRounded(painter, button->rect, bars_->border, bars_->hover, 2);
            // Disabled buttons keep the bar's text colour (their icons grey out).
            SetInk(plain.palette, lit ? QColor(Qt::black) : bars_->barText);
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int SchemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (bars_) {
        switch (metric) {
        // One pixel is exactly the frame that PE_FrameMenu draws; the zero margins below let the
        // highlight of an item reach that frame.
        case PM_MenuPanelWidth:
            if (!IsMenu(widget)) break;
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            if (!IsMenu(widget)) break;
            return 0;
        case PM_ToolBarFrameWidth:
            return 1;
        case PM_ToolBarItemMargin:
        case PM_MenuBarPanelWidth:
        case PM_MenuBarVMargin:
        case PM_MenuBarHMargin:
        // With no shift the label of the selected tab stays where it was, so nothing jumps when
        // the selection changes.
        case PM_TabBarTabShiftHorizontal:
        case PM_TabBarTabShiftVertical:
            return 0;
        case PM_ToolBarItemSpacing:
            return 2;
        case PM_TabBarTabHSpace:
            // The padding on both sides plus the two border lines: 2 * 10 + 2 = 22 px across and,
            // below, 2 * 4 + 2 = 10 px down.
            return 2 * TabHorizontal + 2;
        case PM_TabBarTabVSpace:
            return 2 * TabVertical + 2;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize SchemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const {
    if (bars_) {
        switch (type) {
        case CT_MenuBarItem:
            // The text is drawn centred, so this leaves 8 px on either side and 3 px above and
            // below.
            return size + QSize(16, 6);
        case CT_MenuItem:
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                item && IsMenu(widget)) {
                if (item->menuItemType == QStyleOptionMenuItem::Separator) return QSize(size.width(), 5);
                // Text 100 px wide and 16 px high becomes 152 by 24. The font's height is the
                // lower limit, so an item with low contents still has room for a line of text.
                QSize s(size.width() + MenuLeft + MenuRight,
                        qMax(size.height(), item->fontMetrics.height()) + 2 * MenuVertical);
                if (item->text.contains(QLatin1Char('\t'))) s.rwidth() += 12;
                // The left column widens for icons or check marks.
                if (!item->icon.isNull())
                    s.rwidth() +=
                        qMax(item->maxIconWidth, proxy()->pixelMetric(PM_SmallIconSize, option, widget)) + 4;
                else if (item->menuHasCheckableItems)
                    s.rwidth() +=
                        qMax(item->maxIconWidth, proxy()->pixelMetric(PM_IndicatorWidth, option, widget)) + 4;
                return s;
            }
            break;
        case CT_TabBarTab:
            // QTabBar has already added the tab space metrics to this size, so adding the padding
            // here would count it twice.
            return size;
        case CT_ToolButton:
            // 1 px border and 1 px padding around the contents, and the button's own 3 px.
            if (InToolBar(widget)) return size + QSize(7, 7);
            break;
        default:
            break;
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void SchemeStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (!bars_) return;
    // What a status bar shows (its messages and labels) is drawn in the widgets' own text colour.
    if (qobject_cast<QStatusBar*>(widget)) {
        // The palette is copied, changed in one role and set again, which leaves the bar's other
        // colours alone.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, bars_->barText);
        widget->setPalette(palette);
    }
}

void SchemeStyle::unpolish(QWidget* widget) {
    // An empty palette sets no roles, so the status bar inherits its colours again and the next
    // style does not start with this scheme's text colour. The condition matches the one in
    // polish, so other widgets are not touched.
    if (bars_ && qobject_cast<QStatusBar*>(widget)) widget->setPalette(QPalette());
    QProxyStyle::unpolish(widget);
}
