// The film editor's pages and their controls, made once by the constructor. A control's member name is its
// objectName, which the function keys and the tests look up.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "film/AddfilmInternal.h"
#include "film/FilmFields.h"
#include "pictures/PictureCommands.h"
#include "pictures/PicturePage.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldErrorHint.h"
#include "platform/ui/FlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using AddfilmInternal::Button;
using AddfilmInternal::Named;
using FilmFields::Caption;
using FilmFields::Field;
using FilmFields::Label;

namespace {

// Makes the small "..." button that stands beside a field or list. It carries no action of its
// own: the caller connects clicked, to a code list editor, to ShowPeople or, for the countries, to
// SBzemeClick.
QToolButton* ListButton(QWidget* parent, const char* name) {
    auto* b = Named<QToolButton>(parent, name);
    b->setText(QStringLiteral("..."));
    return b;
}

// Lays widgets side by side and gives the spare width to the first one. Row({Enazev, RFV1}) gives
// Enazev stretch 1 and RFV1 stretch 0, so the edit grows and the hint keeps its own width. The
// layout has no parent when it is returned; the caller must add it to another layout, which takes
// ownership of it and places its widgets.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    bool first = true;
    for (QWidget* w : widgets) {
        row->addWidget(w, first ? 1 : 0);
        first = false;
    }
    return row;
}

// A list of ticked items whose long items wrap onto further lines: a narrow list shows them whole, not cut
// off at its edge.
QListWidget* WrappingList(QWidget* parent, const char* name) {
    auto* list = Named<QListWidget>(parent, name);
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    return list;
}

// Makes a line that shows text set by code and refuses typing. It can still take focus and have
// its text copied, which a disabled edit would not allow. Where the value can be picked, the
// caller puts a "..." button beside it.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* e = Named<QLineEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}

// Sets the range at once because a QSpinBox starts with 0 to 99 and silently clamps values outside
// its range. With 0 to 9999, setting 12000 would leave 9999 in the control, so the range must
// cover the values that are loaded into it.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max) {
    auto* s = Named<QSpinBox>(parent, name);
    s->setRange(min, max);
    return s;
}

// Prices keep their fraction: two decimals, whatever was stored.
QDoubleSpinBox* Money(QWidget* parent, const char* name) {
    auto* s = Named<QDoubleSpinBox>(parent, name);
    s->setDecimals(2);
    // Without this the control would keep the QDoubleSpinBox default, which ends at 99.99, and a
    // larger price would be clamped to it. Negative amounts are accepted too.
    s->setRange(-1e9, 1e9);
    return s;
}

// A code-list combo with its "..." button, which opens the list's editor.
struct CodeListRow {
    // The address of the editor's member, not the combo itself: AddCodeListRows creates the
    // control and stores it through this pointer. Before that call the member must not be used.
    QComboBox** combo;
    QToolButton** button;
    const char* comboName;
    const char* buttonName;
    QString caption;
};

// Creates, for each entry, the combo and its button, stores both in the editor's members, wires
// the button to EditCodeListOf and adds the captioned row to the form. Rows appear in the order
// they are given. The page becomes the parent of the controls, while the editor receives the
// clicks.
void AddCodeListRows(TFaddfilm* editor, QWidget* page, QFormLayout* form,
                     std::initializer_list<CodeListRow> rows) {
    for (const CodeListRow& r : rows) {
        *r.combo = Named<QComboBox>(page, r.comboName);
        *r.button = ListButton(page, r.buttonName);
        // The lambda below keeps this copy of the pointer. It must not capture r, because the list
        // of rows is gone after the call and the click comes much later.
        QComboBox* combo = *r.combo;
        // The editor is the context object of the connection, so Qt drops the connection when the
        // editor is destroyed and the lambda cannot run with a dead pointer to it.
        QObject::connect(*r.button, &QToolButton::clicked, editor,
                         [editor, combo] { editor->EditCodeListOf(combo); });
        form->addRow(r.caption, Row({*r.combo, *r.button}));
    }
}

} // namespace

