#pragma once
// The demo catalogue "demo.kvl7" that the installation puts into the demo folder: a new catalogue in the
// current format with its default code lists and a handful of Czech films, their media, one collection,
// a few contacts and their loans, so that a first-time user can try every page at once.
#include <QString>

namespace DemoCatalogue {

inline constexpr const char* FileName = "demo.kvl7";

// Writes the catalogue as a new SQLite file. An existing file is left alone (false); the file appears
// only when complete, so an interrupted run leaves nothing half-made behind.
bool Create(const QString& path, QString* error = nullptr);

} // namespace DemoCatalogue
