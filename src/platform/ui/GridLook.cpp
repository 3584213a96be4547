#include "platform/ui/GridLook.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace GridLook {
namespace {

// Sections: text 4 px from the sides and 2 px from the top and the bottom, inside the right and bottom
// border.
constexpr int PadH = 4, PadV = 2;

// Fusion with the sections of one header theme.
class HeaderThemeStyle : public QProxyStyle {
public:
    explicit HeaderThemeStyle(const HeaderColours& colours)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), colours_(colours) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_HeaderSection) {
            const QRect r = option->rect;
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            gradient.setColorAt(0, colours_.top);
            gradient.setColorAt(1, colours_.bottom);
            painter->fillRect(r, gradient);
            painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), colours_.border);
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colours_.border);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_HeaderLabel) return option->rect.adjusted(PadH, PadV, -PadH - 1, -PadV - 1);
        return QProxyStyle::subElementRect(element, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // The padding and the border lines come on top of the plain section.
        if (type == CT_HeaderSection)
            return QProxyStyle::sizeFromContents(type, option, size, widget) +
                   QSize(2 * PadH + 1, 2 * PadV + 1);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    HeaderColours colours_;
};

// One style per theme, shared by every header of that theme and gone with the application.
QStyle* StyleOf(const QString& theme, const HeaderColours& colours) {
    static QHash<QString, QPointer<QStyle>> styles;
    QPointer<QStyle>& style = styles[theme];
    if (!style) {
        style = new HeaderThemeStyle(colours);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

std::optional<HeaderColours> HeaderTheme(const QString& theme) {
    if (theme == QLatin1String("Office 2007")) return HeaderColours{"#e3efff", "#afd2ff", "#8db2e3"};
    if (theme == QLatin1String("Office 2010")) return HeaderColours{"#ffffff", "#e3e8ee", "#c5cdd7"};
    if (theme == QLatin1String("Outlook")) return HeaderColours{"#f7f7f7", "#d6d3ce", "#a5a29c"};
    if (theme == QLatin1String("Vista")) return HeaderColours{"#ffffff", "#e4ecf7", "#b6c6dc"};
    return std::nullopt;
}

void ApplyHeaderTheme(QHeaderView* header, const QString& theme) {
    const std::optional<HeaderColours> colours = HeaderTheme(theme);
    QStyle* style = colours ? StyleOf(theme, *colours) : nullptr;
    // A header without a style of its own follows the application's.
    if (style ? header->style() != style : header->testAttribute(Qt::WA_SetStyle)) {
        header->setStyle(style);
        // The viewport too: the header measures its sections anew (and its view lays out again) when its
        // viewport's style changes.
        header->viewport()->setStyle(style);
    }
}

} // namespace GridLook
