/*
 * Builds a shelf-location barcode from five chosen parts and a medium number, decodes such a code
 * back into part names, and edits the captions of the parts. The generator's choice lives in the
 * current rows of the database window's part queries: the combos move those rows, and building or
 * saving reads them back. The medium number and the code to decode arrive as text in read-only
 * fields, whose changes trigger building and decoding. The first showing fills the combos from the
 * code or from the saved numbers, so the queries must be open and the code set by then. Saving
 * writes the part numbers to the configuration and closes the dialog, while saving captions keeps
 * it open.
 */
#include "media/Barcode.h"

#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Indexed by part kind, in the same order as the captions below and the part queries, combos and
// configuration arrays. Reordering one of them alone would pair a part with the wrong digits.
const char* const KindNames[LocationBarcode::PartKinds] = {"mistnost", "umisteni", "policka", "rada",
                                                           "krabicka"};
const char* const CaptionLabels[LocationBarcode::PartKinds] = {
    "Popis dvojčísla 1,2", "Popis dvojčísla 3,4", "Popis dvojčísla 5,6", "Popis čísla 7", "Popis čísla 8"};

// Joins a control's object name from its role and part kind: "L" with kind 0 gives "Lmistnost",
// and the suffix "1" turns that into "Lmistnost1", which keeps the decoder's label distinct from
// the generator's.
QString Name(const char* prefix, int kind, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QString::fromLatin1(KindNames[kind]) + QString::fromLatin1(suffix);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press one
    // of them and save or close the dialog.
    b->setAutoDefault(false);
    return b;
}

// Enter in the input selects the whole code, ready to be copied.
class SelectAllOnEnter : public QObject {
public:
    using QObject::QObject;
    // The cast to QLineEdit is unchecked, so this filter may be installed on line edits only.
    // Returning true swallows Enter, which keeps it from reaching the dialog's default handling;
    // other keys pass through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QLineEdit*>(watched)->selectAll();
                return true;
            }
        }
        return false;
    }
};
} // namespace

