#pragma once
// What the main menu and the other subsystems call for media, with the window they work on spelled out.
#include <QString>

class QWidget;
class TFdb;

namespace MediaCommands {

// The parts of a location barcode, in the order of the "Barcode" menu and of the barcode's fields.
enum class BarcodePart { Room, Place, Shelf, Row, Box };

// "Barcode" > "Místnost", "Umístění", "Polička", "Řada", "Krabička": the part editor of the part on the
// window's connection. Nothing happens without a database window.
void ShowBarcodeTypes(QWidget* parent, TFdb* db, BarcodePart part);

// The barcode button of an editor (medium, collection, film): the location barcode generator for the
// editor's barcode and number. True when the user saved; *result then holds the new barcode.
bool GenerateLocationBarcode(QWidget* parent, TFdb& db, const QString& barcode, const QString& number,
                             QString* result);

// "Dekódovat čárový kód" of the lists and the barcode button of the film detail panel: a code that does not
// have thirteen characters is refused with a message; otherwise the decoder shows its parts.
void DecodeLocationBarcode(QWidget* parent, TFdb& db, const QString& barcode, const QString& number);

} // namespace MediaCommands
