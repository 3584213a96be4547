/*
 * Lets the user edit the detail layout of one grid, column by column. The column list, the
 * inspector and the slide designer all show the column in column_, and BindInspector brings them
 * into line whenever another column is chosen. Inspector edits go through NIChange straight into
 * the grid's own looks, which are thus the only working copy. While code fills the fields,
 * binding_ is above zero and the change handlers return at once. Files are touched only by the
 * load and save buttons, which also update the layout name remembered in the configuration.
 */
#include "catalogue/Dpedit.h"

#include "catalogue/DetailLayouts.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "platform/FileNames.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/SlideDesigner.h"
#include "settings/Appconfig.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The colours offered by "Barva"; any other colour is typed as "$00BBGGRR".
const QStringList& ColourNames() {
    // The first entry is what ColourToText writes for an invalid colour, so a column without a
    // colour of its own also shows a name from this list.
    static const QStringList names = {
        QStringLiteral("clWindowText"), QStringLiteral("clBlack"), QStringLiteral("clMaroon"),
        QStringLiteral("clGreen"),      QStringLiteral("clOlive"), QStringLiteral("clNavy"),
        QStringLiteral("clPurple"),     QStringLiteral("clTeal"),  QStringLiteral("clGray"),
        QStringLiteral("clSilver"),     QStringLiteral("clRed"),   QStringLiteral("clLime"),
        QStringLiteral("clYellow"),     QStringLiteral("clBlue"),  QStringLiteral("clFuchsia"),
        QStringLiteral("clAqua"),       QStringLiteral("clWhite")};
    return names;
}
} // namespace

