#pragma once
// The style of the colour schemes: Fusion, with the tool bars, the menu bar, the menus, the status bar and
// the tabs painted in a scheme's bar colours. The style draws them itself rather than through an application
// style sheet: a sheet sends every widget through the style sheet machinery and re-polishes whole subtrees on
// every reparent, which made building the database window markedly slower.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <optional>

// The colours a scheme paints its bars and menus with. Bars are a vertical gradient from barTop to barBottom
// with barText on them; hovered, checked and selected items stand on hover with black text.
struct SchemeBars {
    QColor base;
    QColor text;
    QColor barTop;
    QColor barBottom;
    QColor barText;
    QColor border;
    QColor hover;
};

class SchemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Without bar colours the style draws the plain Fusion look.
    explicit SchemeStyle(std::optional<SchemeBars> bars = std::nullopt);
    const std::optional<SchemeBars>& Bars() const { return bars_; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    // The standard icons are made once per style: each made anew decodes its pictures anew when first
    // painted, which made every picture page of an editor pay for the same few icons again.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

private:
    void DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    std::optional<SchemeBars> bars_;
    mutable QHash<int, QIcon> icons_;
};