TFbarcode::TFbarcode(QWidget* parent, TFdb& db, TMyAppConfig& config)
    : QDialog(parent), DbWindow(db), config_(config) {
    setObjectName(QStringLiteral("Fbarcode"));
    setWindowTitle(QStringLiteral("Generátor a dekodér čárového kódu"));
    auto* layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC);

    // Generator.
    TSgenerator = new QWidget(PC);
    TSgenerator->setObjectName(QStringLiteral("TSgenerator"));
    auto* genLayout = new QVBoxLayout(TSgenerator);
    auto* input = new QGroupBox(QStringLiteral("Vstupní data"), TSgenerator);
    auto* inputGrid = new QGridLayout(input);
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind) {
        auto* label = new QLabel(input);
        label->setObjectName(Name("L", kind));
        auto* combo = new QComboBox(input);
        combo->setObjectName(Name("CB", kind));
        combo->setMinimumWidth(220);
        GeneratorLabels[size_t(kind)] = label;
        PartCombos[size_t(kind)] = combo;
        inputGrid->addWidget(label, kind, 0);
        inputGrid->addWidget(combo, kind, 1);
        // Filling a combo emits this signal too, which is why FormShow raises presetting_ while it
        // loads the lists. The kind is captured by value because the loop variable is gone when
        // the lambda runs.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, kind](int index) { PartChange(kind, index); });
    }
    Ecislomedia = ReadOnlyEdit(input, QStringLiteral("Ecislomedia"));
    inputGrid->addWidget(new QLabel(QStringLiteral("Číslo média"), input), LocationBarcode::PartKinds, 0);
    inputGrid->addWidget(Ecislomedia, LocationBarcode::PartKinds, 1);
    genLayout->addWidget(input);
    auto* result = new QGroupBox(QStringLiteral("Výsledný čárový kód"), TSgenerator);
    auto* resultLayout = new QVBoxLayout(result);
    Evysledek = ReadOnlyEdit(result, QStringLiteral("Evysledek"));
    resultLayout->addWidget(Evysledek);
    Lvarovani = new QLabel(result);
    Lvarovani->setObjectName(QStringLiteral("Lvarovani"));
    Lvarovani->setWordWrap(true);
    Lvarovani->setStyleSheet(QStringLiteral("color: #b00000;"));
    Lvarovani->hide();
    resultLayout->addWidget(Lvarovani);
    genLayout->addWidget(result);
    SBsave = Button(TSgenerator, "SBsave", QStringLiteral("F2 Uložit"));
    genLayout->addWidget(SBsave, 0, Qt::AlignRight);
    genLayout->addStretch(1);
    PC->addTab(TSgenerator, QStringLiteral("Generátor"));

    // Decoder.
    TSdekoder = new QWidget(PC);
    TSdekoder->setObjectName(QStringLiteral("TSdekoder"));
    auto* decLayout = new QVBoxLayout(TSdekoder);
    auto* inBox = new QGroupBox(QStringLiteral("Vstupní čárový kód"), TSdekoder);
    auto* inLayout = new QVBoxLayout(inBox);
    Evstup = ReadOnlyEdit(inBox, QStringLiteral("Evstup"));
    // The field is also the filter's parent, so the filter is deleted together with it.
    Evstup->installEventFilter(new SelectAllOnEnter(Evstup));
    inLayout->addWidget(Evstup);
    decLayout->addWidget(inBox);
    auto* where = new QGroupBox(QStringLiteral("Umístění"), TSdekoder);
    auto* whereGrid = new QGridLayout(where);
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind) {
        auto* label = new QLabel(where);
        label->setObjectName(Name("L", kind, "1"));
        DecoderLabels[size_t(kind)] = label;
        DecodedParts[size_t(kind)] = ReadOnlyEdit(where, Name("ED", kind));
        whereGrid->addWidget(label, kind, 0);
        whereGrid->addWidget(DecodedParts[size_t(kind)], kind, 1);
    }
    EDcislomedia = ReadOnlyEdit(where, QStringLiteral("EDcislomedia"));
    whereGrid->addWidget(new QLabel(QStringLiteral("Číslo média"), where), LocationBarcode::PartKinds, 0);
    whereGrid->addWidget(EDcislomedia, LocationBarcode::PartKinds, 1);
    decLayout->addWidget(where);
    SBstorno = Button(TSdekoder, "SBstorno", QStringLiteral("Zpět"));
    decLayout->addWidget(SBstorno, 0, Qt::AlignRight);
    decLayout->addStretch(1);
    PC->addTab(TSdekoder, QStringLiteral("Dekodér"));

    // Captions.
    TSnastav = new QWidget(PC);
    TSnastav->setObjectName(QStringLiteral("TSnastav"));
    auto* setLayout = new QVBoxLayout(TSnastav);
    auto* captions = new QGroupBox(QStringLiteral("Nastavení popisků"), TSnastav);
    auto* captionGrid = new QGridLayout(captions);
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind) {
        CaptionEdits[size_t(kind)] = new QLineEdit(captions);
        CaptionEdits[size_t(kind)]->setObjectName(Name("EP", kind));
        captionGrid->addWidget(new QLabel(QString::fromUtf8(CaptionLabels[kind]), captions), kind, 0);
        captionGrid->addWidget(CaptionEdits[size_t(kind)], kind, 1);
    }
    setLayout->addWidget(captions);
    SBsavenast = Button(TSnastav, "SBsavenast", QStringLiteral("F2 Uložit"));
    setLayout->addWidget(SBsavenast, 0, Qt::AlignRight);
    setLayout->addStretch(1);
    PC->addTab(TSnastav, QStringLiteral("Nastavení"));

    // F2 saves what the page shown offers to save.
    auto* saveKey = new QAction(this);
    // One window-wide action serves both save buttons and picks its target by the page shown; on
    // the decoder page F2 does nothing.
    saveKey->setShortcut(Qt::Key_F2);
    addAction(saveKey);
    connect(saveKey, &QAction::triggered, this, [this] {
        if (PC->currentWidget() == TSgenerator)
            SBsaveClick();
        else if (PC->currentWidget() == TSnastav)
            SBsavenastClick();
    });

    connect(SBsave, &QPushButton::clicked, this, &TFbarcode::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFbarcode::SBstornoClick);
    connect(SBsavenast, &QPushButton::clicked, this, &TFbarcode::SBsavenastClick);
    // textChanged also fires for setText, so a number put into this read-only field by code
    // rebuilds the barcode.
    connect(Ecislomedia, &QLineEdit::textChanged, this, &TFbarcode::BuildBarcode);
    connect(Evstup, &QLineEdit::textChanged, this, &TFbarcode::EvstupChange);
    connect(PC, &QTabWidget::currentChanged, this, &TFbarcode::PCChange);
}

