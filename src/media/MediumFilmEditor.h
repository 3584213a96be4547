#pragma once
// The film editor opened from the medium editor: a new, edited or duplicated film that always stays on the
// edited medium. The film part installs Open as the medium editor's film command.
#include <QString>
#include <QVariantMap>

class TFaddmedium;
class TFdb;
class TMyAppConfig;

namespace MediumFilmEditor {

// Opens the film editor in the mode the medium editor's button names (SBduplikujfilm a duplicate,
// SBpridatfilm and SBpridatkvl a new film, any other an edit of the selected film) and brings the lists up
// to date after a save.
void Open(TFaddmedium& medium, const QString& senderName);
// Installs Open as the medium editor's film command.
void Install();

// The values a new film starts with, from the new-film settings: today, the default code-list rows, the
// next numbers (the number within the type limited to the default type when numberWithinType).
QVariantMap NewFilmDefaults(TFdb& db, const TMyAppConfig& config, bool numberWithinType);

} // namespace MediumFilmEditor