// Builds the widgets, fills the column list, connects the signals and binds the designer, in that
// order. It chooses no column: the caller does that with NCPGridCellClick.
TFdpedit::TFdpedit(TFdb& databaseWindow, TMyAppConfig& config, DataGrid* grid, int kind, QWidget* parent)
    : QDialog(parent ? parent : &databaseWindow), Grid(grid), LayoutKind(kind),
      DatabaseWindow(&databaseWindow), config_(config) {
    setObjectName(QStringLiteral("Fdpedit"));
    setWindowTitle(QStringLiteral("Editace detailního přehledu"));
    resize(1100, 600);
    auto* layout = new QVBoxLayout(this);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    Slide = new SlideDesigner;
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(Slide);
    // The designer keeps its own size and is scrolled, rather than being squeezed to the visible
    // area.
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(160);
    layout->addWidget(scroll, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    NCPGrid = new QTableWidget(0, 2, split);
    NCPGrid->setObjectName(QStringLiteral("NCPGrid"));
    NCPGrid->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Sloupec")});
    NCPGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NCPGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The texts must stay as filled in: NCPGridCellClick and SlideSelectSlide read the column
    // index back from the first cell.
    NCPGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NCPGrid->verticalHeader()->hide();
    NCPGrid->horizontalHeader()->setStretchLastSection(true);
    NCPGrid->setColumnWidth(0, 40);
    split->addWidget(NCPGrid);

    // The item names are the keys by which BindInspector, NIClick and NIChange reach the fields,
    // so renaming one means changing it in all of them.
    NI = new TInspector(QStringLiteral("NI"), split);
    NI->AddGroup(QString());
    NI->AddItem(QStringLiteral("NxNadpis"), TInspector::Kind::Text, QString());
    NI->AddItem(QStringLiteral("NxZobrazit"), TInspector::Kind::Check, QStringLiteral("Zobrazit"));
    NI->AddItem(QStringLiteral("NxTextItem1"), TInspector::Kind::Text, QStringLiteral("Text"));
    // The button's position is the stored value: 0 puts the text on the left, 1 above.
    NI->AddItem(QStringLiteral("NXVert"), TInspector::Kind::Buttons, QStringLiteral("Pozice textu"),
                QString(), {QStringLiteral("Vlevo"), QStringLiteral("Nad")});
    // The order must match the alignment codes 0 left, 1 right, 2 centred, as the button index
    // goes to AlignmentOf unchanged.
    NI->AddItem(QStringLiteral("NXAlign"), TInspector::Kind::Buttons, QStringLiteral("Zarovnání"), QString(),
                {QStringLiteral("Vlevo"), QStringLiteral("Vpravo"), QStringLiteral("Na střed")});
    NI->AddItem(QStringLiteral("NXPozice"), TInspector::Kind::Text, QStringLiteral("Pozice"));
    NI->AddChildItem(QStringLiteral("NXPozice"), QStringLiteral("NXVrch"), TInspector::Kind::Spin,
                     QStringLiteral("Vrch"));
    NI->AddChildItem(QStringLiteral("NXPozice"), QStringLiteral("NXVlevo"), TInspector::Kind::Spin,
                     QStringLiteral("Vlevo"));
    NI->AddChildItem(QStringLiteral("NXPozice"), QStringLiteral("NXVyska"), TInspector::Kind::Spin,
                     QStringLiteral("Výška"));
    NI->AddChildItem(QStringLiteral("NXPozice"), QStringLiteral("NXSirka"), TInspector::Kind::Spin,
                     QStringLiteral("Šířka"));
    NI->AddItem(QStringLiteral("NXFont"), TInspector::Kind::Text, QStringLiteral("Font"));
    NI->AddChildItem(QStringLiteral("NXFont"), QStringLiteral("NXFnazev"), TInspector::Kind::FontName,
                     QStringLiteral("Název"));
    NI->AddChildItem(QStringLiteral("NXFont"), QStringLiteral("NXFvelikost"), TInspector::Kind::Spin,
                     QStringLiteral("Velikost"));
    NI->AddChildItem(QStringLiteral("NXFont"), QStringLiteral("NXFstyl"), TInspector::Kind::Toggles,
                     QStringLiteral("Styl"), QString(),
                     {QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U")});
    NI->AddChildItem(QStringLiteral("NXFont"), QStringLiteral("NXFbarva"), TInspector::Kind::Combo,
                     QStringLiteral("Barva"));
    split->addWidget(NI);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 2);
    // These three only display: the heading comes from BindInspector, the position and font
    // summaries from NIClick.
    for (const char* readOnly : {"NxNadpis", "NXPozice", "NXFont"})
        if (auto* e = qobject_cast<QLineEdit*>(NI->Editor(QString::fromLatin1(readOnly))))
            e->setReadOnly(true);
    if (auto* heading = qobject_cast<QLineEdit*>(NI->Editor(QStringLiteral("NxNadpis")))) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
    NI->SetLines(QStringLiteral("NXFbarva"), ColourNames());
    // Qt accepts only point sizes above zero.
    if (auto* size = qobject_cast<QSpinBox*>(NI->Editor(QStringLiteral("NXFvelikost"))))
        size->setRange(1, 200);

    auto* bottom = new QHBoxLayout;
    LVyska = new QLabel(QStringLiteral("Výška řádku"), this);
    SEsize = new QSpinBox(this);
    SEsize->setObjectName(QStringLiteral("SEsize"));
    SEsize->setRange(10, 15000);
    LVyska->setBuddy(SEsize);
    bottom->addWidget(LVyska);
    bottom->addWidget(SEsize);
    bottom->addStretch(1);
    SBstorno = new QPushButton(QStringLiteral("Zpět"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setShortcut(QKeySequence(Qt::Key_Escape));
    SBload = new QPushButton(QStringLiteral("Nahrát přehled"), this);
    SBload->setObjectName(QStringLiteral("SBload"));
    SBsave = new QPushButton(QStringLiteral("Uložit přehled"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    for (QPushButton* b : {SBstorno, SBload, SBsave}) {
        // In a dialog Qt would otherwise let Enter press one of these buttons while the user is
        // finishing a field.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    // The column list: every grid column by its index, with its header caption as it is now.
    if (Grid) {
        const QAbstractItemModel* model = Grid->model();
        // One row per column look, and the grid may keep more looks than its model has columns; a
        // look without a header gets an empty caption.
        NCPGrid->setRowCount(Grid->LookCount());
        for (int i = 0; i < Grid->LookCount(); ++i) {
            NCPGrid->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
            NCPGrid->setItem(
                i, 1,
                new QTableWidgetItem(model ? model->headerData(i, Qt::Horizontal).toString() : QString()));
        }
    }

    // Both signals are needed: a click on the row that is already current raises only cellClicked,
    // and moving by keyboard only currentCellChanged.
    connect(NCPGrid, &QTableWidget::cellClicked, this, [this](int row, int) { NCPGridCellClick(row); });
    connect(NCPGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row >= 0 && row != previous) NCPGridCellClick(row);
    });
    connect(NI, &TInspector::AfterEdit, this, &TFdpedit::NIChange);
    connect(Slide, &SlideDesigner::SelectSlide, this, &TFdpedit::SlideSelectSlide);
    connect(Slide, &SlideDesigner::SlideChange, this, &TFdpedit::SlideChange);
    connect(SEsize, &QSpinBox::valueChanged, this, &TFdpedit::SEsizeChange);
    if (auto* colour = qobject_cast<QComboBox*>(NI->Editor(QStringLiteral("NXFbarva"))))
        connect(colour, &QComboBox::activated, this, &TFdpedit::NXFbarvaCloseUp);
    connect(SBstorno, &QPushButton::clicked, this, &TFdpedit::SBstornoClick);
    connect(SBload, &QPushButton::clicked, this, &TFdpedit::SBloadClick);
    connect(SBsave, &QPushButton::clicked, this, &TFdpedit::SBsaveClick);

    // The designer and the block height are bound at once, so that the editor can be driven before it shows.
    Slide->SetGrid(Grid);
    // setValue raises valueChanged, which is already connected. Without the guard the box would
    // write back its own clamped value: a grid height of 5 would become 10.
    ++binding_;
    SEsize->setValue(Grid ? Grid->SlideSize() : 80);
    --binding_;
}

void TFdpedit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show and takes the grid's state afresh, since it may have changed after the
// constructor ran.
void TFdpedit::FormShow() {
    NCPGrid->setFocus();
    Slide->SetGrid(Grid);
    // A column may have been bound before the window is shown; it is marked again after SetGrid. A
    // negative column_ means that none is bound.
    if (column_ >= 0) Slide->SetSelected(column_);
    ++binding_;
    SEsize->setValue(Grid ? Grid->SlideSize() : 80);
    --binding_;
}

void TFdpedit::NCPGridCellClick(int row) {
    QTableWidgetItem* index = NCPGrid->item(row, 0);
    if (!index || !Grid) return;
    // Moving the current cell raises currentCellChanged, which calls this method again. By then
    // the row is current, so the nested call skips this line and the recursion ends.
    if (NCPGrid->currentRow() != row) NCPGrid->setCurrentCell(row, 0);
    // The column comes from the cell's text and not from the row number.
    BindInspector(index->text().toInt());
}

// Copies the look of one column into the inspector and makes it the column that NIChange writes
// to. A column out of range leaves the present binding alone.
void TFdpedit::BindInspector(int column) {
    if (!Grid || column < 0 || column >= Grid->LookCount()) return;
    column_ = column;
    const DataGrid::ColumnLook& look = Grid->ColumnAt(column);
    const QFont font = Grid->ColumnFont(column);
    // A counter and not a flag, so guarded sections can nest without the inner one lifting the
    // outer guard.
    ++binding_;
    const QAbstractItemModel* model = Grid->model();
    NI->SetValue(QStringLiteral("NxNadpis"), model ? model->headerData(column, Qt::Horizontal) : QVariant());
    NI->SetValue(QStringLiteral("NxZobrazit"), !Grid->isColumnHidden(column));
    NI->SetValue(QStringLiteral("NxTextItem1"), look.slide.caption);
    // Any location other than 0 is shown as "above". The value is also remembered so that NIChange
    // can restore a released button.
    lastVert_ = look.slide.location == 0 ? 0 : 1;
    NI->SetValue(QStringLiteral("NXVert"), lastVert_);
    lastAlign_ = DetailLayouts::AlignmentCode(look.alignment);
    NI->SetValue(QStringLiteral("NXAlign"), lastAlign_);
    NI->SetValue(QStringLiteral("NXVrch"), look.slide.bounds.top());
    NI->SetValue(QStringLiteral("NXVlevo"), look.slide.bounds.left());
    NI->SetValue(QStringLiteral("NXVyska"), look.slide.bounds.height());
    NI->SetValue(QStringLiteral("NXSirka"), look.slide.bounds.width());
    NI->SetValue(QStringLiteral("NXFnazev"), font.family());
    NI->SetValue(QStringLiteral("NXFvelikost"), font.pointSize() > 0 ? font.pointSize() : 8);
    NI->SetValue(QStringLiteral("NXFstyl"),
                 (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0));
    NI->SetValue(QStringLiteral("NXFbarva"), DetailLayouts::ColourToText(look.colour));
    --binding_;
    Slide->SetSelected(column);
    // Called last because it composes its summaries from the fields set above.
    NIClick();
}

// Rebuilds what is derived from other fields: the position text, the font text and its preview. It
// reads the inspector only and writes nothing to the grid.
void TFdpedit::NIClick() {
    // The order is top, left, height, width, as in the fields below it: top 10, left 20, height 15
    // and width 200 give "10, 20, 15, 200".
    NI->SetValue(QStringLiteral("NXPozice"), QStringLiteral("%1, %2, %3, %4")
                                                 .arg(NI->Value(QStringLiteral("NXVrch")).toInt())
                                                 .arg(NI->Value(QStringLiteral("NXVlevo")).toInt())
                                                 .arg(NI->Value(QStringLiteral("NXVyska")).toInt())
                                                 .arg(NI->Value(QStringLiteral("NXSirka")).toInt()));
    // For example "Tahoma,8".
    const QString fontText = NI->Value(QStringLiteral("NXFnazev")).toString() + QLatin1Char(',') +
                             QString::number(NI->Value(QStringLiteral("NXFvelikost")).toInt());
    const int style = NI->Value(QStringLiteral("NXFstyl")).toInt();
    ++binding_;
    NI->SetValue(QStringLiteral("NXFont"), fontText);
    --binding_;
    // The font value is drawn as a preview: in the chosen colour with the chosen styles.
    if (auto* preview = qobject_cast<QLineEdit*>(NI->Editor(QStringLiteral("NXFont")))) {
        // Only styles and colour are previewed; family and size stay those of the field so that it
        // remains readable.
        QFont f = preview->font();
        f.setBold(style & 1);
        f.setItalic(style & 2);
        f.setUnderline(style & 4);
        preview->setFont(f);
        const QColor colour = DetailLayouts::ColourFromText(NI->Value(QStringLiteral("NXFbarva")).toString());
        QPalette p = preview->palette();
        // An invalid colour, from window text or from a text that names none, is shown in the
        // dialog's own text colour.
        p.setColor(QPalette::Text, colour.isValid() ? colour : palette().color(QPalette::Text));
        preview->setPalette(p);
    }
    Slide->update();
}

// Takes the one item just edited and writes it into the look of the bound column. It does nothing
// while code fills the fields or before a column is bound.
void TFdpedit::NIChange(const QString& item) {
    if (binding_ || !Grid || column_ < 0) return;
    DataGrid::ColumnLook& look = Grid->Column(column_);
    QRect& bounds = look.slide.bounds;
    const QVariant value = NI->Value(item);
    if (item == QLatin1String("NxZobrazit")) {
        Grid->setColumnHidden(column_, !value.toBool());
        Slide->Refresh();
    } else if (item == QLatin1String("NxTextItem1")) {
        look.slide.caption = value.toString();
    } else if (item == QLatin1String("NXVert") || item == QLatin1String("NXAlign")) {
        // One button stays down: a click that releases the pressed one puts it down again.
        int& last = item == QLatin1String("NXVert") ? lastVert_ : lastAlign_;
        int chosen = value.toInt();
        // A negative value means no button is down.
        if (chosen < 0) {
            chosen = last;
            ++binding_;
            NI->SetValue(item, chosen);
            --binding_;
        }
        last = chosen;
        if (item == QLatin1String("NXVert"))
            look.slide.location = chosen;
        else
            look.alignment = DetailLayouts::AlignmentOf(chosen);
    } else if (item == QLatin1String("NXVrch")) {
        // moveTop shifts the rectangle and keeps its height. With top 10 and height 15, setTop(30)
        // would leave the bottom at 24 and make the height -5.
        bounds.moveTop(value.toInt());
    } else if (item == QLatin1String("NXVlevo")) {
        bounds.moveLeft(value.toInt());
    } else if (item == QLatin1String("NXVyska")) {
        bounds.setHeight(value.toInt());
    } else if (item == QLatin1String("NXSirka")) {
        bounds.setWidth(value.toInt());
    } else if (item == QLatin1String("NXFnazev") || item == QLatin1String("NXFvelikost") ||
               item == QLatin1String("NXFstyl")) {
        // The font is stored as one value, so a change of name, size or style rebuilds it from all
        // three fields, starting from the font the column uses now.
        QFont font = Grid->ColumnFont(column_);
        font.setFamily(NI->Value(QStringLiteral("NXFnazev")).toString());
        font.setPointSize(std::max(1, NI->Value(QStringLiteral("NXFvelikost")).toInt()));
        const int style = NI->Value(QStringLiteral("NXFstyl")).toInt();
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        // Marks the column as having a font of its own from now on.
        look.hasFont = true;
        look.font = font;
    } else if (item == QLatin1String("NXFbarva")) {
        bool ok = false;
        const QColor colour = DetailLayouts::ColourFromText(value.toString(), &ok);
        // A text that names no colour, such as one only half typed, leaves the column's colour as
        // it was.
        if (ok) look.colour = colour;
    } else {
        // Read-only summaries such as NXPozice end up here, so setting them from NIClick cannot
        // lead back into NIClick.
        return;
    }
    NIClick();
    RepaintGrid();
}

void TFdpedit::NIExit() {
    Slide->Refresh();
}

// Goes through the list row instead of binding directly, so that the list's current row follows
// the designer. A column without a row is ignored.
void TFdpedit::SlideSelectSlide(int column) {
    for (int r = 0; r < NCPGrid->rowCount(); ++r)
        if (NCPGrid->item(r, 0) && NCPGrid->item(r, 0)->text().toInt() == column) {
            NCPGridCellClick(r);
            return;
        }
}

// Reads the column's look back from the grid, so the inspector shows the values the designer has
// set.
void TFdpedit::SlideChange(int column) {
    BindInspector(column);
    RepaintGrid();
}

void TFdpedit::SEsizeChange(int value) {
    if (binding_ || !Grid) return;
    // The grid gets the new height before the designer is refreshed, as the designer works on the
    // same grid.
    Grid->SetSlideSize(value);
    RepaintGrid();
    Slide->Refresh();
}

// Updates only the summaries and the preview; the colour itself reaches the column through
// NIChange.
void TFdpedit::NXFbarvaCloseUp() {
    NIClick();
}

void TFdpedit::SBsaveClick() {
    if (!Grid) return;
    // A reference into the configuration, so assigning to it below changes the remembered name at
    // once.
    QString& remembered = config_.OverviewLayouts[size_t(LayoutKind)];
    TFradek dialog(this);
    dialog.setWindowTitle(QStringLiteral("Uložit pod názvem"));
    dialog.Label->setText(QStringLiteral("Název"));
    // Offers the bare file name even if the remembered text includes a folder.
    dialog.Edit->setText(QFileInfo(remembered).fileName());
    Ui::RunModal(dialog);
    if (!dialog.Accepted) return;
    // The same cleaned name is remembered and used for the path, so a later load by name looks for
    // the file written here.
    const QString name = FileNames::SafeFileName(dialog.Edit->text());
    remembered = name;
    const QString path =
        FileNames::AddTrailingBackslash(DetailLayouts::FolderOf(config_, LayoutKind)) + name + ".pini";
    if (!DetailLayouts::SaveDetailLayout(*Grid, path))
        Ui::Message(this, QStringLiteral("Přehled se nepodařilo uložit do souboru %1.").arg(path),
                    windowTitle());
    RepaintGrid();
}

void TFdpedit::SBloadClick() {
    if (!Grid) return;
    QString& remembered = config_.OverviewLayouts[size_t(LayoutKind)];
    // If the user cancels, the old name comes back and the assignment changes nothing.
    remembered = DetailLayouts::LoadDetailLayout(DatabaseWindow, true, *Grid, remembered,
                                                 DetailLayouts::FolderOf(config_, LayoutKind));
    // The grid already has the loaded height; the box only has to show it.
    ++binding_;
    SEsize->setValue(Grid->SlideSize());
    --binding_;
    Slide->Refresh();
    // Loading replaced the look of the bound column, so the inspector would otherwise keep showing
    // the values from before.
    if (column_ >= 0) BindInspector(column_);
}

// Edits are in the grid as soon as they are made, so closing does not take them back.
void TFdpedit::SBstornoClick() {
    reject();
}

// Needed after edits made directly in a column look, which do not repaint the view by themselves.
void TFdpedit::RepaintGrid() {
    if (Grid) Grid->viewport()->update();
}