// Takes a page out of the choice without deleting it, so its controls stay usable by the other
// methods. A widget that is not a page of the tabs is ignored.
void TFbarcode::HidePage(QWidget* page) {
    const int index = PC->indexOf(page);
    if (index < 0) return;
    PC->setTabVisible(index, false);
    // A hidden page must not stay the one shown.
    if (PC->currentIndex() == index)
        for (int i = 0; i < PC->count(); ++i)
            if (PC->isTabVisible(i)) {
                PC->setCurrentIndex(i);
                break;
            }
}

// The lists are loaded on the first showing only; hiding and showing the dialog again keeps the
// parts chosen.
void TFbarcode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// Gives null for a query that is missing or closed, so callers need a single check before they use
// the list.
DataSet* TFbarcode::PartList(int kind) const {
    DataSet* list = DbWindow.BarcodePartQueries[size_t(kind)];
    return list && list->IsOpen() ? list : nullptr;
}

// Returns the row of the first part with this number, or -1. Numbers are compared as values, so a
// stored "03" matches 3, and text that is empty or not a number matches nothing, not even 0. The
// current row is not moved here, so decoding can search the lists without changing the generator's
// choice.
int TFbarcode::FindPart(int kind, int number) const {
    DataSet* list = PartList(kind);
    if (!list) return -1;
    const int field = list->FieldIndex(QStringLiteral("cislo"));
    if (field < 0) return -1;
    for (int row = 0; row < list->RecordCount(); ++row) {
        bool ok = false;
        const qint64 value = list->RowText(row, field).trimmed().toLongLong(&ok);
        if (ok && value == number) return row;
    }
    return -1;
}

// Reads the query's current row, not the combo, so a choice counts only after MoveTo. A closed or
// empty list gives an empty text.
QString TFbarcode::CurrentNumber(int kind) const {
    DataSet* list = PartList(kind);
    if (!list || list->IsEmpty()) return QString();
    return list->Text(QStringLiteral("cislo"));
}

void TFbarcode::ShowCaptions() {
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind) {
        GeneratorLabels[size_t(kind)]->setText(config_.BarcodeCaptions[size_t(kind)]);
        DecoderLabels[size_t(kind)]->setText(config_.BarcodeCaptions[size_t(kind)]);
    }
}

void TFbarcode::FormShow() {
    Saved = false;
    // Until every list is filled and placed, the combos' signals must not move rows or build a
    // code from half-set parts.
    presetting_ = true;
    // A full code sets the parts; otherwise the parts saved last time are offered.
    const bool fromCode = Evstup->text().size() == LocationBarcode::Length;
    const LocationBarcode::Decoded decoded = LocationBarcode::Decode(Evstup->text());
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind) {
        QComboBox* combo = PartCombos[size_t(kind)];
        DataSet* list = PartList(kind);
        if (!list) {
            combo->clear();
            continue;
        }
        DbWindow.FillNameCombo(list, combo);
        int row = -1;
        if (fromCode) {
            const LocationBarcode::Piece& piece = decoded.parts[size_t(kind)];
            if (piece.valid) row = FindPart(kind, piece.number);
        } else {
            row = FindPart(kind, config_.BarcodeNumbers[size_t(kind)]);
        }
        // A number that is not in the list, or a piece that is not valid, falls back to the first
        // part.
        if (row < 0) row = 0;
        list->MoveTo(row);
        // The row and the combo index are set together because PartChange is muted here; an empty
        // list leaves nothing selected.
        combo->setCurrentIndex(list->IsEmpty() ? -1 : row);
    }
    presetting_ = false;
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind)
        CaptionEdits[size_t(kind)]->setText(config_.BarcodeCaptions[size_t(kind)]);
    ShowCaptions();
    // Called directly, since the signals that normally lead here were suppressed during loading.
    BuildBarcode();
    // An empty code never emits textChanged, and a code set earlier may have been decoded against
    // other list contents, so the pieces are decoded once more now.
    EvstupChange();
    PCChange();
}

