#pragma once
// What the main menu calls for the database core, with the window it works on spelled out.
class QWidget;
class TFdb;

namespace DatabaseCommands {
// "Změnit informace o databázi": the database information dialog on the window (nothing to edit when the
// widget is no database window).
void ShowDatabaseInfo(QWidget* dbWindow);
// "Hromadný přesun": moving film fields in the window's film list.
void ShowMoveFields(QWidget* parent, TFdb* db);
} // namespace DatabaseCommands