// Builds the first tab: a form on the left, and on the right the ticked lists with the booklet
// picture below them. PCmain must already exist. This has to run before BuildCastPage, which sets
// a property on Erezie, and before BuildOtherPages, which connects SBnacistzdvd and
// SBnacistzblueray.
void TFaddfilm::BuildFilmPage() {
    TSfilm = Named<QWidget>(PCmain, "TSfilm");
    PCmain->addTab(TSfilm, QStringLiteral("Základní info"));
    auto* page = new QHBoxLayout(TSfilm);
    auto* form = new QFormLayout;
    Enazev = Named<QLineEdit>(TSfilm, "Enazev");
    RFV1 = Named<FieldErrorHint>(TSfilm, "RFV1");
    form->addRow(Label(Field::Name), Row({Enazev, RFV1}));
    Eoriginal_nazev = Named<QLineEdit>(TSfilm, "Eoriginal_nazev");
    form->addRow(Label(Field::OriginalName), Eoriginal_nazev);
    SErok = Spin(TSfilm, "SErok", 0, 9999);
    SEdelka = Spin(TSfilm, "SEdelka", 0, 99999);
    // Year and length share one form row: the form's own label names the year and the label inside
    // the row names the length. Row() is not used here because it would stretch the year alone.
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(SErok);
    yearRow->addWidget(new QLabel(Label(Field::Length), TSfilm));
    yearRow->addWidget(SEdelka);
    form->addRow(Label(Field::Year), yearRow);
    CBtyp = Named<QComboBox>(TSfilm, "CBtyp");
    SpeedButton1 = ListButton(TSfilm, "SpeedButton1");
    form->addRow(Label(Field::Type), Row({CBtyp, SpeedButton1}));
    // Nine digits is the widest whole-digit range that fits a 32-bit int, which ends at
    // 2147483647. Negative numbers are accepted as well.
    SEcislo = Spin(TSfilm, "SEcislo", -999999999, 999999999);
    SEcislotyp = Spin(TSfilm, "SEcislotyp", -999999999, 999999999);
    form->addRow(Label(Field::Number), SEcislo);
    form->addRow(Label(Field::NumberType), SEcislotyp);
    Edatum = Named<QDateEdit>(TSfilm, "Edatum");
    // Single d and M print no leading zero, so 5 March 2024 reads 5.3.2024. The other date fields
    // of the editor use the same format.
    Edatum->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    Edatum->setCalendarPopup(true);
    form->addRow(Label(Field::Date), Edatum);
    Leditovano = Named<QLabel>(TSfilm, "Leditovano");
    // Added without a caption, the label spans both columns of the form. It has no text yet at
    // this point.
    form->addRow(Leditovano);
    Erezie = ReadOnlyEdit(TSfilm, "Erezie");
    SBrezie = ListButton(TSfilm, "SBrezie");
    form->addRow(Label(Field::Director), Row({Erezie, SBrezie}));
    LEzeme = WrappingList(TSfilm, "LEzeme");
    // The cap makes a long list scroll inside 90 pixels instead of taking height from the content
    // text further down the form.
    LEzeme->setMaximumHeight(90);
    SBzeme = ListButton(TSfilm, "SBzeme");
    form->addRow(Label(Field::Countries), Row({LEzeme, SBzeme}));
    REobsah = Named<QTextEdit>(TSfilm, "REobsah");
    // Pasted text loses its fonts, colours and links, so the field holds plain text whatever the
    // clipboard offers.
    REobsah->setAcceptRichText(false);
    // The filter sits on the viewport because a scroll area receives mouse events there. Installed
    // on REobsah itself, it would not see clicks on the text.
    REobsah->viewport()->installEventFilter(this);
    form->addRow(Label(Field::Content), REobsah);
    // The row wraps where the column is too narrow for all four buttons.
    auto* online = new FlowLayout;
    SBkvl = Button(TSfilm, "SBkvl", QStringLiteral("F8 Načíst z KVL"));
    SBakt = Button(TSfilm, "SBakt", QStringLiteral("F6 Aktualizovat z KVL"));
    // Starts disabled, so a click on it does nothing until it is enabled. Its slot is connected
    // below all the same.
    SBakt->setEnabled(false);
    // The film's pages on the service, drawn as links beside the booklet picture.
    Losf = Named<QLabel>(TSfilm, "Losf");
    // The href is a bare token, not an address. The label does not open links by itself; it emits
    // linkActivated, which is connected to LosfClick below. The link for Lokf works the same way
    // with LokfClick.
    Losf->setText(QStringLiteral("<a href=\"2\">Stránky filmu na KVL</a>"));
    Lokf = Named<QLabel>(TSfilm, "Lokf");
    Lokf->setText(QStringLiteral("<a href=\"3\">Komentáře k filmu na KVL</a>"));
    // The labels are made here but join a layout further down, beside the picture. The text format
    // is set outright, so QLabel does not have to detect from the text whether it is rich.
    for (QLabel* link : {Losf, Lokf}) {
        link->setTextFormat(Qt::RichText);
        link->setCursor(Qt::PointingHandCursor);
    }
    // Reading a disc folder stands beside the online search: both fill the film from outside.
    SBnacistzdvd = Button(TSfilm, "SBnacistzdvd", QStringLiteral("F10 Načíst z DVD"));
    SBnacistzblueray = Button(TSfilm, "SBnacistzblueray", QStringLiteral("F11 Načíst z Blu-ray"));
    online->addWidget(SBkvl);
    online->addWidget(SBakt);
    online->addWidget(SBnacistzdvd);
    online->addWidget(SBnacistzblueray);
    form->addRow(online);
    // The form takes stretch 2 and the lists, added at the end, take stretch 1. As far as minimum
    // widths allow, 900 pixels are shared as about 600 for the form and 300 for the lists.
    page->addLayout(form, 2);

    auto* lists = new QVBoxLayout;
    LBzanr = WrappingList(TSfilm, "LBzanr");
    LBzvuky = WrappingList(TSfilm, "LBzvuky");
    LBtit = WrappingList(TSfilm, "LBtit");
    lists->addWidget(new QLabel(Label(Field::Genres), TSfilm));
    lists->addWidget(LBzanr);
    lists->addWidget(new QLabel(Label(Field::Audio), TSfilm));
    lists->addWidget(LBzvuky);
    lists->addWidget(new QLabel(Label(Field::Subtitles), TSfilm));
    lists->addWidget(LBtit);
    Ibooklet = Named<QLabel>(TSfilm, "Ibooklet");
    Ibooklet->setFixedSize(120, 170);
    Ibooklet->setAlignment(Qt::AlignCenter);
    Ibooklet->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so what the mouse does on the picture has to reach the
    // editor through its event filter.
    Ibooklet->installEventFilter(this);
    // The picture stands beside its links and buttons, not above them: stacked, the column needs more
    // height than the editor has at its opening size, and the fixed picture would lie over the links.
    auto* booklet = new QHBoxLayout;
    auto* bookletSide = new QVBoxLayout;
    // The picture has stretch 0 and stays at the top of its row; the column with links and buttons
    // takes the remaining width.
    booklet->addWidget(Ibooklet, 0, Qt::AlignTop);
    booklet->addLayout(bookletSide, 1);
    for (QLabel* link : {Losf, Lokf}) {
        // Wrapping lets the link texts break in the narrow space beside the picture instead of
        // widening the whole right column.
        link->setWordWrap(true);
        bookletSide->addWidget(link);
    }
    {
        auto* bar = new QHBoxLayout;
        // Makes one picture button and stores it in the member passed by reference. The button
        // shows an icon and no text, so the tooltip is what names the action. The lambda holds the
        // local bar and is used within this block only.
        auto button = [this, bar](QToolButton*& b, const char* name, const QString& hint,
                                  QStyle::StandardPixmap icon) {
            b = Named<QToolButton>(TSfilm, name);
            b->setToolTip(hint);
            b->setIcon(style()->standardIcon(icon));
            bar->addWidget(b);
        };
        button(AdvToolBarButton16, "AdvToolBarButton16", QStringLiteral("Vložit z disku"),
               QStyle::SP_DirOpenIcon);
        button(AdvToolBarButton17, "AdvToolBarButton17", QStringLiteral("Vložit ze schránky"),
               QStyle::SP_FileDialogContentsView);
        button(AdvToolBarButton18, "AdvToolBarButton18", QStringLiteral("Vložit z internetu"),
               QStyle::SP_ArrowDown);
        button(AdvToolBarButton19, "AdvToolBarButton19", QStringLiteral("Smazat"), QStyle::SP_TrashIcon);
        // This stretch keeps the four buttons together at the left of their bar. The one added to
        // bookletSide below pushes the links and the bar up to the top, level with the picture's
        // upper edge.
        bar->addStretch();
        bookletSide->addLayout(bar);
        bookletSide->addStretch();
        lists->addLayout(booklet);
        connect(AdvToolBarButton16, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton16Click);
        connect(AdvToolBarButton17, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton17Click);
        connect(AdvToolBarButton18, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton18Click);
        connect(AdvToolBarButton19, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton19Click);
        // Files dropped on the picture arrive as a list of names and go to IbookletDrop, another
        // way in besides the buttons connected above.
        PictureCommands::AcceptFileDrops(Ibooklet, [this](const QStringList& files) { IbookletDrop(files); });
    }
    page->addLayout(lists, 1);

    // 5 is the director's profession number. BuildCastPage stores the same number on Erezie as its
    // "profession" property; the two must stay equal, or the button and the field would stand for
    // different professions.
    connect(SBrezie, &QToolButton::clicked, this, [this] { ShowPeople(5); });
    connect(SBzeme, &QToolButton::clicked, this, &TFaddfilm::SBzemeClick);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { EditCodeListOf(CBtyp); });
    // activated is emitted when the user picks an entry, not when code changes the current index.
    // Filling the combo or loading a film therefore does not run CBtypChange; with
    // currentIndexChanged it would.
    connect(CBtyp, &QComboBox::activated, this, &TFaddfilm::CBtypChange);
    connect(SBkvl, &QPushButton::clicked, this, &TFaddfilm::SBkvlClick);
    connect(SBakt, &QPushButton::clicked, this, &TFaddfilm::SBaktClick);
    connect(Losf, &QLabel::linkActivated, this, &TFaddfilm::LosfClick);
    connect(Lokf, &QLabel::linkActivated, this, &TFaddfilm::LokfClick);
    // Enter in the name starts the online search, as F8 does on this page.
    connect(Enazev, &QLineEdit::returnPressed, this, [this] {
        // Going through the button gives Enter the same effect as a mouse click, and none while
        // the search is disabled.
        if (SBkvl->isEnabled()) SBkvl->click();
    });
    // Events of the director field go to the editor's event filter, as those of the crew fields on
    // the cast page do.
    Erezie->installEventFilter(this);
}

