/*
 * Edits one simple code-list table: the grid lists its rows and the panel in Pedit holds the
 * fields of the row being added or changed. The constructor hands the column descriptions to
 * CodeListEditorBase, fills the panel and ends with FinishSetup. PrepareNew blanks the fields for
 * a new row, LoadCurrent fills them from the current row of UQciselnik, and SaveFields gathers
 * them into a CodeListRules::Row. The colour has no text field: it lives in swatch_, which
 * SetSwatchColour changes together with the button that shows it.
 */
#include "media/Addciselnik.h"

#include "db/CodeListRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "platform/ui/SlidingPanel.h"
#include "settings/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A cell 24 px high gives a swatch 20 px high; a cell lower than 4 px gives height 0 instead of a
// negative one.
QRect ColourSwatchDelegate::SwatchRect(const QRect& cell) {
    return QRect(cell.left() + 8, cell.top() + 2, 18, std::max(0, cell.height() - 4));
}

// The style draws the ordinary cell first, so selection and background look as in the other
// columns, and the swatch is painted over it.
void ColourSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    // Fills the option from the index, text included, so the text can be cleared only after this
    // call.
    initStyleOption(&background, index);
    background.text.clear(); // the colour text itself is not shown
    // The option may come without a widget; the application's style then draws the cell.
    QStyle* style = background.widget ? background.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
    bool ok = false;
    QColor colour = ColorText::ToColor(index.data(DataSetModel::ValueRole).toString(), &ok);
    if (!ok) colour = Qt::white; // a colour text that cannot be read shows white
    const QRect r = SwatchRect(option.rect);
    // The view uses the same painter for other cells, so the pen set below must not stay on it.
    painter->save();
    painter->fillRect(r, colour);
    painter->setPen(TFaddciselnik::BlendColour(colour, Qt::black, 0.8));
    // A one-pixel outline reaches one pixel past the rectangle it is given; shrinking it by one
    // keeps the frame on the edge of the filled 18 px.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->restore();
}

