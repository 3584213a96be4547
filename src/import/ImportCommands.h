#pragma once
// What the main menu calls of the imports, with the database window they write into spelled out.
#include <QString>
#include <functional>

class Version6BookletSource;
class QWidget;
class TFdb;
class TMyAppConfig;

namespace ImportCommands {

// What an XLS sheet holds: films with their media, or contacts.
enum class XlsImportKind { Films, Contacts };

// Closes the window of the new catalogue and removes the catalogue; true when both are gone.
using DiscardCatalogue = std::function<bool()>;

// "Importovat z Excelu" and "Importovat z Excelu kontakty": the sheet import on the database window, modally.
// Nothing happens without a database window.
void ShowXlsImport(QWidget* parent, TFdb* db, const TMyAppConfig* config, XlsImportKind kind);

// "Import z verze 5.xx": the version-5 import on the database window, modally. Nothing happens without a
// database window. discard (given when the window's catalogue was made for this import) runs when the
// dialog closes after a file was refused and nothing was imported; the window is not touched after it. The
// picture folders made for the catalogue go with it while they are empty.
void ShowImportV5(QWidget* parent, TFdb* db, const TMyAppConfig* config,
                  const DiscardCatalogue& discard = {});

// Numeric character references of a text replaced by their characters.
using TextDecoder = std::function<QString(const QString&)>;

// "Import z verze 6.xx": asks for the old file and converts it into the window's catalogue, which database
// creation has just made, and says how it ended. The window's lists are loaded again at the end. A
// conversion that stopped half-way leaves no catalogue that looks whole: the catalogue is marked incomplete
// in its info row and then discarded (with the pictures copied into it), and the message says which of the
// two it is. A file that cannot be read at all leaves nothing either: the empty catalogue is discarded and
// the message says what the file is and what can be converted. A discarded catalogue takes the picture
// folders made for it while they are empty. discard runs last: the window is not touched after it removed
// it. booklets: the source of the old booklet pictures (none: no booklets).
void ConvertVersion6Database(QWidget* parent, TFdb& db, TMyAppConfig& config, const TextDecoder& decode,
                             Version6BookletSource* booklets = nullptr, const DiscardCatalogue& discard = {});

// The text a catalogue whose conversion stopped carries in front of the note of its info row.
QString IncompleteCatalogueNote(const QString& step, int stepsDone);

} // namespace ImportCommands