// Builds the cast tab: the grid of actors on top, and below it the main role, the crew, the link
// and the distributor. BuildFilmPage must have run before, because Erezie gets its profession
// number here and would otherwise not exist yet.
void TFaddfilm::BuildCastPage() {
    TSobsazeni = Named<QWidget>(PCmain, "TSobsazeni");
    PCmain->addTab(TSobsazeni, Caption(Field::Cast));
    auto* page = new QVBoxLayout(TSobsazeni);
    SBpridejobsazeni = Button(TSobsazeni, "SBpridejobsazeni", QStringLiteral("F5 Přidat herecké obsazení"));
    page->addWidget(SBpridejobsazeni);
    // The dataset is a child of the editor and is merely created and tied to the database
    // connection here; nothing in this method opens it. The connection stays owned by the database
    // window, since get() hands over a plain pointer.
    UQherci = new DataSet(this);
    UQherci->setObjectName(QStringLiteral("UQherci"));
    UQherci->SetConnection(DbWindow.UniDatabase.get());
    // The order of these columns is also the order of the header sections: the sort handler below
    // uses the clicked section's number as an index into Columns(). Column 1, for example, is
    // prijmeni.
    DSherci = new DataSetModel(UQherci,
                               {{QStringLiteral("jmeno"), QStringLiteral("Jméno"), 0},
                                {QStringLiteral("prijmeni"), QStringLiteral("Příjmení"), 0},
                                {QStringLiteral("role"), QStringLiteral("Role"), 0},
                                {QStringLiteral("hlavni"), QStringLiteral("Hlavní role"), 2}},
                               this);
    DBGherci = Named<QTableView>(TSobsazeni, "DBGherci");
    DBGherci->setModel(DSherci);
    DBGherci->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The header emits sectionClicked for clickable sections only, so the sorting below depends on
    // this setting.
    DBGherci->horizontalHeader()->setSectionsClickable(true);
    connect(DBGherci->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Sorting waits until the database window has finished opening.
        if (!DbWindow.Initialized || column < 0 || column >= int(DSherci->Columns().size())) return;
        // Before the first click the property does not exist, and a missing property reads as
        // false, so the first sort is ascending. The flag belongs to the grid and not to a column:
        // a click on Jméno sorts it ascending, and a following click on Příjmení sorts that one
        // descending.
        const bool ascending = DBGherci->property("descendingNext").toBool() == false;
        // The selection is dropped before the rows change their order, so that it does not end up
        // on a different record.
        DBGherci->clearSelection();
        // Builds the sort text from the column's field name and the direction. Section 1 gives
        // "prijmeni ASC;" on one click and "prijmeni DESC;" on the next.
        UQherci->SetIndexFieldNames(DSherci->Columns()[column].field +
                                    (ascending ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;")));
        // Stores the direction just used in a way that flips the next one: true after an ascending
        // sort makes the next click descending, and false after a descending sort makes it
        // ascending.
        DBGherci->setProperty("descendingNext", ascending);
    });
    // Stretch 1 gives the grid the spare height, while the form below keeps the height its rows
    // need.
    page->addWidget(DBGherci, 1);
    auto* form = new QFormLayout;
    Ehlavni_role = ReadOnlyEdit(TSobsazeni, "Ehlavni_role");
    form->addRow(Label(Field::MainRole), Ehlavni_role);
    // One row of the crew table: where to store the two controls, their object names, the field
    // that supplies the caption and the profession number. A new crew field needs an entry here
    // and its two members, and the loop below does the rest.
    struct Crew {
        QLineEdit** edit;
        QToolButton** button;
        const char* editName;
        const char* buttonName;
        Field field;
        // Goes to ShowPeople when the button is clicked and is stored on the edit as its
        // "profession" property, so both ways lead to the same profession.
        int profession;
    };
    // The numbers are not the positions in this array: Ezvuk has 4, then Eproducent has 7, and 5
    // belongs to the director on the first page. Entries may be reordered to move rows on the
    // page, but each must keep its number.
    const Crew crew[] = {{&Enamet, &SBnamet, "Enamet", "SBnamet", Field::Story, 0},
                         {&Escenar, &SBscenar, "Escenar", "SBscenar", Field::Screenplay, 1},
                         {&Ekamera, &SBkamera, "Ekamera", "SBkamera", Field::Camera, 2},
                         {&Ehudba, &SBhudba, "Ehudba", "SBhudba", Field::Music, 3},
                         {&Ezvuk, &SBzvuk, "Ezvuk", "SBzvuk", Field::Sound, 4},
                         {&Eproducent, &SBproducent, "Eproducent", "SBproducent", Field::Producer, 7}};
    for (const Crew& c : crew) {
        *c.edit = ReadOnlyEdit(TSobsazeni, c.editName);
        *c.button = ListButton(TSobsazeni, c.buttonName);
        (*c.edit)->setProperty("profession", c.profession);
        (*c.edit)->installEventFilter(this);
        // Copied into a local for the lambda: crew is a local array and no longer exists when the
        // button is clicked.
        const int profession = c.profession;
        connect(*c.button, &QToolButton::clicked, this, [this, profession] { ShowPeople(profession); });
        form->addRow(Label(c.field), Row({*c.edit, *c.button}));
    }
    // The director's field stands on the first page but is treated like the crew fields. Without
    // this property a reader converting it to a number would get 0, which is the number of Enamet.
    Erezie->setProperty("profession", 5);
    Eodkaz = Named<QLineEdit>(TSobsazeni, "Eodkaz");
    form->addRow(Label(Field::Link), Eodkaz);
    CBdistributor = Named<QComboBox>(TSobsazeni, "CBdistributor");
    SpeedButton6 = ListButton(TSobsazeni, "SpeedButton6");
    form->addRow(Label(Field::Distributor), Row({CBdistributor, SpeedButton6}));
    page->addLayout(form);
    connect(SBpridejobsazeni, &QPushButton::clicked, this, &TFaddfilm::SBpridejobsazeniClick);
    // As with the film type, activated limits this to choices made by the user; setting the index
    // from code does not call the slot.
    connect(CBdistributor, &QComboBox::activated, this, &TFaddfilm::CBdistributorChange);
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { EditCodeListOf(CBdistributor); });
}

