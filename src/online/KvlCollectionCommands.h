#pragma once
// What the main menu calls to publish the collection on the online service and to import it from there. Both
// work on the database window that is in front; without one they tell the user and do nothing.
#include <QtGlobal>
#include <functional>

class Connection;
class QWidget;
class TFdb;
class TMyAppConfig;

namespace KvlCollection {

// The id of a new medium (the caller's rule, which keeps ids of media that loans still name unused).
using NextMediumId = std::function<qint64(Connection& conn)>;

// "Vystavit filmotéku na KVL": TFexportkvl on the window, modally.
void ShowExportKvl(QWidget* parent, TFdb* db, const TMyAppConfig& config);
// "Importovat filmotéku z KVL": TFimportkvl on the window, modally.
void ShowImportKvl(QWidget* parent, TFdb* db, const TMyAppConfig& config, const NextMediumId& nextMediumId);

// Told when a command needs a database window and none is in front.
void SayNoDatabase(QWidget* parent);

} // namespace KvlCollection
