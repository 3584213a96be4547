/*
 * Turns a scheme number into the look of the whole application. Two static tables are indexed by
 * that number, one with names and menu texts, the other with colours. Palette and Bars read the
 * same row of colours, so widgets and painted bars agree; a number without such a row gives the
 * plain Fusion palette and no bar colours. ApplyToApplication installs both, and TAppStyler
 * remembers the number, calls it and undoes the look when it is destroyed.
 */
#include "platform/ui/ColorSchemes.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <array>

namespace ColorSchemes {
namespace {

const std::array<SchemeInfo, Count>& Table() {
    // The position of a row has to equal its number, because Find indexes the table and does not
    // search the number field. A scheme added to the enum needs its row here and in LookOf at the
    // same position.
    static const std::array<SchemeInfo, Count> table = {{
        {0, "tsOffice2003Blue", QStringLiteral("Office 2003 Blue"), QStringLiteral("Office2003Blue1"),
         QStringLiteral("Office2003Blue2")},
        {1, "tsOffice2003Silver", QStringLiteral("Office 2003 Silver"), QStringLiteral("Office20032"),
         QStringLiteral("Office2")},
        {2, "tsOffice2003Olive", QStringLiteral("Office 2003 Olive"), QStringLiteral("Office20031"),
         QStringLiteral("Office1")},
        {3, "tsOffice2003Classic", QStringLiteral("Office 2003 Classic"),
         QStringLiteral("Office2003Classic1"), QStringLiteral("Office2003Classic2")},
        {4, "tsOffice2007Luna", QStringLiteral("Office 2007 Luna"), QStringLiteral("Office2007Luna1"),
         QStringLiteral("Office2007Luna2")},
        {5, "tsOffice2007Obsidian", QStringLiteral("Office 2007 Obsidian"),
         QStringLiteral("Office2007Black1"), QStringLiteral("Office2007Black2")},
        {6, "tsWindowsXP", QStringLiteral("Windows XP"), QStringLiteral("WindowsXp1"),
         QStringLiteral("WindowsXp2")},
        {7, "tsWhidbey", QStringLiteral("Whidbey"), QStringLiteral("Whidbey1"), QStringLiteral("Whidbey2")},
        {8, "tsCustom", QString(), QString(), QString()},
        {9, "tsOffice2007Silver", QStringLiteral("Office 2007 Silver"), QStringLiteral("Office2007Silver1"),
         QStringLiteral("Office2007Silver2")},
        {10, "tsWindowsVista", QStringLiteral("Windows Vista"), QStringLiteral("WindowsVista1"),
         QStringLiteral("WindowsVista2")},
        {11, "tsWindows7", QStringLiteral("Windows 7"), QStringLiteral("Windows71"),
         QStringLiteral("Windows1")},
        {12, "tsTerminal", QString::fromUtf8("Terminál"), QStringLiteral("erminl1"),
         QStringLiteral("erminl2")},
        {13, "tsOffice2010Blue", QStringLiteral("Office 2010 Blue"), QStringLiteral("Office2010Blue1"),
         QStringLiteral("Office2010Blue2")},
        {14, "tsOffice2010Silver", QStringLiteral("Office 2010 Silver"), QStringLiteral("Office2010Silver1"),
         QStringLiteral("Office2010Silver2")},
        {15, "tsOffice2010Black", QStringLiteral("Office 2010 Black"), QStringLiteral("Office2010Black1"),
         QStringLiteral("Office2010Black2")},
    }};
    return table;
}

// The colours of one look: the window chrome, the editing surfaces, the selection, and the bars (tool bars,
// menu bar, status bar, tabs) drawn as a vertical gradient with a border and a hover colour.
struct Look {
    // Null marks a row without a look; LookOf tests this field alone.
    const char* window;
    const char* windowText;
    const char* base;
    const char* alternateBase;
    const char* text;
    const char* button;
    const char* highlight;
    const char* highlightedText;
    const char* barTop;
    const char* barBottom;
    const char* barText;
    // Also serves the palette as placeholder and disabled text and as the base of its dark shades.
    const char* border;
    const char* hover;
};

// Returns null for a number outside the table and for the custom scheme, whose empty braces leave
// every pointer null. Palette and Bars take null as the plain look, so they need no range test of
// their own.
const Look* LookOf(int number) {
    static const Look looks[Count] = {
        // Office 2003 Blue
        {"#d6e6fb", "#000000", "#ffffff", "#eef4fd", "#000000", "#c4dafa", "#316ac5", "#ffffff", "#e3efff",
         "#9ebef5", "#000000", "#6a8ccb", "#ffd28c"},
        // Office 2003 Silver
        {"#e6e6ee", "#000000", "#ffffff", "#f3f3f7", "#000000", "#dcdce6", "#6e6d8f", "#ffffff", "#f8f8fb",
         "#bcbcd0", "#000000", "#8f8fa8", "#ffd28c"},
        // Office 2003 Olive
        {"#eef0dc", "#000000", "#ffffff", "#f6f7ec", "#000000", "#dfe4c3", "#758d5e", "#ffffff", "#f4f7de",
         "#b7c68e", "#000000", "#8fa06a", "#ffd28c"},
        // Office 2003 Classic
        {"#d4d0c8", "#000000", "#ffffff", "#efeeea", "#000000", "#d4d0c8", "#0a246a", "#ffffff", "#f3f2ef",
         "#d4d0c8", "#000000", "#808080", "#b6bdd2"},
        // Office 2007 Luna
        {"#cfe0f5", "#15428b", "#ffffff", "#eaf2fc", "#000000", "#dbe8f9", "#3d80df", "#ffffff", "#e4eefc",
         "#b0cdf1", "#15428b", "#8db2e3", "#ffe79b"},
        // Office 2007 Obsidian
        {"#535353", "#ffffff", "#ffffff", "#eeeeee", "#000000", "#6e6e6e", "#ffbd55", "#000000", "#e4e4e4",
         "#b9b9b9", "#000000", "#2b2b2b", "#ffd98c"},
        // Windows XP
        {"#ece9d8", "#000000", "#ffffff", "#f7f6ef", "#000000", "#ece9d8", "#316ac5", "#ffffff", "#fbfaf5",
         "#e3dfc8", "#000000", "#aca899", "#c1d2ee"},
        // Whidbey
        {"#eeede5", "#000000", "#ffffff", "#f7f6f1", "#000000", "#e7e6dc", "#c1d2ee", "#000000", "#fafaf8",
         "#dbd8c8", "#000000", "#a9a795", "#c1d2ee"},
        // custom: the plain look
        {},
        // Office 2007 Silver
        {"#dfe3ea", "#000000", "#ffffff", "#f1f3f6", "#000000", "#e5e8ee", "#7f8a9c", "#ffffff", "#f4f5f8",
         "#c5cad4", "#000000", "#9aa1ae", "#ffe79b"},
        // Windows Vista
        {"#f0f0f0", "#000000", "#ffffff", "#f5f9fd", "#000000", "#e9eef5", "#3399ff", "#ffffff", "#fdfeff",
         "#d3e2f2", "#000000", "#a0afc3", "#cce4f7"},
        // Windows 7
        {"#f0f0f0", "#000000", "#ffffff", "#f3f7fc", "#000000", "#e6edf7", "#3399ff", "#ffffff", "#ffffff",
         "#dce6f4", "#1e395b", "#8ea3c0", "#d8e6f6"},
        // Terminal
        {"#1e1e1e", "#e0e0e0", "#000000", "#141414", "#d8d8d8", "#333333", "#8a8a8a", "#000000", "#a8a8a8",
         "#808080", "#000000", "#5a5a5a", "#d0d0d0"},
        // Office 2010 Blue
        {"#dfe9f5", "#1e395b", "#ffffff", "#eef4fb", "#000000", "#e9f0f9", "#3d6fb6", "#ffffff", "#f4f8fd",
         "#cfdeef", "#1e395b", "#a7bdd8", "#fce28f"},
        // Office 2010 Silver
        {"#eef1f4", "#3b3b3b", "#ffffff", "#f6f7f9", "#000000", "#f2f4f6", "#6f7f93", "#ffffff", "#ffffff",
         "#dde2e8", "#3b3b3b", "#b3bac3", "#fce28f"},
        // Office 2010 Black
        {"#474747", "#f0f0f0", "#ffffff", "#eeeeee", "#000000", "#5c5c5c", "#f2b744", "#000000", "#dcdcdc",
         "#bdbdbd", "#000000", "#262626", "#fce28f"},
    };
    if (number < 0 || number >= Count || !looks[number].window) return nullptr;
    return &looks[number];
}

QColor C(const char* name) {
    return QColor(QLatin1String(name));
}

} // namespace

// Also gives null for the -1 of a separator in MenuOrder, so a separator has to be told apart
// before the result is used. The pointer leads into the static table and is not the caller's to
// delete.
const SchemeInfo* Find(int number) {
    if (number < 0 || number >= Count) return nullptr;
    return &Table()[number];
}

const std::vector<int>& MenuOrder() {
    // Fifteen schemes in four groups with three separators between them. Custom is left out
    // because it has no caption or item names.
    static const std::vector<int> order = {Office2003Blue,
                                           Office2003Classic,
                                           Office2003Olive,
                                           Office2003Silver,
                                           -1,
                                           Office2007Obsidian,
                                           Office2007Luna,
                                           Office2007Silver,
                                           -1,
                                           Office2010Black,
                                           Office2010Blue,
                                           Office2010Silver,
                                           -1,
                                           WindowsXP,
                                           WindowsVista,
                                           Windows7,
                                           Terminal,
                                           Whidbey};
    return order;
}

QPalette Palette(int number) {
    // The Fusion style is made only to read its palette. The factory hands over ownership and may
    // return null; the palette is a copy, so it outlives the deleted style.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette p = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    const Look* look = LookOf(number);
    if (!look) return p;
    // Without a group, setColor sets the active, inactive and disabled colours together; roles not
    // named below keep Fusion's values.
    p.setColor(QPalette::Window, C(look->window));
    p.setColor(QPalette::WindowText, C(look->windowText));
    p.setColor(QPalette::Base, C(look->base));
    p.setColor(QPalette::AlternateBase, C(look->alternateBase));
    p.setColor(QPalette::Text, C(look->text));
    p.setColor(QPalette::Button, C(look->button));
    // Buttons outside the bars carry the window's text colour when they are dark (the black schemes).
    const QColor button = C(look->button);
    // Office 2007 Obsidian has the button #6e6e6e, lightness 110, and so takes its white window
    // text; Office 2003 Blue has #c4dafa, lightness 223, and takes the bar text.
    p.setColor(QPalette::ButtonText, button.lightness() < 128 ? C(look->windowText) : C(look->barText));
    p.setColor(QPalette::Highlight, C(look->highlight));
    p.setColor(QPalette::HighlightedText, C(look->highlightedText));
    p.setColor(QPalette::ToolTipBase, C(look->base));
    p.setColor(QPalette::ToolTipText, C(look->text));
    p.setColor(QPalette::PlaceholderText, C(look->border));
    const QColor light = C(look->barTop);
    const QColor dark = C(look->border);
    p.setColor(QPalette::Light, light);
    // The factors are percentages: darker(105) divides the brightness by 1.05, lighter(120)
    // multiplies it by 1.2. With the border #808080 of Office 2003 Classic, 128 becomes about 154
    // for Mid and 85 for Shadow.
    p.setColor(QPalette::Midlight, light.darker(105));
    p.setColor(QPalette::Mid, dark.lighter(120));
    p.setColor(QPalette::Dark, dark);
    p.setColor(QPalette::Shadow, dark.darker(150));
    // Has to come after the calls above, which write the disabled group as well and would replace
    // these colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, C(look->border));
    return p;
}

std::optional<SchemeBars> Bars(int number) {
    const Look* look = LookOf(number);
    if (!look) return std::nullopt;
    return SchemeBars{C(look->base),    C(look->text),   C(look->barTop), C(look->barBottom),
                      C(look->barText), C(look->border), C(look->hover)};
}

void ApplyToApplication(int number) {
    if (!qApp) return;
    // The style goes in first because a change of style may reset the application's palette. The
    // application takes ownership of the new style and deletes the one before it.
    QApplication::setStyle(new SchemeStyle(Bars(number)));
    QApplication::setPalette(Palette(number));
}

} // namespace ColorSchemes

TAppStyler::~TAppStyler() {
    // Only a styler that has applied a scheme resets the look, so one used with ApplyToApp off
    // leaves the application as it found it. The application object may already be gone here,
    // hence the test of qApp.
    if (applied_ && qApp) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        // Read after setStyle, so the palette is that of the Fusion style just installed.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
}

void TAppStyler::SetStyle(int number) {
    // An unchanged number is not filtered out: it is applied and announced again.
    style_ = number;
    if (ApplyToApp) {
        ColorSchemes::ApplyToApplication(number);
        applied_ = true;
    }
    // Sent last, so a slot already finds the new number in Style(); it is sent with ApplyToApp off
    // too.
    emit StyleChanged(number);
}
