#pragma once
// The film editor opened from the medium editor: a new, edited or duplicated film that always stays on the
// edited medium.
#include <QString>

class TFaddmedium;

namespace MediumFilmEditor {

// Opens the film editor in the mode the medium editor's button names (SBduplikujfilm a duplicate,
// SBpridatfilm and SBpridatkvl a new film, any other an edit of the selected film) and brings the lists up
// to date after a save.
void Open(TFaddmedium& medium, const QString& senderName);

} // namespace MediumFilmEditor
