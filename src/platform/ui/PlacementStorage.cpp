#include "platform/ui/PlacementStorage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void TAppIniStorage::SetFileName(const QString& fileName) {
    ini_.SetFileName(fileName);
    Reload();
}

void TAppIniStorage::Reload() {
    ini_.Reload();
}

void TAppIniStorage::Flush() const {
    if (!ini_.FileName().isEmpty()) ini_.UpdateFile();
}

QString TAppIniStorage::SectionOf(const QString& path) {
    QString s = path;
    while (s.endsWith(QLatin1Char('\\')) || s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

bool TAppIniStorage::HasPlacement(const QString& path) const {
    const QString section = SectionOf(path);
    return ini_.ValueExists(section, QStringLiteral("Width")) &&
           ini_.ValueExists(section, QStringLiteral("Height"));
}

bool TAppIniStorage::RestorePlacement(const QString& path, QWidget* window) const {
    if (!HasPlacement(path)) return false;
    const QString section = SectionOf(path);
    const int width = ini_.ReadInteger(section, QStringLiteral("Width"), window->width());
    const int height = ini_.ReadInteger(section, QStringLiteral("Height"), window->height());
    if (width <= 0 || height <= 0) return false;
    QRect r(ini_.ReadInteger(section, QStringLiteral("Left"), window->x()),
            ini_.ReadInteger(section, QStringLiteral("Top"), window->y()), width, height);
    // A window stored on a screen that is gone comes back onto the primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        bool onScreen = false;
        for (QScreen* s : QGuiApplication::screens())
            onScreen = onScreen || s->availableGeometry().intersects(r);
        if (!onScreen) r.moveTopLeft(screen->availableGeometry().topLeft());
    }
    window->resize(r.size());
    window->move(r.topLeft());
    return true;
}

void TAppIniStorage::StorePlacement(const QString& path, const QWidget* window) {
    const QString section = SectionOf(path);
    const QRect g = window->geometry();
    ini_.WriteInteger(section, QStringLiteral("Left"), window->x());
    ini_.WriteInteger(section, QStringLiteral("Top"), window->y());
    ini_.WriteInteger(section, QStringLiteral("Width"), g.width());
    ini_.WriteInteger(section, QStringLiteral("Height"), g.height());
    if (WriteThrough) Flush();
}
