#pragma once
// The colour schemes of the program. A scheme is a number (stored as app.ini nobecne/styler); each named
// scheme is a Fusion palette plus the colours its style paints bars, menus and tabs with, so every window
// looks alike.
#include "platform/ui/SchemeStyle.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <optional>
#include <vector>

namespace ColorSchemes {

// The scheme numbers.
enum : int {
    Office2003Blue = 0,
    Office2003Silver = 1,
    Office2003Olive = 2,
    Office2003Classic = 3,
    Office2007Luna = 4,
    Office2007Obsidian = 5,
    WindowsXP = 6,
    Whidbey = 7,
    Custom = 8,
    Office2007Silver = 9,
    WindowsVista = 10,
    Windows7 = 11,
    Terminal = 12,
    Office2010Blue = 13,
    Office2010Silver = 14,
    Office2010Black = 15,
    Count = 16
};

struct SchemeInfo {
    int number;
    const char* style;     // the style name the scheme stands for ("tsOffice2010Blue")
    QString caption;       // menu caption; empty for the custom scheme, which has no menu item
    QString mainMenuItem;  // object name of its item in the main menu "Barevné schéma"
    QString popupMenuItem; // object name of its item in the tool-bar drop-down PMbarvy
};

// The scheme of a number, or nullptr outside 0..15.
const SchemeInfo* Find(int number);
// The menu order: scheme numbers, -1 where a separator stands. Both menus list the items in this order.
const std::vector<int>& MenuOrder();

// What a scheme number looks like. Numbers without a look of their own (the custom scheme and anything
// outside 0..15) give the plain Fusion look.
QPalette Palette(int number);
// The bar and menu colours of a number; none for the plain look.
std::optional<SchemeBars> Bars(int number);
// Applies a number to the whole application: every open and every later window follows.
void ApplyToApplication(int number);

} // namespace ColorSchemes

// The application styler: holds the current scheme number and applies it to the application. The number is
// kept exactly as set, also one without a look of its own, so that it is written back unchanged at shutdown.
class TAppStyler : public QObject {
    Q_OBJECT
public:
    explicit TAppStyler(QObject* parent = nullptr) : QObject(parent) {}
    // The application goes back to the plain look with its styler (tests make many main windows).
    ~TAppStyler() override;
    int Style() const { return style_; }
    void SetStyle(int number);
    // False in tests that must not touch the application's look.
    bool ApplyToApp = true;
signals:
    void StyleChanged(int number);

private:
    int style_ = 13;
    bool applied_ = false;
};
