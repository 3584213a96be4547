#pragma once
// The location barcode dialog: builds a barcode from parts chosen by name and the item's number
// (generator), reads a barcode back into the names of its parts (decoder) and renames the five kinds of
// parts (settings). It reads the parts from the database window's five part lists and writes nothing to
// the database; the part numbers last saved and the captions live in the settings.
#include "media/BarcodeRules.h"

#include <QDialog>
#include <array>

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFdb;
class TMyAppConfig;

class TFbarcode : public QDialog {
    Q_OBJECT
public:
    TFbarcode(QWidget* parent, TFdb& db, TMyAppConfig& config);

    TFdb& DbWindow;
    bool Saved = false; // set only when the generator's save closed the dialog

    QTabWidget* PC = nullptr;
    QWidget* TSgenerator = nullptr;
    QWidget* TSdekoder = nullptr;
    QWidget* TSnastav = nullptr;

    // Generator, in the order room, place, shelf, row, box.
    std::array<QLabel*, LocationBarcode::PartKinds> GeneratorLabels{}; // Lmistnost ... Lkrabicka
    std::array<QComboBox*, LocationBarcode::PartKinds> PartCombos{};   // CBmistnost ... CBkrabicka
    QLineEdit* Ecislomedia = nullptr;
    QLineEdit* Evysledek = nullptr;
    QLabel* Lvarovani = nullptr; // the number does not fit the code
    QPushButton* SBsave = nullptr;

    // Decoder.
    QLineEdit* Evstup = nullptr;
    std::array<QLabel*, LocationBarcode::PartKinds> DecoderLabels{};   // Lmistnost1 ... Lkrabicka1
    std::array<QLineEdit*, LocationBarcode::PartKinds> DecodedParts{}; // EDmistnost ... EDkrabicka
    QLineEdit* EDcislomedia = nullptr;
    QPushButton* SBstorno = nullptr;

    // Captions.
    std::array<QLineEdit*, LocationBarcode::PartKinds> CaptionEdits{}; // EPmistnost ... EPkrabicka
    QPushButton* SBsavenast = nullptr;

    // Hides a page; the opener hides what its use does not need.
    void HidePage(QWidget* page);

    void FormShow();
    void PartChange(int kind, int index);
    void BuildBarcode();
    void EvstupChange();
    void PCChange();
    void SBsaveClick();
    void SBstornoClick();
    void SBsavenastClick();

    // The text a decoder field shows for a piece that names no part.
    static QString NotFoundText(const QString& piece);

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataSet* PartList(int kind) const;
    // The row of the part list whose number is number; -1 when none.
    int FindPart(int kind, int number) const;
    QString CurrentNumber(int kind) const;
    void ShowCaptions();
    TMyAppConfig& config_;
    bool shown_ = false;
    bool presetting_ = false;
};
