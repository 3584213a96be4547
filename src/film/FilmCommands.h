#pragma once
// What the main menu and the other subsystems call of the film editor and media analysis, with the window
// they work on spelled out.
#include "film/TechnicalData.h"

#include <QtGlobal>

class Connection;
class QWidget;
class TFdb;
class TMyAppConfig;

namespace FilmCommands {

// "Importovat ze souborů": the video files or subfolders of a folder as new media and films of the
// database window. Nothing happens without a database window.
void ShowImportFile(QWidget* parent, TFdb* db, TMyAppConfig* config);

// The disc analysis dialog with an analyser of its own (the disc buttons of the film and medium editors):
// true when the user accepted it and a title was read; *reading then holds the values to take. The
// settings keep the last folders and may be null.
bool ReadDisc(QWidget* parent, TFdb& db, TMyAppConfig* config, bool bluray,
              TechnicalData::DiscReading* reading);

// The id for a new medium (MediumRules::NextMediumId), for the commands of other subsystems that add media:
// above every id that media, loans, covers, prints or films still name; -1 when a statement failed.
qint64 NextMediumId(Connection& conn);

} // namespace FilmCommands
