#pragma once
// Detail layouts of the lists' "Detailní" view: the per-column slide settings of a grid and its block
// height, kept in small INI files (".pini") in a folder per list. A file holds one section per grid column,
// named by the column's index in the grid's column set, and the section "info" with the block height.
#include <QColor>
#include <QString>

class DataGrid;
class QWidget;
class TMyAppConfig;

namespace DetailLayouts {

// The eight layout kinds, by the number the editor and the remembered names use.
enum Kind {
    KFilm = 0,
    KMediumFilm = 1,
    KMedium = 2,
    KZakaznik = 3,
    KPpf = 4,
    KPpz = 5,
    KKolekce = 6,
    KKolekceMedium = 7,
    KindCount = 8
};
// The folder of a kind's files (ends in the separator); empty for a kind out of range.
QString FolderOf(const TMyAppConfig& config, int kind);
// The grid a kind's layouts are applied to, by its object name ("DBGfilm", ...).
QString GridNameOf(int kind);

// Reads one file into the grid's columns and block height. A missing or unreadable file reads as empty:
// positions, captions, visibility and block height stay, fonts fall back to Tahoma 8 without styles in the
// window-text colour, alignments to left.
void ApplyDetailLayout(DataGrid& grid, const QString& path);
// Writes every grid column's slide settings and the block height; false when the file could not be written.
bool SaveDetailLayout(const DataGrid& grid, const QString& path);
// The layout name a file stands for: its file name cut at the first ".pini" (so "default.pini.pini" is
// "default"); a name without ".pini" is returned whole.
QString NameOfPath(const QString& path);
// Applies a layout to the grid and returns its name. ask: the user picks the file in the folder (cancelled:
// nothing is applied and currentName comes back); otherwise the file is folder + currentName + ".pini".
QString LoadDetailLayout(QWidget* parent, bool ask, DataGrid& grid, const QString& currentName,
                         const QString& folder);

// Alignments of the files and of the editor's buttons: 0 left, 1 right, 2 centred (any other code reads as
// left).
int AlignmentCode(Qt::Alignment alignment);
Qt::Alignment AlignmentOf(int code);

// Colours of the files: a colour's standard name or "$00BBGGRR"; an invalid colour stands for the
// window-text colour and is written as "clWindowText". Reading accepts a name, "$" hexadecimal or a signed
// decimal; the window-text colour (by name or as system colour 8) reads as an invalid colour, so that the
// grid draws it in the palette's text colour. ok is false for a text that names no colour.
QString ColourToText(const QColor& colour);
QColor ColourFromText(const QString& text, bool* ok = nullptr);

} // namespace DetailLayouts
