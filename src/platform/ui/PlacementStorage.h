#pragma once
// Window positions and sizes kept in size.ini. The store holds the file in memory and reloads it on request;
// a window's placement lives in the section named by its path ("mainform\" -> [mainform]) under our own keys
// Left, Top, Width and Height. The window's state (maximised ...) is not kept.
#include "platform/Ini.h"

#include <QString>

class QWidget;

class TAppIniStorage {
public:
    void SetFileName(const QString& fileName);
    const QString& FileName() const { return ini_.FileName(); }
    // Reads the file again; a missing file leaves the store empty.
    void Reload();
    // Writes every stored placement to the file at once (true) or only on Flush (false).
    bool WriteThrough = true;
    void Flush() const;

    // The placement of a window under a path; false (the window untouched) when the store has none.
    bool RestorePlacement(const QString& path, QWidget* window) const;
    void StorePlacement(const QString& path, const QWidget* window);
    bool HasPlacement(const QString& path) const;

private:
    static QString SectionOf(const QString& path);
    IniFile ini_;
};