// Builds the detail tab on a grid: the custom fields at the upper left, the fixed fields at the
// upper right, and the note across both columns below. It uses no control of the other pages, so
// its place among the page builders is free apart from the order of the tabs.
void TFaddfilm::BuildDetailPage() {
    TSdetail = Named<QWidget>(PCmain, "TSdetail");
    PCmain->addTab(TSdetail, QStringLiteral("Detail"));
    auto* grid = new QGridLayout(TSdetail);
    auto* custom = new QFormLayout;
    // The three checks are created without a text, and so are the labels of the number and text
    // fields below. Those captions are label objects kept in members, not strings given to the
    // form, so their texts can be set later without rebuilding the rows.
    CheckV1 = Named<QCheckBox>(TSdetail, "CheckV1");
    CheckV2 = Named<QCheckBox>(TSdetail, "CheckV2");
    CheckV3 = Named<QCheckBox>(TSdetail, "CheckV3");
    custom->addRow(CheckV1);
    custom->addRow(CheckV2);
    custom->addRow(CheckV3);
    SEVi = Spin(TSdetail, "SEVi", -999999999, 999999999);
    SEVf = Named<QDoubleSpinBox>(TSdetail, "SEVf");
    SEVf->setDecimals(2);
    // At this size a double still holds two decimals: 1e12 is 1e14 hundredths, well below the
    // roughly 9e15 up to which a double keeps whole numbers exact.
    SEVf->setRange(-1e12, 1e12);
    LSEV1 = Named<QLabel>(TSdetail, "LSEV1");
    LSEV2 = Named<QLabel>(TSdetail, "LSEV2");
    custom->addRow(LSEV1, SEVi);
    custom->addRow(LSEV2, SEVf);
    EV1 = Named<QLineEdit>(TSdetail, "EV1");
    EV2 = Named<QLineEdit>(TSdetail, "EV2");
    EV3 = Named<QLineEdit>(TSdetail, "EV3");
    EV4 = Named<QLineEdit>(TSdetail, "EV4");
    LEV1 = Named<QLabel>(TSdetail, "LEV1");
    LEV2 = Named<QLabel>(TSdetail, "LEV2");
    LEV3 = Named<QLabel>(TSdetail, "LEV3");
    LEV4 = Named<QLabel>(TSdetail, "LEV4");
    custom->addRow(LEV1, EV1);
    custom->addRow(LEV2, EV2);
    custom->addRow(LEV3, EV3);
    custom->addRow(LEV4, EV4);
    grid->addLayout(custom, 0, 0);

    auto* form = new QFormLayout;
    // The range begins at 1, so this control cannot hold 0: setting 0 would leave 1. A freshly
    // built page shows 80.
    SEhodnoceni = Spin(TSdetail, "SEhodnoceni", 1, 100);
    SEhodnoceni->setValue(80);
    form->addRow(Label(Field::Rating), SEhodnoceni);
    auto* stars = new QHBoxLayout;
    static const char* const starNames[5] = {"I11", "I22", "I33", "I44", "I55"};
    for (int i = 0; i < 5; ++i) {
        Stars[i] = Named<QToolButton>(TSdetail, starNames[i]);
        // Qt flips a checkable button before it emits clicked. When SetStars runs, the clicked
        // star has therefore already changed its state.
        Stars[i]->setCheckable(true);
        Stars[i]->setText(QStringLiteral("★"));
        Stars[i]->setAutoRaise(true);
        // Stars are counted from 1 and the array from 0: a click on Stars[0] calls SetStars(1) and
        // one on Stars[4] calls SetStars(5). The value 0 is left for the N/A button below. i is
        // captured by copy because the loop goes on changing it.
        connect(Stars[i], &QToolButton::clicked, this, [this, i] { SetStars(i + 1); });
        stars->addWidget(Stars[i]);
    }
    SBnehodnoceno = Named<QToolButton>(TSdetail, "SBnehodnoceno");
    SBnehodnoceno->setText(QStringLiteral("N/A"));
    connect(SBnehodnoceno, &QToolButton::clicked, this, [this] { SetStars(0); });
    stars->addWidget(SBnehodnoceno);
    stars->addStretch();
    form->addRow(Label(Field::OwnRating), stars);
    SEkvalita = Spin(TSdetail, "SEkvalita", 0, 100);
    SEkvalita->setValue(100);
    form->addRow(Label(Field::Quality), SEkvalita);
    // Fills the four combo members and their buttons through the addresses given here. In each
    // entry the member and the object name must match, because lookups go by the object name.
    AddCodeListRows(this, TSdetail, form,
                    {{&CBformat, &SpeedButton2, "CBformat", "SpeedButton2", Label(Field::PictureFormat)},
                     {&CBnorma, &SpeedButton3, "CBnorma", "SpeedButton3", Label(Field::Norm)},
                     {&CBedice, &SpeedButton4, "CBedice", "SpeedButton4", Label(Field::Edition)},
                     {&CBstatus, &SpeedButton5, "CBstatus", "SpeedButton5", Label(Field::Status)}});
    CheckShlednuto = Named<QCheckBox>(TSdetail, "CheckShlednuto");
    CheckShlednuto->setText(Caption(Field::Seen));
    CheckCernobily = Named<QCheckBox>(TSdetail, "CheckCernobily");
    CheckCernobily->setText(Caption(Field::BlackAndWhite));
    form->addRow(CheckShlednuto);
    form->addRow(CheckCernobily);
    CBpristupnost = Named<QComboBox>(TSdetail, "CBpristupnost");
    // This list is fixed in the code and has no "..." button, unlike the code lists above. The
    // first entry has index 0 and "od 21 let" has index 5; inserting an entry in the middle would
    // shift the indices of those after it.
    CBpristupnost->addItems({QStringLiteral("mládeži přístupný"), QStringLiteral("od 10 let"),
                             QStringLiteral("od 12 let"), QStringLiteral("od 15 let"),
                             QStringLiteral("od 18 let"), QStringLiteral("od 21 let")});
    form->addRow(Label(Field::Age), CBpristupnost);
    Esvinfo = Named<QLineEdit>(TSdetail, "Esvinfo");
    // The edit cuts longer text to 30 characters, whether typed or set by code. The caption below
    // states the same limit, so the two must be changed together.
    Esvinfo->setMaxLength(30);
    form->addRow(Caption(Field::ShortNote) + QStringLiteral(" (max. 30 zn.)"), Esvinfo);
    grid->addLayout(form, 0, 1);
    REvinfo = Named<QTextEdit>(TSdetail, "REvinfo");
    REvinfo->setAcceptRichText(false);
    // Row 1 holds the caption and row 2 the text; the last two arguments make each one row high
    // and two columns wide.
    grid->addWidget(new QLabel(Caption(Field::Note), TSdetail), 1, 0, 1, 2);
    grid->addWidget(REvinfo, 2, 0, 1, 2);
}