void TFbarcode::PartChange(int kind, int index) {
    // Clearing a combo reports index -1, which is no row and is skipped below along with a missing
    // list.
    if (presetting_) return;
    DataSet* list = PartList(kind);
    if (!list || index < 0) return;
    // The combo holds the list's names in the list's order, so its index is the row even where two parts
    // share a name.
    list->MoveTo(index);
    BuildBarcode();
}

void TFbarcode::BuildBarcode() {
    std::array<QString, LocationBarcode::PartKinds> numbers;
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind)
        numbers[size_t(kind)] = CurrentNumber(kind);
    // The number goes to Build unshortened; the warning below appears when it does not fit. With
    // 12345 the message shows the whole number and, in brackets, the piece the code carries.
    const QString number = Ecislomedia->text();
    Evysledek->setText(LocationBarcode::Build(numbers, number));
    const bool fits = LocationBarcode::NumberFits(number);
    Lvarovani->setVisible(!fits);
    // Both values go into one arg call, so a percent sign in the number is not taken for the
    // second placeholder.
    Lvarovani->setText(
        fits ? QString()
             : QStringLiteral("Číslo %1 má víc než 4 číslice, čárový kód nese jen první 4 (%2).")
                   .arg(number, LocationBarcode::NumberPiece(number)));
}

QString TFbarcode::NotFoundText(const QString& piece) {
    return QStringLiteral("nenalezeno (%1)").arg(piece);
}

void TFbarcode::EvstupChange() {
    // The code is shown as it was handed in; each piece shows the part it names, or that it names none.
    const LocationBarcode::Decoded decoded = LocationBarcode::Decode(Evstup->text());
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind) {
        const LocationBarcode::Piece& piece = decoded.parts[size_t(kind)];
        QLineEdit* edit = DecodedParts[size_t(kind)];
        // An invalid piece skips the search and takes the same not-found path as a number without
        // a part.
        const int row = piece.valid ? FindPart(kind, piece.number) : -1;
        DataSet* list = PartList(kind);
        if (row >= 0 && list) {
            edit->setText(list->RowText(row, list->FieldIndex(QStringLiteral("nazev"))));
            // The property records the outcome apart from the colour. Both are reset here because
            // the same field may have shown a failed piece before.
            edit->setProperty("notFound", false);
            edit->setStyleSheet(QString());
        } else {
            edit->setText(NotFoundText(piece.text));
            edit->setProperty("notFound", true);
            edit->setStyleSheet(QStringLiteral("color: #b00000;"));
        }
    }
    EDcislomedia->setText(decoded.number);
}

void TFbarcode::PCChange() {
    // Decodes again on entering the page, so the names follow the lists as they are now.
    if (PC->currentWidget() == TSdekoder) EvstupChange();
}

// Stores the numbers that FormShow offers next time when no full code is given. A kind without a
// current part is stored as 0, since an empty text converts to 0.
void TFbarcode::SBsaveClick() {
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind)
        config_.BarcodeNumbers[size_t(kind)] = CurrentNumber(kind).trimmed().toInt();
    // Set before accept, which ends a modal run, so that code reacting to the close already finds
    // it.
    Saved = true;
    accept();
}

void TFbarcode::SBstornoClick() {
    reject();
}

void TFbarcode::SBsavenastClick() {
    for (int kind = 0; kind < LocationBarcode::PartKinds; ++kind)
        config_.BarcodeCaptions[size_t(kind)] = CaptionEdits[size_t(kind)]->text();
    // Both pages show the captions, so their labels are refreshed at once while the dialog stays
    // open.
    ShowCaptions();
}