// With weight 0.8, red (255, 0, 0) and black give (204, 0, 0), the darker frame used for swatches.
// The weight must lie between 0 and 1 to keep the channels within 0 to 255. Alpha is not carried
// over.
QColor TFaddciselnik::BlendColour(const QColor& a, const QColor& b, double weight) {
    auto mix = [weight](int x, int y) { return int(x * weight + y * (1.0 - weight)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The column descriptions must stand in the order of the Column enum, because the grid calls below
// use its values as column indexes. The colour and abbreviation columns are always created and
// only hidden when unwanted, so the indexes are the same for every table.
TFaddciselnik::TFaddciselnik(QWidget* parent, Connection& conn, const QString& tableName,
                             bool showAbbreviation, bool showColour)
    : CodeListEditorBase(parent, conn, tableName,
                         {{"barva", QStringLiteral("Barva"), 0},
                          {"nazev", QStringLiteral("Název"), 0},
                          {"vlastni_nazev", QStringLiteral("Vl. název"), 0},
                          {"zkratka", QStringLiteral("Zkratka"), 0},
                          {"stav", QStringLiteral("Zobrazit"), 2},
                          {"pozice", QStringLiteral("Pozice"), 1}},
                         ColPozice, 89),
      ShowAbbreviation(showAbbreviation), ShowColour(showColour) {
    setObjectName(QStringLiteral("TFaddciselnik"));
    auto* panel = new QHBoxLayout(Pedit);
    panel->setContentsMargins(4, 2, 4, 2);
    auto* form = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    Enazev = new QLineEdit(Pedit);
    Enazev->setObjectName(QStringLiteral("Enazev"));
    NameError = new FieldErrorHint(Pedit);
    NameError->setObjectName(QStringLiteral("NameError"));
    nameRow->addWidget(Enazev, 1);
    nameRow->addWidget(NameError);
    form->addRow(QStringLiteral("Název"), nameRow);
    Evlastni = new QLineEdit(Pedit);
    Evlastni->setObjectName(QStringLiteral("Evlastni"));
    form->addRow(QStringLiteral("Vlastní název"), Evlastni);
    Ezkratka = new QLineEdit(Pedit);
    Ezkratka->setObjectName(QStringLiteral("Ezkratka"));
    form->addRow(QStringLiteral("Zkratka"), Ezkratka);
    // The caption is a separate widget made by the form layout; hiding the field alone would leave
    // it standing.
    form->labelForField(Ezkratka)->setVisible(ShowAbbreviation);
    Ezkratka->setVisible(ShowAbbreviation);
    panel->addLayout(form, 1);
    auto* side = new QVBoxLayout;
    CBzobrazit = new QCheckBox(QStringLiteral("Zobrazit"), Pedit);
    CBzobrazit->setObjectName(QStringLiteral("CBzobrazit"));
    side->addWidget(CBzobrazit);
    SBbarva = new QToolButton(Pedit);
    SBbarva->setObjectName(QStringLiteral("SBbarva"));
    SBbarva->setToolTip(QStringLiteral("Barevné rozlišení"));
    SBbarva->setFixedSize(40, 20);
    SBbarva->setVisible(ShowColour);
    side->addWidget(SBbarva);
    SBuloz = new QPushButton(QStringLiteral("F2 Uložit"), Pedit);
    SBuloz->setObjectName(QStringLiteral("SBuloz"));
    SBne = new QPushButton(QStringLiteral("Zrušit"), Pedit);
    SBne->setObjectName(QStringLiteral("SBne"));
    side->addWidget(SBuloz);
    side->addWidget(SBne);
    panel->addLayout(side);

    // A view does not take ownership of its delegate, so the grid is made its parent and deletes
    // it.
    DBGciselnik->setItemDelegateForColumn(ColBarva, new ColourSwatchDelegate(DBGciselnik));
    DBGciselnik->setColumnWidth(ColBarva, 35);
    DBGciselnik->setColumnHidden(ColBarva, !ShowColour);
    DBGciselnik->setColumnHidden(ColZkratka, !ShowAbbreviation);
    DBGciselnik->horizontalHeader()->setSectionResizeMode(ColNazev, QHeaderView::Stretch);
    connect(SBbarva, &QToolButton::clicked, this, &TFaddciselnik::SBbarvaClick);
    // Gives the button its first style sheet, so it shows the starting colour before any row is
    // loaded.
    SetSwatchColour(swatch_);
    // Stays last, when the panel's widgets and the column settings are in place.
    FinishSetup();
}

// SaveFields writes swatch_, not what the button shows, so a colour change has to come through
// here to keep the two equal. Red gives a #ff0000 button with a #cc0000 border.
void TFaddciselnik::SetSwatchColour(const QColor& colour) {
    swatch_ = colour;
    SBbarva->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; }")
                               .arg(colour.name(), BlendColour(colour, Qt::black, 0.8).name()));
}

// Clears the abbreviation even when it is hidden, so no text of an earlier row gets into the new
// one.
void TFaddciselnik::PrepareNew() {
    // The swatch keeps its colour.
    Enazev->clear();
    Evlastni->clear();
    Ezkratka->clear();
    CBzobrazit->setChecked(true);
}

// The abbreviation and the colour are read only when the opener asked for them and the table has
// the column. Otherwise their controls stay as they were.
void TFaddciselnik::LoadCurrent() {
    Enazev->setText(UQciselnik->Text(QStringLiteral("nazev")));
    Evlastni->setText(UQciselnik->Text(QStringLiteral("vlastni_nazev")));
    if (ShowAbbreviation && UQciselnik->HasField(QStringLiteral("zkratka")))
        Ezkratka->setText(UQciselnik->Text(QStringLiteral("zkratka")));
    if (ShowColour && UQciselnik->HasField(QStringLiteral("barva"))) {
        bool ok = false;
        const QColor c = ColorText::ToColor(UQciselnik->Text(QStringLiteral("barva")), &ok);
        if (ok) SetSwatchColour(c); // a text that cannot be read leaves the swatch as it was
    }
    CBzobrazit->setChecked(UQciselnik->Int(QStringLiteral("stav")) != 0);
}

// The dialog opens on the present colour, and cancelling keeps it. The choice changes only the
// swatch; the row gets it in SaveFields.
void TFaddciselnik::SBbarvaClick() {
    QColorDialog dialog(swatch_, this);
    if (Ui::RunModal(dialog) == QDialog::Accepted && dialog.currentColor().isValid())
        SetSwatchColour(dialog.currentColor());
}

// Collects the hidden fields too; the two flags given to SaveRow tell it whether the abbreviation
// and the colour count.
bool TFaddciselnik::SaveFields(const QString& id, QString* newId, QString* error) {
    CodeListRules::Row row;
    row.nazev = Enazev->text();
    row.vlastniNazev = Evlastni->text();
    row.zkratka = Ezkratka->text();
    row.barva = ColorText::FromColor(swatch_);
    row.active = CBzobrazit->isChecked();
    // Only columns the table has are written, whatever the opener asked to show.
    const CodeListRules::CodeListInfo* info = CodeListRules::FindCodeList(TableName);
    // FindCodeList may give null, so info is tested before its members are read, and both flags
    // are then false. A list opened with ShowColour on a table without a colour also passes false.
    return CodeListRules::SaveRow(conn_, TableName, id, row, ShowAbbreviation && info && info->abbreviation,
                                  ShowColour && info && info->colour, newId, error);
}