// Builds the medium tab with a tab widget of its own: information and lending, covers, and prints.
// It must run before BuildOtherPages, which connects AdvToolBarButton20 and AdvToolBarButton21
// created at the end here.
void TFaddfilm::BuildMediumPage() {
    TSmedium = Named<QWidget>(PCmain, "TSmedium");
    PCmain->addTab(TSmedium, QStringLiteral("Medium"));
    auto* page = new QVBoxLayout(TSmedium);
    // The object name is "PC" although the member is PCM, so a lookup by name has to ask for "PC".
    auto* sub = Named<QTabWidget>(TSmedium, "PC");
    PCM = sub;
    page->addWidget(sub);
    auto* info = Named<QWidget>(sub, "TSinfo");
    sub->addTab(info, QStringLiteral("Informace o médiu a půjčovna"));
    TSMobaly = Named<QWidget>(sub, "TSMobaly");
    sub->addTab(TSMobaly, QStringLiteral("Obaly"));
    TSpotisky = Named<QWidget>(sub, "TSpotisky");
    sub->addTab(TSpotisky, QStringLiteral("Potisky"));
    {
        // The names are assigned by position, not by meaning. Leaving one out or swapping two
        // would give later controls the wrong object names without any error from the compiler.
        PicturePage::Names covers{"IMobal",           "LMpocetobal",  "PMcestaobal",    "PMobal",
                                  "SBMfirstobal",     "SBMpriorobal", "SBMnextobal",    "SBMlastobal",
                                  "SBMnastavdefault", "SBMslideobal", "SBMexportobaly", "SBMexportobalyall"};
        PGMobaly = new PicturePage(TSMobaly, DbWindow, PictureKind::MediumCover, false, covers);
        // The picture page is created directly and not through Named, so its object name has to be
        // set separately.
        PGMobaly->setObjectName(QStringLiteral("PGMobaly"));
        (new QVBoxLayout(TSMobaly))->addWidget(PGMobaly);
        PicturePage::Names prints{"Ipotisk",       "Lpocetpotisk",    "Pcestapotisk",
                                  "Ppotisk",       "SBfirstpotisk",   "SBpriorpotisk",
                                  "SBnextpotisk",  "SBlastpotisk",    "SBnastavdefaultpotisk",
                                  "SBslidepotisk", "SBexportpotisky", "SBexportpotiskyall"};
        PGpotisky = new PicturePage(TSpotisky, DbWindow, PictureKind::MediumPrint, false, prints);
        PGpotisky->setObjectName(QStringLiteral("PGpotisky"));
        (new QVBoxLayout(TSpotisky))->addWidget(PGpotisky);
        // Connected after the three tabs are added. Adding the first tab changes the current index
        // from -1 to 0 and emits currentChanged, which would call PCMChange while the fields of
        // this page do not exist yet.
        connect(sub, &QTabWidget::currentChanged, this, &TFaddfilm::PCMChange);
    }
    auto* infoPage = new QVBoxLayout(info);
    auto* grid = new QHBoxLayout;
    infoPage->addLayout(grid, 1);
    auto* form = new QFormLayout;
    EMnazev = Named<QLineEdit>(info, "EMnazev");
    form->addRow(QStringLiteral("Název média"), EMnazev);
    Datum = Named<QDateEdit>(info, "Datum");
    Datum->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    Datum->setCalendarPopup(true);
    form->addRow(QStringLiteral("Datum založení"), Datum);
    LMeditovano = Named<QLabel>(info, "LMeditovano");
    form->addRow(LMeditovano);
    // The button numbers do not follow the order of the rows: CBMmedium goes with SpeedButton8 and
    // CBMtyp with SpeedButton7. The pairing comes from these entries alone.
    AddCodeListRows(this, info, form,
                    {{&CBMmedium, &SpeedButton8, "CBMmedium", "SpeedButton8", QStringLiteral("Médium:")},
                     {&CBMtyp, &SpeedButton7, "CBMtyp", "SpeedButton7", QStringLiteral("Typ:")},
                     {&CBMlokace, &SpeedButton9, "CBMlokace", "SpeedButton9", QStringLiteral("Umístění:")},
                     {&CBmenu, &SB1, "CBmenu", "SB1", QStringLiteral("Menu:")},
                     {&CBMstav, &SpeedButton10, "CBMstav", "SpeedButton10", QStringLiteral("Stav:")}});
    // Must follow AddCodeListRows, which is what creates CBMtyp and stores it in the member.
    connect(CBMtyp, &QComboBox::activated, this, &TFaddfilm::CBMtypChange);
    SEMcislo = Spin(info, "SEMcislo", -999999999, 999999999);
    SEMcislotyp = Spin(info, "SEMcislotyp", -999999999, 999999999);
    form->addRow(QStringLiteral("Čislo média"), SEMcislo);
    form->addRow(QStringLiteral("Číslo/typ"), SEMcislotyp);
    Eckod = Named<QLineEdit>(info, "Eckod");
    SBbarcode = ListButton(info, "SBbarcode");
    SBbarcode->setEnabled(false); // the barcode dialog belongs to the location barcodes
    form->addRow(QStringLiteral("Čárový kód"), Row({Eckod, SBbarcode}));
    SEksmedii = Spin(info, "SEksmedii", 0, 9999);
    SEvelikostmedia = Spin(info, "SEvelikostmedia", 0, 999999999);
    SEMdelka = Spin(info, "SEMdelka", 0, 999999);
    form->addRow(QStringLiteral("Počet médií:"), SEksmedii);
    form->addRow(QStringLiteral("Velikost:"), SEvelikostmedia);
    SBsectidelku = Button(info, "SBsectidelku", QStringLiteral("Sečíst délky filmů"));
    form->addRow(QStringLiteral("Délka:"), Row({SEMdelka, SBsectidelku}));
    connect(SBsectidelku, &QPushButton::clicked, this, &TFaddfilm::SBsectidelkuClick);
    CheckCopyprotected = Named<QCheckBox>(info, "CheckCopyprotected");
    CheckCopyprotected->setText(QStringLiteral("Chráněno proti kopírování"));
    CheckVyrazeno = Named<QCheckBox>(info, "CheckVyrazeno");
    CheckVyrazeno->setText(QStringLiteral("Vyřazeno"));
    form->addRow(CheckCopyprotected);
    form->addRow(CheckVyrazeno);
    grid->addLayout(form, 1);

    // The two narrower columns put a caption above its field where the column is too narrow for both.
    auto* right = new QFormLayout;
    right->setRowWrapPolicy(QFormLayout::WrapLongRows);
    LEregion = WrappingList(info, "LEregion");
    // One list covers both kinds of disc: the numbered entries are DVD regions and the lettered
    // ones Blu-ray regions. The positions match the numbers for 0 to 6; A, B and C follow at
    // positions 7, 8 and 9. Inserting a line would break that match.
    const QStringList regions = {
        QStringLiteral(" 0. Bez omezení"),
        QStringLiteral(" 1. USA, Kanada"),
        QStringLiteral(" 2. Západní Evropa, Japonsko, Jižní Afrika"),
        QStringLiteral(" 3. Jihovýchodní Asie"),
        QStringLiteral(" 4. Austrálie, Jižní Amerika"),
        QStringLiteral(" 5. Východní Evropa, Rusko, Afrika"),
        QStringLiteral(" 6. Čína"),
        QStringLiteral(
            " A. Severní Amerika, Střední Amerika, Jižní Amerika, Korea, Japonsko a Severovýchodní "
            "Ásie"),
        QStringLiteral(" B. Evropa, Střední Východ, Afrika, Austrálie a Nový Zéland"),
        QStringLiteral(" C. Rusko, Indie, Čína a zbytek svět")};
    for (const QString& r : regions) {
        // Given the list as its parent, the item appends itself to it and is owned by it, so no
        // addItem call is needed.
        auto* item = new QListWidgetItem(r, LEregion);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A box is drawn only for an item that has a check state. Without this line the regions
        // would show as plain text with nothing to tick.
        item->setCheckState(Qt::Unchecked);
    }
    // The list of regions takes the whole column, its caption above it.
    right->addRow(new QLabel(QStringLiteral("Region:"), info));
    right->addRow(LEregion);
    SEdks = Spin(info, "SEdks", 0, 9999);
    right->addRow(QStringLiteral("Ks k půjčení:"), SEdks);
    SEpc = Money(info, "SEpc");
    right->addRow(QStringLiteral("Cena za půjčení:"), SEpc);
    SEnc = Money(info, "SEnc");
    right->addRow(QStringLiteral("Nákupní cena:"), SEnc);
    grid->addLayout(right, 1);

    // Quick lending of the film's medium: the loans are made at once through the database window.
    auto* quick = new QGroupBox(QStringLiteral("Rychlé půjčení"), info);
    // The box is created directly because its constructor takes the title, so the object name is
    // set by hand.
    quick->setObjectName(QStringLiteral("GBpujceni"));
    auto* quickLayout = new QFormLayout(quick);
    quickLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    DBzakaznik = Named<QComboBox>(quick, "DBzakaznik");
    quickLayout->addRow(QStringLiteral("Komu"), DBzakaznik);
    Dod = Named<QDateEdit>(quick, "Dod");
    Ddo = Named<QDateEdit>(quick, "Ddo");
    for (QDateEdit* d : {Dod, Ddo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    }
    quickLayout->addRow(QStringLiteral("Datum zapůjčení"), Dod);
    quickLayout->addRow(QStringLiteral("Do kdy vrátit"), Ddo);
    SBpujcit = Button(quick, "SBpujcit", QStringLiteral("Pujčit"));
    SBvratit = Button(quick, "SBvratit", QStringLiteral("Vrátit"));
    // Both buttons start disabled. SBvratit then follows the loans through the AfterScroll handler
    // at the end of this method, while that handler leaves SBpujcit alone.
    SBpujcit->setEnabled(false);
    SBvratit->setEnabled(false);
    quickLayout->addRow(Row({SBpujcit, SBvratit}));
    UQvypujcky = new DataSet(this);
    UQvypujcky->setObjectName(QStringLiteral("UQvypujcky"));
    UQvypujcky->SetConnection(DbWindow.UniDatabase.get());
    DBvypujcky = Named<QTableView>(quick, "DBvypujcky");
    DBvypujcky->setSelectionBehavior(QAbstractItemView::SelectRows);
    // At most one loan can be selected, unlike the bonus and award grids, which allow several
    // rows. The next line keeps the cells from being edited in place.
    DBvypujcky->setSelectionMode(QAbstractItemView::SingleSelection);
    DBvypujcky->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view is the parent of this model, so the model goes with the view. The dataset belongs
    // to the editor and is shared with the handler below.
    DBvypujcky->setModel(new DataSetModel(UQvypujcky,
                                          {{QStringLiteral("jmeno"), QStringLiteral("Jméno")},
                                           {QStringLiteral("prijmeni"), QStringLiteral("Příjmení")},
                                           {QStringLiteral("datum_pujcky"), QStringLiteral("Půjčeno"), 3},
                                           {QStringLiteral("reserve"), QStringLiteral("Rezervace"), 2}},
                                          DBvypujcky));
    // Comes after setModel, because a view has a selection model only once it has been given its
    // data model.
    FollowCurrentRow(DBvypujcky, UQvypujcky);
    quickLayout->addRow(DBvypujcky);
    grid->addWidget(quick, 1);
    // Reading the disc's folder stands below the columns, where the row has the page's width.
    auto* discs = new FlowLayout;
    AdvToolBarButton21 = Button(info, "AdvToolBarButton21", QStringLiteral("F10 Načíst údaje z DVD"));
    AdvToolBarButton20 = Button(info, "AdvToolBarButton20", QStringLiteral("F10 Načíst údaje z Blu-ray"));
    discs->addWidget(AdvToolBarButton21);
    discs->addWidget(AdvToolBarButton20);
    infoPage->addLayout(discs);
    // Switches the return button and the grid with the presence of loans: a closed or empty
    // dataset disables both, and one row or more enables both. IsOpen is tested first, so a closed
    // dataset is not asked for its record count.
    connect(UQvypujcky, &DataSet::AfterScroll, this, [this] {
        const bool rows = UQvypujcky->IsOpen() && UQvypujcky->RecordCount() > 0;
        SBvratit->setEnabled(rows);
        DBvypujcky->setEnabled(rows);
    });
    connect(SBpujcit, &QPushButton::clicked, this, &TFaddfilm::SBpujcitClick);
    connect(SBvratit, &QPushButton::clicked, this, &TFaddfilm::SBvratitClick);
}

// Builds the remaining tabs: covers, gallery, bonuses with awards, and the video file. It has to
// run after BuildFilmPage and BuildMediumPage, because its last lines connect the disc buttons
// those two created.
void TFaddfilm::BuildOtherPages() {
    TSobaly = Named<QWidget>(PCmain, "TSobaly");
    PCmain->addTab(TSobaly, Caption(Field::Covers));
    TSgalerie = Named<QWidget>(PCmain, "TSgalerie");
    PCmain->addTab(TSgalerie, QStringLiteral("Galerie"));
    // Fills a tab with one picture page and returns it, so that the caller can store it in its
    // member. The tab must not have a layout yet, as this gives it one.
    auto picturePage = [this](QWidget* tab, PictureKind kind, const char* name, const PicturePage::Names& n) {
        auto* l = new QVBoxLayout(tab);
        auto* p = new PicturePage(tab, DbWindow, kind, false, n);
        p->setObjectName(QString::fromLatin1(name));
        l->addWidget(p);
        return p;
    };
    PGobaly =
        picturePage(TSobaly, PictureKind::FilmCover, "PGobaly",
                    {"Iobal", "Lpocetobal", "Pcestaobal", "Pobal", "SBfirstobal", "SBpriorobal", "SBnextobal",
                     "SBlastobal", "SBnastavdefault", "SBslideobal", "SBexportobaly", "SBexportobalyall"});
    // The names follow the same positions as those of the covers. The ninth place, where the
    // covers have SBnastavdefault, gets a null string here and must stay filled, or the three
    // names after it would move up.
    PGgalerie = picturePage(TSgalerie, PictureKind::Gallery, "PGgalerie",
                            {"Igalerie", "Lpocetgalerie", "Pcestagalerie", "Pgalerie", "SBfirstgalerie",
                             "SBpriorgalerie", "SBnextgalerie", "SBlastgalerie", QString(), "SBslidegalerie",
                             "SBexportgalerie", "SBexportgalerieall"});
    // After its slideshow the gallery shows its first picture again.
    PGgalerie->BackToFirstAfterSlideshow = true;

    TSceny = Named<QWidget>(PCmain, "TSceny");
    PCmain->addTab(TSceny, QStringLiteral("Bonusy/Ceny"));
    auto* page = new QVBoxLayout(TSceny);
    auto* awards = new QHBoxLayout;
    CheckOscar = Named<QToolButton>(TSceny, "CheckOscar");
    CheckOscar->setText(QStringLiteral("F8 ") + Caption(Field::Oscar));
    // Checkable, so the button itself shows whether the award is set: it stays pressed after one
    // click and is released by the next.
    CheckOscar->setCheckable(true);
    CheckClev = Named<QToolButton>(TSceny, "CheckClev");
    CheckClev->setText(QStringLiteral("F9 ") + Caption(Field::Lion));
    CheckClev->setCheckable(true);
    awards->addWidget(CheckOscar);
    awards->addWidget(CheckClev);
    awards->addStretch();
    page->addLayout(awards);
    // Creates a dataset, stores it through the address of the member, and returns a grid showing
    // it. The dataset is assigned first because the model is built on it. The editor owns the
    // dataset and the view owns the model; the columns are moved into the model, as they are not
    // needed here again.
    auto grid = [this](const char* name, DataSet** set, std::vector<GridColumn> columns) {
        *set = new DataSet(this);
        (*set)->SetConnection(DbWindow.UniDatabase.get());
        auto* view = Named<QTableView>(TSceny, name);
        view->setModel(new DataSetModel(*set, std::move(columns), view));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        return view;
    };
    SBaddbonus = Button(TSceny, "SBaddbonus", QStringLiteral("F5 Přidej bonus"));
    SBeditujbonus = Button(TSceny, "SBeditujbonus", QStringLiteral("F4 Edituj bonus"));
    SBsmazbonus = Button(TSceny, "SBsmazbonus", QStringLiteral("Smazat bonus"));
    // The empty widget stands first because Row gives its first widget the stretch: it takes the
    // spare width and pushes the three buttons to the right. The award buttons below are placed
    // the same way.
    page->addLayout(Row({new QWidget(TSceny), SBaddbonus, SBeditujbonus, SBsmazbonus}));
    DBGbonus = grid("DBGbonus", &UQbonus,
                    {{QStringLiteral("cislo"), QStringLiteral("Číslo"), 1},
                     {QStringLiteral("nazev"), QStringLiteral("Název"), 0},
                     {QStringLiteral("zanr"), QStringLiteral("Žánr"), 0},
                     {QStringLiteral("delka"), QStringLiteral("Délka"), 1},
                     {QStringLiteral("cz_zvuk"), QStringLiteral("CZ zvuk"), 2},
                     {QStringLiteral("cz_tit"), QStringLiteral("CZ titulky"), 2},
                     {QStringLiteral("shlednuto"), QStringLiteral("Shlédnuto"), 2},
                     {QStringLiteral("info_text"), QStringLiteral("Poznámka"), 0}});
    // This grid and the one for awards both have stretch 1, so they share the spare height
    // equally.
    page->addWidget(DBGbonus, 1);
    SBaddcenu = Button(TSceny, "SBaddcenu", QStringLiteral("F6 Přidej cenu"));
    SBeditujcenu = Button(TSceny, "SBeditujcenu", QStringLiteral("F7 Edituj cenu"));
    SBsmazcenu = Button(TSceny, "SBsmazcenu", QStringLiteral("Smazat cenu"));
    page->addLayout(Row({new QWidget(TSceny), SBaddcenu, SBeditujcenu, SBsmazcenu}));
    DBGceny = grid("DBGceny", &UQceny,
                   {{QStringLiteral("rok"), QStringLiteral("Rok"), 1},
                    {QStringLiteral("soutez"), QStringLiteral("Soutěž"), 0},
                    {QStringLiteral("kategorie"), QStringLiteral("Kategorie"), 0},
                    {QStringLiteral("info_text"), QStringLiteral("Poznámka"), 0}});
    page->addWidget(DBGceny, 1);
    // The same slot answers both signals, so it runs when the dataset moves to another record and
    // also when its view is reset. The awards are wired the same way.
    connect(UQbonus, &DataSet::AfterScroll, this, &TFaddfilm::UQbonusAfterScroll);
    connect(UQbonus, &DataSet::ViewReset, this, &TFaddfilm::UQbonusAfterScroll);
    connect(UQceny, &DataSet::AfterScroll, this, &TFaddfilm::UQcenyAfterScroll);
    connect(UQceny, &DataSet::ViewReset, this, &TFaddfilm::UQcenyAfterScroll);
    for (QTableView* view : {DBGbonus, DBGceny})
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The argument separates the two buttons: false adds a bonus and true edits one. The lambda
    // also discards the checked flag that clicked carries, which would otherwise arrive as this
    // argument.
    connect(SBaddbonus, &QPushButton::clicked, this, [this] { SBaddbonusClick(false); });
    connect(SBeditujbonus, &QPushButton::clicked, this, [this] { SBaddbonusClick(true); });
    connect(DBGbonus, &QTableView::doubleClicked, this, [this] {
        // A double click edits just as the button does, and does nothing while the button is
        // disabled, so whatever disables editing needs to switch the button alone. The grid of
        // awards follows the same rule.
        if (SBeditujbonus->isEnabled()) SBaddbonusClick(true);
    });
    connect(SBsmazbonus, &QPushButton::clicked, this, &TFaddfilm::SBsmazbonusClick);
    connect(SBaddcenu, &QPushButton::clicked, this, [this] { SBaddcenuClick(false); });
    connect(SBeditujcenu, &QPushButton::clicked, this, [this] { SBaddcenuClick(true); });
    connect(DBGceny, &QTableView::doubleClicked, this, [this] {
        if (SBeditujcenu->isEnabled()) SBaddcenuClick(true);
    });
    connect(SBsmazcenu, &QPushButton::clicked, this, &TFaddfilm::SBsmazcenuClick);

    TSavi = Named<QWidget>(PCmain, "TSavi");
    PCmain->addTab(TSavi, QStringLiteral("Avi/DivX"));
    auto* avi = new QFormLayout(TSavi);
    // Ties a member to its object name and the field that supplies its caption. The loop below
    // creates the edits in the order of the table, which is also their order on the page.
    struct Edit {
        QLineEdit** edit;
        const char* name;
        Field field;
    };
    const Edit edits[] = {{&Eformat_videa, "Eformat_videa", Field::VideoFormat},
                          {&Eformat_audia, "Eformat_audia", Field::AudioFormat},
                          {&Evkb, "Evkb", Field::VideoRate},
                          {&Eakb, "Eakb", Field::AudioRate},
                          {&Eframerate, "Eframerate", Field::Framerate},
                          {&Erozliseni, "Erozliseni", Field::Resolution},
                          {&Esoubor, "Esoubor", Field::File},
                          {&Ecesta, "Ecesta", Field::Path}};
    for (const Edit& e : edits) {
        *e.edit = Named<QLineEdit>(TSavi, e.name);
        avi->addRow(Label(e.field), *e.edit);
    }
    SEvelikost = Spin(TSavi, "SEvelikost", 0, 999999999);
    avi->addRow(Label(Field::Size), SEvelikost);
    SBinfofrom = Button(TSavi, "SBinfofrom", QStringLiteral("F8 Načíst informace ze souboru"));
    SBprehrat = Button(TSavi, "SBprehrat", QStringLiteral("F9 Přehrát"));
    avi->addRow(Row({SBinfofrom, SBprehrat}));
    connect(SBinfofrom, &QPushButton::clicked, this, &TFaddfilm::SBinfofromClick);
    connect(SBprehrat, &QPushButton::clicked, this, &TFaddfilm::SBprehratClick);
    // Each kind of disc can be read from two buttons, one on the film page and one on the medium
    // page, and both call the same slot. They are connected here because by now both pages are
    // built.
    connect(SBnacistzdvd, &QPushButton::clicked, this, &TFaddfilm::SBnacistzdvdClick);
    connect(SBnacistzblueray, &QPushButton::clicked, this, &TFaddfilm::SBnacistzbluerayClick);
    connect(AdvToolBarButton21, &QPushButton::clicked, this, &TFaddfilm::SBnacistzdvdClick);
    connect(AdvToolBarButton20, &QPushButton::clicked, this, &TFaddfilm::SBnacistzbluerayClick);
}

// Creates one shortcut per key and sends them all to FunctionKey, which receives the key code. The
// captions give one key several meanings: F8 is the online search on the first page, the Oscar on
// the awards page and reading file information on the video page. F1, F3 and F12 are not taken
// here.
void TFaddfilm::BuildShortcuts() {
    for (int key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
                    Qt::Key_F10, Qt::Key_F11}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The keys work wherever the focus is inside the editor's window, so the user need not
        // leave a text field first.
        shortcut->setContext(Qt::WindowShortcut);
        // key is captured by copy, so each shortcut keeps its own value after the loop has ended.
        connect(shortcut, &QShortcut::activated, this, [this, key] { FunctionKey(key); });
    }
}
