#include "film/Addfilm.h"

#include "film/Addbonus.h"
#include "film/Addceny.h"
#include "film/BonusPrizes.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "film/Addlide.h"
#include "film/FilmPart.h"
#include "film/FilmPeople.h"
#include "film/MediumLoans.h"
#include "online/KvlData.h"
#include "online/Najit.h"
#include "pictures/Nahled.h"
#include "pictures/PictureCommands.h"
#include "pictures/PicturePage.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <set>

using FilmEditorRules::Page;
using ListSql::CodeList;

namespace {

template <typename W> W* Named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = Named<QPushButton>(parent, name);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

QToolButton* ListButton(QWidget* parent, const char* name) {
    auto* b = Named<QToolButton>(parent, name);
    b->setText(QStringLiteral("..."));
    return b;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    bool first = true;
    for (QWidget* w : widgets) {
        row->addWidget(w, first ? 1 : 0);
        first = false;
    }
    return row;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* e = Named<QLineEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max) {
    auto* s = Named<QSpinBox>(parent, name);
    s->setRange(min, max);
    return s;
}

// Prices keep their fraction: two decimals, whatever was stored.
QDoubleSpinBox* Money(QWidget* parent, const char* name) {
    auto* s = Named<QDoubleSpinBox>(parent, name);
    s->setDecimals(2);
    s->setRange(-1e9, 1e9);
    return s;
}

// A code-list combo with its "..." button, which opens the list's editor.
struct CodeListRow {
    QComboBox** combo;
    QToolButton** button;
    const char* comboName;
    const char* buttonName;
    const char* caption;
};

void AddCodeListRows(TFaddfilm* editor, QWidget* page, QFormLayout* form,
                     std::initializer_list<CodeListRow> rows) {
    for (const CodeListRow& r : rows) {
        *r.combo = Named<QComboBox>(page, r.comboName);
        *r.button = ListButton(page, r.buttonName);
        QComboBox* combo = *r.combo;
        QObject::connect(*r.button, &QToolButton::clicked, editor,
                         [editor, combo] { editor->EditCodeListOf(combo); });
        form->addRow(QString::fromUtf8(r.caption), Row({*r.combo, *r.button}));
    }
}

void FillCheckList(QListWidget* list, const QVector<FilmEditorRules::CheckItem>& items, bool audio) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (const auto& item : items) {
        auto* row = new QListWidgetItem(item.text, list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        row->setData(Qt::UserRole, item.id);
        if (audio) row->setData(TFaddfilm::ChannelRole, item.channelId);
    }
    list->setUpdatesEnabled(true);
}

bool Flag(const QVariant& v) {
    return !v.isNull() && v.toString() != QLatin1String("0") && !v.toString().isEmpty();
}

// A code-list combo filled from its list with the row's stored id selected, when the row has the column.
void ApplyCodeList(TFdb& db, const QVariantMap& row, const char* column, CodeList list, QComboBox* combo,
                   QString* id) {
    if (!row.contains(QLatin1String(column))) return;
    const int stored = row.value(QLatin1String(column)).toInt();
    *id = QString::number(db.FillCodeListCombo(db.CodeListQuery(list), combo, stored, true));
}

// "Editováno <date>" for a row that has been edited since it was made; hidden otherwise.
void ShowEdited(QLabel* label, const QVariantMap& row) {
    const QVariant edited = row.value(QStringLiteral("datum_editace"));
    label->setVisible(!edited.isNull());
    if (!edited.isNull())
        label->setText(QStringLiteral("Editováno ") + edited.toDate().toString(QStringLiteral("d.M.yyyy")));
}

} // namespace

TFaddfilm::TFaddfilm(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), DbWindow(db), Config(config) {
    setObjectName(QStringLiteral("TFaddfilm"));
    setWindowTitle(QStringLiteral("Přidej/edituj film"));
    setMinimumSize(800, 600);
    auto* layout = new QVBoxLayout(this);
    PCmain = Named<QTabWidget>(this, "PCmain");
    layout->addWidget(PCmain);
    BuildFilmPage();
    BuildCastPage();
    BuildDetailPage();
    BuildMediumPage();
    BuildOtherPages();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBuloz = Button(this, "SBuloz", QStringLiteral("F2 Uložit film"));
    SBstorno = Button(this, "SBstorno", QStringLiteral("Storno"));
    buttons->addWidget(SBuloz);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBuloz, &QPushButton::clicked, this, &TFaddfilm::SBulozClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFaddfilm::SBstornoClick);
    connect(PCmain, &QTabWidget::currentChanged, this, &TFaddfilm::PCmainChange);
    BuildShortcuts();

    TimerNet = Named<QTimer>(this, "TimerNet");
    TimerNet->setSingleShot(true);
    TimerNet->setInterval(300);
    connect(TimerNet, &QTimer::timeout, this, &TFaddfilm::TimerNetTimer);
    BuildOnlineLinks();
    // The editor opens where and as large as the user left it.
    if (DbWindow.Placements) DbWindow.Placements->RestorePlacement(QStringLiteral("Faddfilm\\"), this);
}

TFaddfilm::~TFaddfilm() = default;

// ---- building the pages ----

void TFaddfilm::BuildFilmPage() {
    TSfilm = Named<QWidget>(PCmain, "TSfilm");
    PCmain->addTab(TSfilm, QStringLiteral("Základní info"));
    auto* page = new QHBoxLayout(TSfilm);
    auto* form = new QFormLayout;
    Enazev = Named<QLineEdit>(TSfilm, "Enazev");
    RFV1 = Named<FieldErrorHint>(TSfilm, "RFV1");
    form->addRow(QStringLiteral("Český název:"), Row({Enazev, RFV1}));
    Eoriginal_nazev = Named<QLineEdit>(TSfilm, "Eoriginal_nazev");
    form->addRow(QStringLiteral("Původní název:"), Eoriginal_nazev);
    SErok = Spin(TSfilm, "SErok", 0, 9999);
    SEdelka = Spin(TSfilm, "SEdelka", 0, 99999);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(SErok);
    yearRow->addWidget(new QLabel(QStringLiteral("Délka:"), TSfilm));
    yearRow->addWidget(SEdelka);
    form->addRow(QStringLiteral("Rok:"), yearRow);
    CBtyp = Named<QComboBox>(TSfilm, "CBtyp");
    SpeedButton1 = ListButton(TSfilm, "SpeedButton1");
    form->addRow(QStringLiteral("Typ:"), Row({CBtyp, SpeedButton1}));
    SEcislo = Spin(TSfilm, "SEcislo", -999999999, 999999999);
    SEcislotyp = Spin(TSfilm, "SEcislotyp", -999999999, 999999999);
    form->addRow(QStringLiteral("Čislo filmu:"), SEcislo);
    form->addRow(QStringLiteral("Číslo/typ:"), SEcislotyp);
    Edatum = Named<QDateEdit>(TSfilm, "Edatum");
    Edatum->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    Edatum->setCalendarPopup(true);
    form->addRow(QStringLiteral("Datum vložení:"), Edatum);
    Leditovano = Named<QLabel>(TSfilm, "Leditovano");
    form->addRow(Leditovano);
    Erezie = ReadOnlyEdit(TSfilm, "Erezie");
    SBrezie = ListButton(TSfilm, "SBrezie");
    form->addRow(QStringLiteral("Režie:"), Row({Erezie, SBrezie}));
    LEzeme = Named<QListWidget>(TSfilm, "LEzeme");
    LEzeme->setMaximumHeight(90);
    SBzeme = ListButton(TSfilm, "SBzeme");
    form->addRow(QStringLiteral("Země:"), Row({LEzeme, SBzeme}));
    REobsah = Named<QTextEdit>(TSfilm, "REobsah");
    REobsah->setAcceptRichText(false);
    REobsah->viewport()->installEventFilter(this);
    form->addRow(QStringLiteral("Obsah:"), REobsah);
    auto* online = new QHBoxLayout;
    SBkvl = Button(TSfilm, "SBkvl", QStringLiteral("F8 Načíst z KVL.cz"));
    SBakt = Button(TSfilm, "SBakt", QStringLiteral("F6 Aktualizovat z KVL.cz"));
    SBakt->setEnabled(false);
    // The film's pages on the service, drawn as links.
    Losf = Named<QLabel>(TSfilm, "Losf");
    Losf->setText(QStringLiteral("<a href=\"2\">Stránky filmu na KVL</a>"));
    Lokf = Named<QLabel>(TSfilm, "Lokf");
    Lokf->setText(QStringLiteral("<a href=\"3\">Komentáře k filmu na KVL</a>"));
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
    online->addWidget(Losf);
    online->addWidget(Lokf);
    online->addStretch();
    form->addRow(online);
    page->addLayout(form, 2);

    auto* lists = new QVBoxLayout;
    LBzanr = Named<QListWidget>(TSfilm, "LBzanr");
    LBzvuky = Named<QListWidget>(TSfilm, "LBzvuky");
    LBtit = Named<QListWidget>(TSfilm, "LBtit");
    lists->addWidget(new QLabel(QStringLiteral("Žánr:"), TSfilm));
    lists->addWidget(LBzanr);
    lists->addWidget(new QLabel(QStringLiteral("Zvuk:"), TSfilm));
    lists->addWidget(LBzvuky);
    lists->addWidget(new QLabel(QStringLiteral("Titulky:"), TSfilm));
    lists->addWidget(LBtit);
    Ibooklet = Named<QLabel>(TSfilm, "Ibooklet");
    Ibooklet->setFixedSize(120, 170);
    Ibooklet->setAlignment(Qt::AlignCenter);
    Ibooklet->setCursor(Qt::PointingHandCursor);
    Ibooklet->installEventFilter(this);
    lists->addWidget(Ibooklet);
    {
        auto* bar = new QHBoxLayout;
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
        bar->addStretch();
        lists->addLayout(bar);
        connect(AdvToolBarButton16, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton16Click);
        connect(AdvToolBarButton17, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton17Click);
        connect(AdvToolBarButton18, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton18Click);
        connect(AdvToolBarButton19, &QToolButton::clicked, this, &TFaddfilm::AdvToolBarButton19Click);
        PictureCommands::AcceptFileDrops(Ibooklet, [this](const QStringList& files) { IbookletDrop(files); });
    }
    page->addLayout(lists, 1);

    connect(SBrezie, &QToolButton::clicked, this, [this] { ShowPeople(5); });
    connect(SBzeme, &QToolButton::clicked, this, &TFaddfilm::SBzemeClick);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { EditCodeListOf(CBtyp); });
    connect(CBtyp, &QComboBox::activated, this, &TFaddfilm::CBtypChange);
    connect(SBkvl, &QPushButton::clicked, this, &TFaddfilm::SBkvlClick);
    connect(SBakt, &QPushButton::clicked, this, &TFaddfilm::SBaktClick);
    connect(Losf, &QLabel::linkActivated, this, &TFaddfilm::LosfClick);
    connect(Lokf, &QLabel::linkActivated, this, &TFaddfilm::LokfClick);
    // Enter in the name starts the online search, as F8 does on this page.
    connect(Enazev, &QLineEdit::returnPressed, this, [this] {
        if (SBkvl->isEnabled()) SBkvl->click();
    });
    Erezie->installEventFilter(this);
}

void TFaddfilm::BuildCastPage() {
    TSobsazeni = Named<QWidget>(PCmain, "TSobsazeni");
    PCmain->addTab(TSobsazeni, QStringLiteral("Obsazení"));
    auto* page = new QVBoxLayout(TSobsazeni);
    SBpridejobsazeni = Button(TSobsazeni, "SBpridejobsazeni", QStringLiteral("F5 Přidat herecké obsazení"));
    page->addWidget(SBpridejobsazeni);
    UQherci = new DataSet(this);
    UQherci->setObjectName(QStringLiteral("UQherci"));
    UQherci->SetConnection(DbWindow.UniDatabase.get());
    DSherci = new DataSetModel(UQherci,
                               {{QStringLiteral("jmeno"), QStringLiteral("Jméno"), 0},
                                {QStringLiteral("prijmeni"), QStringLiteral("Příjmení"), 0},
                                {QStringLiteral("role"), QStringLiteral("Role"), 0},
                                {QStringLiteral("hlavni"), QStringLiteral("Hlavní role"), 2}},
                               this);
    DBGherci = Named<QTableView>(TSobsazeni, "DBGherci");
    DBGherci->setModel(DSherci);
    DBGherci->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGherci->horizontalHeader()->setSectionsClickable(true);
    connect(DBGherci->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Sorting waits until the database window has finished opening.
        if (!DbWindow.Initialized || column < 0 || column >= int(DSherci->Columns().size())) return;
        const bool ascending = DBGherci->property("descendingNext").toBool() == false;
        DBGherci->clearSelection();
        UQherci->SetIndexFieldNames(DSherci->Columns()[column].field +
                                    (ascending ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;")));
        DBGherci->setProperty("descendingNext", ascending);
    });
    page->addWidget(DBGherci, 1);
    auto* form = new QFormLayout;
    Ehlavni_role = ReadOnlyEdit(TSobsazeni, "Ehlavni_role");
    form->addRow(QStringLiteral("Hlavní role:"), Ehlavni_role);
    struct Crew {
        QLineEdit** edit;
        QToolButton** button;
        const char* editName;
        const char* buttonName;
        const char* caption;
        int profession;
    };
    const Crew crew[] = {{&Enamet, &SBnamet, "Enamet", "SBnamet", "Námět:", 0},
                         {&Escenar, &SBscenar, "Escenar", "SBscenar", "Scénář:", 1},
                         {&Ekamera, &SBkamera, "Ekamera", "SBkamera", "Kamera:", 2},
                         {&Ehudba, &SBhudba, "Ehudba", "SBhudba", "Hudba:", 3},
                         {&Ezvuk, &SBzvuk, "Ezvuk", "SBzvuk", "Zvuk:", 4},
                         {&Eproducent, &SBproducent, "Eproducent", "SBproducent", "Producent:", 7}};
    for (const Crew& c : crew) {
        *c.edit = ReadOnlyEdit(TSobsazeni, c.editName);
        *c.button = ListButton(TSobsazeni, c.buttonName);
        (*c.edit)->setProperty("profession", c.profession);
        (*c.edit)->installEventFilter(this);
        const int profession = c.profession;
        connect(*c.button, &QToolButton::clicked, this, [this, profession] { ShowPeople(profession); });
        form->addRow(QString::fromUtf8(c.caption), Row({*c.edit, *c.button}));
    }
    Erezie->setProperty("profession", 5);
    Eodkaz = Named<QLineEdit>(TSobsazeni, "Eodkaz");
    form->addRow(QStringLiteral("Odkaz:"), Eodkaz);
    CBdistributor = Named<QComboBox>(TSobsazeni, "CBdistributor");
    SpeedButton6 = ListButton(TSobsazeni, "SpeedButton6");
    form->addRow(QStringLiteral("Distributor:"), Row({CBdistributor, SpeedButton6}));
    page->addLayout(form);
    connect(SBpridejobsazeni, &QPushButton::clicked, this, &TFaddfilm::SBpridejobsazeniClick);
    connect(CBdistributor, &QComboBox::activated, this, &TFaddfilm::CBdistributorChange);
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { EditCodeListOf(CBdistributor); });
}

void TFaddfilm::BuildDetailPage() {
    TSdetail = Named<QWidget>(PCmain, "TSdetail");
    PCmain->addTab(TSdetail, QStringLiteral("Detail"));
    auto* grid = new QGridLayout(TSdetail);
    auto* custom = new QFormLayout;
    CheckV1 = Named<QCheckBox>(TSdetail, "CheckV1");
    CheckV2 = Named<QCheckBox>(TSdetail, "CheckV2");
    CheckV3 = Named<QCheckBox>(TSdetail, "CheckV3");
    custom->addRow(CheckV1);
    custom->addRow(CheckV2);
    custom->addRow(CheckV3);
    SEVi = Spin(TSdetail, "SEVi", -999999999, 999999999);
    SEVf = Named<QDoubleSpinBox>(TSdetail, "SEVf");
    SEVf->setDecimals(2);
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
    SEhodnoceni = Spin(TSdetail, "SEhodnoceni", 1, 100);
    SEhodnoceni->setValue(80);
    form->addRow(QStringLiteral("Hodnocení:"), SEhodnoceni);
    auto* stars = new QHBoxLayout;
    static const char* const starNames[5] = {"I11", "I22", "I33", "I44", "I55"};
    for (int i = 0; i < 5; ++i) {
        Stars[i] = Named<QToolButton>(TSdetail, starNames[i]);
        Stars[i]->setCheckable(true);
        Stars[i]->setText(QStringLiteral("★"));
        Stars[i]->setAutoRaise(true);
        connect(Stars[i], &QToolButton::clicked, this, [this, i] { SetStars(i + 1); });
        stars->addWidget(Stars[i]);
    }
    SBnehodnoceno = Named<QToolButton>(TSdetail, "SBnehodnoceno");
    SBnehodnoceno->setText(QStringLiteral("N/A"));
    connect(SBnehodnoceno, &QToolButton::clicked, this, [this] { SetStars(0); });
    stars->addWidget(SBnehodnoceno);
    stars->addStretch();
    form->addRow(QStringLiteral("Vlastní hodnocení:"), stars);
    SEkvalita = Spin(TSdetail, "SEkvalita", 0, 100);
    SEkvalita->setValue(100);
    form->addRow(QStringLiteral("Kvalita obrazu:"), SEkvalita);
    AddCodeListRows(this, TSdetail, form,
                    {{&CBformat, &SpeedButton2, "CBformat", "SpeedButton2", "Formát obrazu:"},
                     {&CBnorma, &SpeedButton3, "CBnorma", "SpeedButton3", "Norma:"},
                     {&CBedice, &SpeedButton4, "CBedice", "SpeedButton4", "Edice:"},
                     {&CBstatus, &SpeedButton5, "CBstatus", "SpeedButton5", "Status:"}});
    CheckShlednuto = Named<QCheckBox>(TSdetail, "CheckShlednuto");
    CheckShlednuto->setText(QStringLiteral("Shlédnuto"));
    CheckCernobily = Named<QCheckBox>(TSdetail, "CheckCernobily");
    CheckCernobily->setText(QStringLiteral("Černobílý"));
    form->addRow(CheckShlednuto);
    form->addRow(CheckCernobily);
    CBpristupnost = Named<QComboBox>(TSdetail, "CBpristupnost");
    CBpristupnost->addItems({QStringLiteral("mládeži přístupný"), QStringLiteral("od 10 let"),
                             QStringLiteral("od 12 let"), QStringLiteral("od 15 let"),
                             QStringLiteral("od 18 let"), QStringLiteral("od 21 let")});
    form->addRow(QStringLiteral("Přístupnost:"), CBpristupnost);
    Esvinfo = Named<QLineEdit>(TSdetail, "Esvinfo");
    Esvinfo->setMaxLength(30);
    form->addRow(QStringLiteral("Krátká poznámka (max. 30 zn.)"), Esvinfo);
    grid->addLayout(form, 0, 1);
    REvinfo = Named<QTextEdit>(TSdetail, "REvinfo");
    REvinfo->setAcceptRichText(false);
    grid->addWidget(new QLabel(QStringLiteral("Poznámka"), TSdetail), 1, 0, 1, 2);
    grid->addWidget(REvinfo, 2, 0, 1, 2);
}

void TFaddfilm::BuildMediumPage() {
    TSmedium = Named<QWidget>(PCmain, "TSmedium");
    PCmain->addTab(TSmedium, QStringLiteral("Medium"));
    auto* page = new QVBoxLayout(TSmedium);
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
        PicturePage::Names covers{"IMobal",           "LMpocetobal",  "PMcestaobal",    "PMobal",
                                  "SBMfirstobal",     "SBMpriorobal", "SBMnextobal",    "SBMlastobal",
                                  "SBMnastavdefault", "SBMslideobal", "SBMexportobaly", "SBMexportobalyall"};
        PGMobaly = new PicturePage(TSMobaly, DbWindow, PictureKind::MediumCover, false, covers);
        PGMobaly->setObjectName(QStringLiteral("PGMobaly"));
        (new QVBoxLayout(TSMobaly))->addWidget(PGMobaly);
        PicturePage::Names prints{"Ipotisk",       "Lpocetpotisk",    "Pcestapotisk",
                                  "Ppotisk",       "SBfirstpotisk",   "SBpriorpotisk",
                                  "SBnextpotisk",  "SBlastpotisk",    "SBnastavdefaultpotisk",
                                  "SBslidepotisk", "SBexportpotisky", "SBexportpotiskyall"};
        PGpotisky = new PicturePage(TSpotisky, DbWindow, PictureKind::MediumPrint, false, prints);
        PGpotisky->setObjectName(QStringLiteral("PGpotisky"));
        (new QVBoxLayout(TSpotisky))->addWidget(PGpotisky);
        connect(sub, &QTabWidget::currentChanged, this, &TFaddfilm::PCMChange);
    }
    auto* grid = new QHBoxLayout(info);
    auto* form = new QFormLayout;
    EMnazev = Named<QLineEdit>(info, "EMnazev");
    form->addRow(QStringLiteral("Název média"), EMnazev);
    Datum = Named<QDateEdit>(info, "Datum");
    Datum->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    Datum->setCalendarPopup(true);
    form->addRow(QStringLiteral("Datum založení"), Datum);
    LMeditovano = Named<QLabel>(info, "LMeditovano");
    form->addRow(LMeditovano);
    AddCodeListRows(this, info, form,
                    {{&CBMmedium, &SpeedButton8, "CBMmedium", "SpeedButton8", "Médium:"},
                     {&CBMtyp, &SpeedButton7, "CBMtyp", "SpeedButton7", "Typ:"},
                     {&CBMlokace, &SpeedButton9, "CBMlokace", "SpeedButton9", "Umístění:"},
                     {&CBmenu, &SB1, "CBmenu", "SB1", "Menu:"},
                     {&CBMstav, &SpeedButton10, "CBMstav", "SpeedButton10", "Stav:"}});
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
    AdvToolBarButton21 = Button(info, "AdvToolBarButton21", QStringLiteral("F10 Načíst údaje z DVD"));
    AdvToolBarButton20 = Button(info, "AdvToolBarButton20", QStringLiteral("F10 Načíst údaje z Blu-ray"));
    form->addRow(Row({AdvToolBarButton21, AdvToolBarButton20}));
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

    auto* right = new QFormLayout;
    LEregion = Named<QListWidget>(info, "LEregion");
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
        auto* item = new QListWidgetItem(r, LEregion);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    right->addRow(QStringLiteral("Region:"), LEregion);
    SEdks = Spin(info, "SEdks", 0, 9999);
    right->addRow(QStringLiteral("Ks k půjčení:"), SEdks);
    SEpc = Money(info, "SEpc");
    right->addRow(QStringLiteral("Cena za půjčení:"), SEpc);
    SEnc = Money(info, "SEnc");
    right->addRow(QStringLiteral("Nákupní cena:"), SEnc);
    grid->addLayout(right, 1);

    // Quick lending of the film's medium: the loans are made at once through the database window.
    auto* quick = new QGroupBox(QStringLiteral("Rychlé půjčení"), info);
    quick->setObjectName(QStringLiteral("GBpujceni"));
    auto* quickLayout = new QFormLayout(quick);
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
    SBpujcit->setEnabled(false);
    SBvratit->setEnabled(false);
    quickLayout->addRow(Row({SBpujcit, SBvratit}));
    UQvypujcky = new DataSet(this);
    UQvypujcky->setObjectName(QStringLiteral("UQvypujcky"));
    UQvypujcky->SetConnection(DbWindow.UniDatabase.get());
    DBvypujcky = Named<QTableView>(quick, "DBvypujcky");
    DBvypujcky->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBvypujcky->setSelectionMode(QAbstractItemView::SingleSelection);
    DBvypujcky->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBvypujcky->setModel(new DataSetModel(UQvypujcky,
                                          {{QStringLiteral("jmeno"), QStringLiteral("Jméno")},
                                           {QStringLiteral("prijmeni"), QStringLiteral("Příjmení")},
                                           {QStringLiteral("datum_pujcky"), QStringLiteral("Půjčeno"), 3},
                                           {QStringLiteral("reserve"), QStringLiteral("Rezervace"), 2}},
                                          DBvypujcky));
    FollowCurrentRow(DBvypujcky, UQvypujcky);
    quickLayout->addRow(DBvypujcky);
    grid->addWidget(quick, 1);
    connect(UQvypujcky, &DataSet::AfterScroll, this, [this] {
        const bool rows = UQvypujcky->IsOpen() && UQvypujcky->RecordCount() > 0;
        SBvratit->setEnabled(rows);
        DBvypujcky->setEnabled(rows);
    });
    connect(SBpujcit, &QPushButton::clicked, this, &TFaddfilm::SBpujcitClick);
    connect(SBvratit, &QPushButton::clicked, this, &TFaddfilm::SBvratitClick);
}

void TFaddfilm::BuildOtherPages() {
    TSobaly = Named<QWidget>(PCmain, "TSobaly");
    PCmain->addTab(TSobaly, QStringLiteral("Obaly"));
    TSgalerie = Named<QWidget>(PCmain, "TSgalerie");
    PCmain->addTab(TSgalerie, QStringLiteral("Galerie"));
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
    CheckOscar->setText(QStringLiteral("F8 Oscar"));
    CheckOscar->setCheckable(true);
    CheckClev = Named<QToolButton>(TSceny, "CheckClev");
    CheckClev->setText(QStringLiteral("F9 Český lev"));
    CheckClev->setCheckable(true);
    awards->addWidget(CheckOscar);
    awards->addWidget(CheckClev);
    awards->addStretch();
    page->addLayout(awards);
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
    connect(UQbonus, &DataSet::AfterScroll, this, &TFaddfilm::UQbonusAfterScroll);
    connect(UQbonus, &DataSet::ViewReset, this, &TFaddfilm::UQbonusAfterScroll);
    connect(UQceny, &DataSet::AfterScroll, this, &TFaddfilm::UQcenyAfterScroll);
    connect(UQceny, &DataSet::ViewReset, this, &TFaddfilm::UQcenyAfterScroll);
    for (QTableView* view : {DBGbonus, DBGceny})
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(SBaddbonus, &QPushButton::clicked, this, [this] { SBaddbonusClick(false); });
    connect(SBeditujbonus, &QPushButton::clicked, this, [this] { SBaddbonusClick(true); });
    connect(DBGbonus, &QTableView::doubleClicked, this, [this] {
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
    struct Edit {
        QLineEdit** edit;
        const char* name;
        const char* caption;
    };
    const Edit edits[] = {{&Eformat_videa, "Eformat_videa", "Formát videa:"},
                          {&Eformat_audia, "Eformat_audia", "Formát audia:"},
                          {&Evkb, "Evkb", "Video kb/s:"},
                          {&Eakb, "Eakb", "Audio kb/s:"},
                          {&Eframerate, "Eframerate", "Framerate:"},
                          {&Erozliseni, "Erozliseni", "Rozlišení:"},
                          {&Esoubor, "Esoubor", "Soubor:"},
                          {&Ecesta, "Ecesta", "Cesta:"}};
    for (const Edit& e : edits) {
        *e.edit = Named<QLineEdit>(TSavi, e.name);
        avi->addRow(QString::fromUtf8(e.caption), *e.edit);
    }
    SEvelikost = Spin(TSavi, "SEvelikost", 0, 999999999);
    avi->addRow(QStringLiteral("Velikost:"), SEvelikost);
    SBinfofrom = Button(TSavi, "SBinfofrom", QStringLiteral("F8 Načíst informace ze souboru"));
    SBprehrat = Button(TSavi, "SBprehrat", QStringLiteral("F9 Přehrát"));
    avi->addRow(Row({SBinfofrom, SBprehrat}));
    connect(SBinfofrom, &QPushButton::clicked, this, &TFaddfilm::SBinfofromClick);
    connect(SBprehrat, &QPushButton::clicked, this, &TFaddfilm::SBprehratClick);
    connect(SBnacistzdvd, &QPushButton::clicked, this, &TFaddfilm::SBnacistzdvdClick);
    connect(SBnacistzblueray, &QPushButton::clicked, this, &TFaddfilm::SBnacistzbluerayClick);
    connect(AdvToolBarButton21, &QPushButton::clicked, this, &TFaddfilm::SBnacistzdvdClick);
    connect(AdvToolBarButton20, &QPushButton::clicked, this, &TFaddfilm::SBnacistzbluerayClick);
}

void TFaddfilm::BuildShortcuts() {
    for (int key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
                    Qt::Key_F10, Qt::Key_F11}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { FunctionKey(key); });
    }
}

// ---- filling ----

void TFaddfilm::FillCheckLists(bool audioInListOrder) {
    using namespace FilmEditorRules;
    if (DataSet* genres = DbWindow.CodeListQuery(CodeList::Zanr))
        FillCheckList(LBzanr, GenreItems(*genres), false);
    if (DbWindow.UQc_zvuk)
        FillCheckList(LBzvuky, AudioItems(*DbWindow.UQc_zvuk, Config.AudioAsAbbrev, !audioInListOrder), true);
    if (DataSet* countries = DbWindow.CodeListQuery(CodeList::Zeme)) {
        FillCheckList(LBtit, SubtitleItems(*countries, Config.SubtitlesAsAbbrev), false);
        FillCheckList(LEzeme, CountryItems(*countries, Config.CountryDisplay), false);
    }
}

void TFaddfilm::RefillGenreAndCountryLists() {
    using namespace FilmEditorRules;
    if (DataSet* genres = DbWindow.CodeListQuery(CodeList::Zanr)) {
        genres->Refresh();
        FillCheckList(LBzanr, GenreItems(*genres), false);
    }
    if (DataSet* countries = DbWindow.CodeListQuery(CodeList::Zeme)) {
        countries->Refresh();
        FillCheckList(LEzeme, CountryItems(*countries, Config.CountryDisplay), false);
    }
}

QString TFaddfilm::ComboId(const QComboBox* combo) {
    const QVariant id = combo->currentData();
    return id.isValid() ? QString::number(id.toInt()) : QStringLiteral("0");
}

void TFaddfilm::ApplyFilmValues(const QVariantMap& film) {
    auto has = [&](const char* column) { return film.contains(QLatin1String(column)); };
    auto text = [&](const char* column) { return film.value(QLatin1String(column)).toString(); };
    auto number = [&](const char* column) { return film.value(QLatin1String(column)).toInt(); };
    if (has("kvl_id")) KvlId = film.value(QStringLiteral("kvl_id")).isNull() ? -1 : number("kvl_id");
    if (has("datum")) Edatum->setDate(film.value(QStringLiteral("datum")).toDate());
    ShowEdited(Leditovano, film);
    ApplyCodeList(DbWindow, film, "typ_id", CodeList::Typ, CBtyp, &FilmTypeId);
    ApplyCodeList(DbWindow, film, "format_id", CodeList::Format, CBformat, &FormatId);
    ApplyCodeList(DbWindow, film, "norma_id", CodeList::Norma, CBnorma, &NormId);
    ApplyCodeList(DbWindow, film, "edice_id", CodeList::Edice, CBedice, &EditionId);
    ApplyCodeList(DbWindow, film, "status_id", CodeList::Status, CBstatus, &StatusId);
    ApplyCodeList(DbWindow, film, "distributor_id", CodeList::Distributor, CBdistributor, &DistributorId);
    const std::pair<const char*, QCheckBox*> checks[] = {{"shlednuto", CheckShlednuto},
                                                         {"cernobily", CheckCernobily},
                                                         {"v_check1", CheckV1},
                                                         {"v_check2", CheckV2},
                                                         {"v_check3", CheckV3}};
    for (auto [column, box] : checks)
        if (has(column)) box->setChecked(Flag(film.value(QLatin1String(column))));
    const std::pair<const char*, QSpinBox*> spins[] = {
        {"cislo", SEcislo},         {"vlicislo", SEcislotyp}, {"rok", SErok},           {"delka", SEdelka},
        {"hodnoceni", SEhodnoceni}, {"kvalita", SEkvalita},   {"velikost", SEvelikost}, {"v_cislo1", SEVi}};
    for (auto [column, spin] : spins)
        if (has(column)) spin->setValue(number(column));
    if (has("v_cislo2")) SEVf->setValue(film.value(QStringLiteral("v_cislo2")).toDouble());
    const std::pair<const char*, QLineEdit*> edits[] = {{"nazev", Enazev},
                                                        {"original_nazev", Eoriginal_nazev},
                                                        {"svinfo", Esvinfo},
                                                        {"url", Eodkaz},
                                                        {"fvidea", Eformat_videa},
                                                        {"faudia", Eformat_audia},
                                                        {"vkb", Evkb},
                                                        {"akb", Eakb},
                                                        {"framerate", Eframerate},
                                                        {"rozliseni", Erozliseni},
                                                        {"file", Esoubor},
                                                        {"file_path", Ecesta},
                                                        {"namet", Enamet},
                                                        {"scenar", Escenar},
                                                        {"kamera", Ekamera},
                                                        {"hudba", Ehudba},
                                                        {"zvuk", Ezvuk},
                                                        {"rezie", Erezie},
                                                        {"producent", Eproducent},
                                                        {"v_text1", EV1},
                                                        {"v_text2", EV2},
                                                        {"v_text3", EV3},
                                                        {"v_text4", EV4}};
    for (auto [column, edit] : edits)
        if (has(column)) edit->setText(text(column));
    if (has("info")) {
        REobsah->clear();
        REobsah->setPlainText(text("info"));
    }
    if (has("vinfo")) {
        REvinfo->clear();
        REvinfo->setPlainText(text("vinfo"));
    }
    if (has("vhodnoceni")) {
        StoredRating = number("vhodnoceni");
        SetStars(FilmEditorRules::RatingToStars(StoredRating));
        OpenedStars = CurrentStars();
    }
    CheckOscar->setChecked(has("oscar") && number("oscar") == 1);
    CheckClev->setChecked(has("clev") && number("clev") == 1);
    if (has("pristupnost")) {
        StoredAge = number("pristupnost");
        CBpristupnost->setCurrentIndex(FilmEditorRules::AgeToIndex(StoredAge));
    }
    OpenedAgeIndex = CBpristupnost->currentIndex();
}

void TFaddfilm::ApplyMediumValues(const QVariantMap& medium) {
    auto has = [&](const char* column) { return medium.contains(QLatin1String(column)); };
    auto number = [&](const char* column) { return medium.value(QLatin1String(column)).toInt(); };
    ApplyCodeList(DbWindow, medium, "typ_id", CodeList::Typ, CBMtyp, &MediumTypeId);
    ApplyCodeList(DbWindow, medium, "menu_id", CodeList::Menu, CBmenu, &MenuId);
    ApplyCodeList(DbWindow, medium, "medium_id", CodeList::Medium, CBMmedium, &MediumKindId);
    ApplyCodeList(DbWindow, medium, "lokace_id", CodeList::Lokace, CBMlokace, &LocationId);
    ApplyCodeList(DbWindow, medium, "stav_id", CodeList::Stav, CBMstav, &MediumStateId);
    if (has("nazev")) EMnazev->setText(medium.value(QStringLiteral("nazev")).toString());
    if (has("datum")) Datum->setDate(medium.value(QStringLiteral("datum")).toDate());
    ShowEdited(LMeditovano, medium);
    if (has("carovy_kod")) Eckod->setText(medium.value(QStringLiteral("carovy_kod")).toString());
    if (has("copyprotected"))
        CheckCopyprotected->setChecked(Flag(medium.value(QStringLiteral("copyprotected"))));
    if (has("vyrazeno")) CheckVyrazeno->setChecked(Flag(medium.value(QStringLiteral("vyrazeno"))));
    const std::pair<const char*, QSpinBox*> spins[] = {
        {"cislo", SEMcislo},    {"vlicislo", SEMcislotyp}, {"velikost", SEvelikostmedia},
        {"ksmedii", SEksmedii}, {"delka", SEMdelka},       {"dks", SEdks}};
    for (auto [column, spin] : spins)
        if (has(column)) spin->setValue(number(column));
    if (has("ks")) MediumPiecesIn = number("ks");
    if (has("dks")) MediumPiecesForLoan = number("dks");
    if (has("nakupni_cena")) SEnc->setValue(medium.value(QStringLiteral("nakupni_cena")).toDouble());
    if (has("pujcovne")) SEpc->setValue(medium.value(QStringLiteral("pujcovne")).toDouble());
    if (has("region1")) {
        std::array<bool, 9> flags{};
        for (int i = 0; i < 9; ++i)
            flags[i] = Flag(medium.value(QLatin1String(FilmEditorRules::RegionColumns[i])));
        ApplyRegions(FilmEditorRules::RegionItemsFromFlags(flags));
    }
}

void TFaddfilm::ApplyRegions(const std::array<bool, 10>& items) {
    for (int i = 0; i < 10 && i < LEregion->count(); ++i)
        LEregion->item(i)->setCheckState(items[i] ? Qt::Checked : Qt::Unchecked);
}

int TFaddfilm::CurrentStars() const {
    int n = 0;
    for (QToolButton* star : Stars)
        if (star->isChecked()) ++n;
    return n;
}

int TFaddfilm::AgeToStore() const {
    return FilmEditorRules::AgeToStore(StoredAge, OpenedAgeIndex, CBpristupnost->currentIndex());
}

int TFaddfilm::RatingToStore() const {
    return FilmEditorRules::RatingToStore(StoredRating, OpenedStars, CurrentStars());
}

void TFaddfilm::SetStars(int stars) {
    for (int i = 0; i < 5; ++i)
        Stars[i]->setChecked(i < stars);
}

// ---- showing and loading ----

void TFaddfilm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFaddfilm::FormShow() {
    if (shown_) return;
    shown_ = true;
    // All three snapshots are taken now, before any handler can change a link.
    LoadCrew(true);
    LoadCountries(true);
    {
        QVector<FilmEditorRules::CastRow> cast;
        QString error;
        if (FilmEditorRules::LoadCastRows(*DbWindow.UniDatabase, FilmId, &cast, &error)) {
            Snapshot.cast = cast;
            castSnapshotTaken_ = true;
            const auto texts = FilmEditorRules::JoinCast(cast);
            CastText = texts.all;
            Ehlavni_role->setText(texts.main);
        }
    }
    LoadGenreAndLanguageChecks(true, true);
    // The genre links are put back too when the editor closes without a save.
    FilmEditorRules::LoadIds(*DbWindow.UniDatabase, FilmEditorRules::GenresSql(FilmId), &Snapshot.genres,
                             nullptr);
    Dod->setDate(Clock::Today());
    Ddo->setDate(Clock::Today().addDays(1));
    DBzakaznik->clear();
    if (DataSet* contacts = DbWindow.UQzakaznik; contacts && contacts->IsOpen()) {
        const int name = contacts->FieldIndex(QStringLiteral("jmenoprijmeni"));
        const int idField = contacts->FieldIndex(QStringLiteral("id"));
        for (int row = 0; name >= 0 && idField >= 0 && row < contacts->RecordCount(); ++row)
            DBzakaznik->addItem(contacts->RowText(row, name), contacts->RowValue(row, idField));
    }
    CastPending = true;
    BonusPending = true;
    HasBooklet = false;
    BookletChanged = false;

    bool ok = false;
    BookletBytes =
        DbWindow.UniDatabase->ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                                          QStringLiteral("film_id='") + FilmId + QLatin1Char('\''), &ok);
    Ibooklet->clear();
    BookletPicture = QPixmap();
    if (ok && !BookletBytes.isEmpty()) {
        QImage image;
        if (image.loadFromData(BookletBytes, "JPEG") || image.loadFromData(BookletBytes)) {
            BookletPicture = QPixmap::fromImage(image);
            FitImageStretch(Ibooklet);
            HasBooklet = true;
        }
    }

    if (KvlId > 0) SBakt->setEnabled(true);
    UpdateFavouriteLinkMenu();

    const QWidget* pages[8] = {TSfilm, TSobsazeni, TSdetail, TSobaly, TSgalerie, TSceny, TSavi, TSmedium};
    for (int n = 0; n < 8; ++n) {
        bool visible = Config.ShowFilmPages[n];
        if (n == Page::PageMedium && FromMediumEditor) visible = false;
        PCmain->setTabVisible(PCmain->indexOf(const_cast<QWidget*>(pages[n])), visible);
    }
    if (StartPage >= 1 && StartPage <= 7) {
        const int index = PCmain->indexOf(const_cast<QWidget*>(pages[StartPage]));
        if (PCmain->isTabVisible(index)) PCmain->setCurrentIndex(index);
    }
    if (PCmain->currentWidget() == TSfilm) Enazev->setFocus();

    const auto& names = Config.UserFieldNames;
    CheckV1->setText(names[0]);
    CheckV2->setText(names[1]);
    CheckV3->setText(names[2]);
    LSEV1->setText(names[3]);
    LSEV2->setText(names[4]);
    LEV1->setText(names[5]);
    LEV2->setText(names[6]);
    LEV3->setText(names[7]);
    LEV4->setText(names[8]);
    UQbonusAfterScroll();
    UQcenyAfterScroll();
}

void TFaddfilm::LoadCrew(bool takeSnapshot) {
    QVector<FilmEditorRules::CrewRow> rows;
    QString error;
    if (!FilmEditorRules::LoadCrewRows(*DbWindow.UniDatabase, FilmId, &rows, &error)) {
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
        return;
    }
    const auto texts = FilmEditorRules::CrewTexts(rows);
    QLineEdit* const fields[8] = {Enamet, Escenar, Ekamera, Ehudba, Ezvuk, Erezie, nullptr, Eproducent};
    for (int p = 0; p < 8; ++p)
        if (fields[p]) fields[p]->setText(texts[p]);
    if (takeSnapshot)
        Snapshot.crew = rows;
    else
        CrewChanged = true;
}

void TFaddfilm::LoadCast(bool takeSnapshot) {
    UQherci->Close();
    UQherci->SetSql(FilmEditorRules::CastSql(FilmId));
    if (!UQherci->Open()) {
        Ui::Message(this, UQherci->LastError(), windowTitle(), Ui::Icon::Critical);
        return;
    }
    QVector<FilmEditorRules::CastRow> rows;
    for (int row = 0; row < UQherci->RecordCount(); ++row) {
        UQherci->MoveTo(row);
        rows.append({UQherci->Text(QStringLiteral("lide_id")), UQherci->Text(QStringLiteral("role")),
                     UQherci->Text(QStringLiteral("hlavni")), UQherci->Value(QStringLiteral("pozice")),
                     UQherci->Text(QStringLiteral("jmeno")), UQherci->Text(QStringLiteral("prijmeni"))});
    }
    UQherci->First();
    const auto texts = FilmEditorRules::JoinCast(rows);
    Ehlavni_role->setText(texts.main);
    CastText = texts.all;
    // The snapshot of the cast was taken when the editor was shown; a first load only fills the grid.
    if (takeSnapshot) {
        if (!castSnapshotTaken_) {
            Snapshot.cast = rows;
            castSnapshotTaken_ = true;
        }
    } else {
        CastChanged = true;
    }
}

void TFaddfilm::TickList(QListWidget* list, const QStringList& ids) {
    const std::set<int> wanted = [&] {
        std::set<int> s;
        for (const QString& id : ids)
            s.insert(id.toInt());
        return s;
    }();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setCheckState(wanted.count(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFaddfilm::TickAudio(const QVector<AudioItem>& items) {
    for (int i = 0; i < LBzvuky->count(); ++i) {
        QListWidgetItem* item = LBzvuky->item(i);
        const int language = item->data(Qt::UserRole).toInt();
        const int channel = item->data(ChannelRole).toInt();
        const bool ticked = std::any_of(items.begin(), items.end(), [&](const AudioItem& a) {
            return a.LanguageId == language && a.ChannelId == channel;
        });
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TFaddfilm::LoadCountries(bool takeSnapshot) {
    QStringList ids;
    QString error;
    if (!FilmEditorRules::LoadIds(*DbWindow.UniDatabase, FilmEditorRules::CountriesSql(FilmId), &ids,
                                  &error)) {
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
        return;
    }
    TickList(LEzeme, ids);
    if (takeSnapshot) {
        Snapshot.countries = ids;
    } else {
        CountriesChanged = true;
    }
}

void TFaddfilm::LoadGenreAndLanguageChecks(bool genres, bool languages) {
    Connection& conn = *DbWindow.UniDatabase;
    if (genres) {
        QStringList ids;
        FilmEditorRules::LoadIds(conn, FilmEditorRules::GenresSql(FilmId), &ids, nullptr);
        TickList(LBzanr, ids);
    }
    if (languages) {
        QVector<AudioItem> audio;
        FilmEditorRules::LoadAudioPairs(conn, FilmId, &audio, nullptr);
        TickAudio(audio);
        QStringList ids;
        FilmEditorRules::LoadIds(conn, FilmEditorRules::SubtitlesSql(FilmId), &ids, nullptr);
        TickList(LBtit, ids);
    }
}

bool TFaddfilm::LoadBonusList() {
    UQbonus->Close();
    UQbonus->SetSql(FilmEditorRules::BonusSql(FilmId));
    UQbonus->SetRefreshSql(FilmEditorRules::BonusSql(FilmId) + QStringLiteral(" and bonus.id=:id "));
    const bool ok = UQbonus->Open();
    UQbonusAfterScroll();
    return ok;
}

bool TFaddfilm::LoadPrizeList() {
    UQceny->Close();
    UQceny->SetSql(FilmEditorRules::PrizeSql(FilmId));
    UQceny->SetRefreshSql(FilmEditorRules::PrizeSql(FilmId) + QStringLiteral(" and ceny.id=:id "));
    const bool ok = UQceny->Open();
    UQcenyAfterScroll();
    return ok;
}

// ---- handlers ----

FilmEditorRules::Page TFaddfilm::PageOf(int tabIndex) const {
    const QWidget* w = PCmain->widget(tabIndex);
    if (w == TSobsazeni) return Page::PageCast;
    if (w == TSdetail) return Page::PageDetail;
    if (w == TSmedium) return Page::PageMedium;
    if (w == TSobaly) return Page::PageCovers;
    if (w == TSgalerie) return Page::PageGallery;
    if (w == TSceny) return Page::PagePrizes;
    if (w == TSavi) return Page::PageAvi;
    return Page::PageFilm;
}

void TFaddfilm::PCmainChange(int index) {
    if (!shown_) return;
    switch (PageOf(index)) {
    case Page::PageCast:
        if (CastPending) {
            LoadCast(true);
            CastPending = false;
        }
        break;
    case Page::PagePrizes:
        if (BonusPending) {
            LoadPrizeList();
            LoadBonusList();
            BonusPending = false;
        }
        break;
    case Page::PageMedium:
        UpdateLoanGroup();
        PCMChange();
        break;
    case Page::PageCovers:
        if (FilmCoversPending) LoadFilmCovers();
        FilmCoversPending = false;
        break;
    case Page::PageGallery:
        if (GalleryPending) LoadGallery();
        GalleryPending = false;
        break;
    default:
        break;
    }
}

void TFaddfilm::PCMChange() {
    if (!shown_ || PCmain->currentWidget() != TSmedium) return;
    if (PCM->currentWidget() == TSpotisky && MediumPrintsPending) {
        LoadMediumPrints();
        MediumPrintsPending = false;
    } else if (PCM->currentWidget() == TSMobaly && MediumCoversPending) {
        LoadMediumCovers();
        MediumCoversPending = false;
    }
}

bool TFaddfilm::LoadFilmCovers() {
    PGobaly->SetOwner(FilmId, MediumId);
    return PGobaly->Load();
}

bool TFaddfilm::LoadGallery() {
    PGgalerie->SetOwner(FilmId);
    return PGgalerie->Load();
}

bool TFaddfilm::LoadMediumPrints() {
    PGpotisky->SetOwner(MediumId);
    return PGpotisky->Load();
}

bool TFaddfilm::LoadMediumCovers() {
    PGMobaly->SetOwner(MediumId, MediumId);
    return PGMobaly->Load();
}

// ---- quick lending ----

bool TFaddfilm::LoadMediumLoans() {
    bool whole = false;
    const qint64 medium = MediumId.trimmed().toLongLong(&whole);
    return DbWindow.OpenQuery(UQvypujcky,
                              QStringLiteral("select i.*,z.jmeno,z.prijmeni from z_item as i, zakaznik as z "
                                             "where i.zakaznik_id=z.id and i.medium_id=") +
                                  QString::number(whole ? medium : -1));
}

void TFaddfilm::UpdateLoanGroup() {
    LoadMediumLoans();
    // A medium that is not saved yet has no row to lend: the loan waits for the first save.
    bool whole = false;
    const qint64 medium = MediumId.trimmed().toLongLong(&whole);
    const bool mediumStored =
        whole &&
        DbWindow.QueryHasRows(QStringLiteral("select id from medium where id=") + QString::number(medium));
    SBpujcit->setEnabled(MediumPiecesIn > 0 && HasContacts && mediumStored);
    const bool somethingOut = MediumPiecesIn != MediumPiecesForLoan;
    const bool rows = UQvypujcky->IsOpen() && UQvypujcky->RecordCount() > 0;
    SBvratit->setEnabled(somethingOut && rows);
    DBvypujcky->setEnabled(somethingOut && rows);
}

void TFaddfilm::SBpujcitClick() {
    if (!SBpujcit->isEnabled() || DBzakaznik->currentIndex() < 0) return;
    // The pieces the editor holds change only for a loan that was really made.
    MediumLoans* loans = DbWindow.Film ? DbWindow.Film->Loans : nullptr;
    if (!loans || !loans->Lend(this, DbWindow, MediumId, DBzakaznik->currentData().toInt(), SEpc->value(),
                               Dod->date(), Ddo->date()))
        return;
    --MediumPiecesIn;
    LoanChanged = true;
    UpdateLoanGroup();
}

void TFaddfilm::SBvratitClick() {
    if (!UQvypujcky->IsOpen() || UQvypujcky->RecordCount() == 0) return;
    MediumLoans* loans = DbWindow.Film ? DbWindow.Film->Loans : nullptr;
    if (!loans || !loans->Return(this, DbWindow, MediumId, UQvypujcky->Int(QStringLiteral("id")))) return;
    ++MediumPiecesIn;
    LoanChanged = true;
    UpdateLoanGroup();
}

bool TFaddfilm::FunctionKey(int key) {
    const QString target = FilmEditorRules::FunctionKeyTarget(key, PageOf(PCmain->currentIndex()));
    if (target.isEmpty()) return false;
    auto* button = findChild<QAbstractButton*>(target);
    // A key acts only while its button does: a disabled button's command has nothing to work on.
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

void TFaddfilm::SBulozClick() {
    if (!SaveThisFilm()) return;
    RollBackOnClose = false;
    Saved = true;
    accept();
}

bool TFaddfilm::ClaimNewFilmId(QWidget* messageParent) {
    QString error;
    const qint64 id = FilmSave::ClaimFilmId(*DbWindow.UniDatabase, &error);
    if (id < 0) {
        Ui::Message(messageParent, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
        return false;
    }
    FilmId = QString::number(id);
    return true;
}

// The save keeps a stored link to an item the check lists could not show (an inactive one); the film's texts
// of its links name it too, where the list's order puts it.
void TFaddfilm::KeptLinkTexts(FilmSave::Input* in, QStringList* countryTexts,
                              const QVector<FilmEditorRules::CheckItem>& tickedAudio) const {
    using namespace FilmEditorRules;
    Connection& conn = *DbWindow.UniDatabase;
    bool ok = false;
    const FilmSave::StoredLinks stored = FilmSave::ReadLinks(conn, FilmId, &ok);
    if (!ok) return;
    auto kept = [](const QList<int>& stored, const QList<int>& shown, const QList<int>& ticked) {
        QList<int> ids = ticked;
        bool any = false;
        for (int id : stored)
            if (!shown.contains(id) && !ids.contains(id)) {
                ids << id;
                any = true;
            }
        return any ? ids : QList<int>();
    };
    if (DataSet* genres = DbWindow.CodeListQuery(CodeList::Zanr)) {
        const QList<int> ids = kept(stored.genres, in->shownGenres, in->genres);
        if (!ids.isEmpty()) in->genreTexts = LinkTexts(*genres, QStringLiteral("nazev"), ids);
    }
    if (DataSet* countries = DbWindow.CodeListQuery(CodeList::Zeme)) {
        const QList<int> subtitles = kept(stored.subtitles, in->shownSubtitles, in->subtitles);
        if (!subtitles.isEmpty())
            in->subtitleTexts = LinkTexts(*countries, SubtitleTextField(Config.SubtitlesAsAbbrev), subtitles);
        const QList<int> ids = kept(stored.countries, in->shownCountries, in->countries);
        if (!ids.isEmpty())
            *countryTexts = LinkTexts(*countries, CountryTextField(Config.CountryDisplay), ids);
    }
    QVector<AudioItem> keptAudio;
    for (const AudioItem& a : stored.audio) {
        auto same = [&](const AudioItem& b) {
            return a.ChannelId == b.ChannelId && a.LanguageId == b.LanguageId;
        };
        if (std::none_of(in->shownAudio.cbegin(), in->shownAudio.cend(), same) &&
            std::none_of(keptAudio.cbegin(), keptAudio.cend(), same))
            keptAudio.append(a);
    }
    if (!keptAudio.isEmpty() && DbWindow.UQc_zvuk) {
        const QStringList texts =
            AudioLinkTexts(conn, *DbWindow.UQc_zvuk, Config.AudioAsAbbrev, tickedAudio, keptAudio, &ok);
        if (ok) in->audioTexts = texts;
    }
}

FilmSave::Input TFaddfilm::CollectSaveInput() const {
    FilmSave::Input in;
    in.filmId = FilmId;
    in.mediumId = MediumId;
    in.existingFilm = ExistingFilm;
    in.fromMediumEditor = FromMediumEditor;
    in.kvlId = KvlId;
    in.today = Clock::Today();
    in.datum = Edatum->date();
    in.cislo = SEcislo->text();
    in.vlicislo = SEcislotyp->text();
    in.nazev = Enazev->text();
    in.originalNazev = Eoriginal_nazev->text();
    in.rok = SErok->value();
    in.delka = SEdelka->value();
    in.info = REobsah->toPlainText();
    in.url = Eodkaz->text();
    in.hodnoceni = SEhodnoceni->value();
    in.vhodnoceni = RatingToStore();
    in.kvalita = SEkvalita->value();
    in.distributorId = DistributorId;
    in.typeId = FilmTypeId;
    in.formatId = FormatId;
    in.normId = NormId;
    in.statusId = StatusId;
    in.editionId = EditionId;
    in.cernobily = CheckCernobily->isChecked();
    in.shlednuto = CheckShlednuto->isChecked();
    in.vinfo = REvinfo->toPlainText();
    in.svinfo = Esvinfo->text();
    in.rezie = Erezie->text();
    in.distributor = CBdistributor->currentText();
    in.producent = Eproducent->text();
    in.namet = Enamet->text();
    in.scenar = Escenar->text();
    in.kamera = Ekamera->text();
    in.hudba = Ehudba->text();
    in.zvuk = Ezvuk->text();
    for (int i = 0; i < LEzeme->count(); ++i)
        in.shownCountries << LEzeme->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < LBzanr->count(); ++i)
        in.shownGenres << LBzanr->item(i)->data(Qt::UserRole).toInt();
    for (int i = 0; i < LBzvuky->count(); ++i)
        in.shownAudio.append(
            {LBzvuky->item(i)->data(ChannelRole).toInt(), LBzvuky->item(i)->data(Qt::UserRole).toInt()});
    for (int i = 0; i < LBtit->count(); ++i)
        in.shownSubtitles << LBtit->item(i)->data(Qt::UserRole).toInt();
    QStringList countryTexts;
    for (int i = 0; i < LEzeme->count(); ++i)
        if (LEzeme->item(i)->checkState() == Qt::Checked) {
            in.countries << LEzeme->item(i)->data(Qt::UserRole).toInt();
            countryTexts << LEzeme->item(i)->text();
        }
    for (int i = 0; i < LBzanr->count(); ++i)
        if (LBzanr->item(i)->checkState() == Qt::Checked) {
            in.genres << LBzanr->item(i)->data(Qt::UserRole).toInt();
            in.genreTexts << LBzanr->item(i)->text();
        }
    QVector<FilmEditorRules::CheckItem> tickedAudio;
    for (int i = 0; i < LBzvuky->count(); ++i)
        if (LBzvuky->item(i)->checkState() == Qt::Checked) {
            in.audio.append(
                {LBzvuky->item(i)->data(ChannelRole).toInt(), LBzvuky->item(i)->data(Qt::UserRole).toInt()});
            in.audioTexts << LBzvuky->item(i)->text();
            tickedAudio.append(
                {LBzvuky->item(i)->text(), in.audio.last().LanguageId, in.audio.last().ChannelId});
        }
    for (int i = 0; i < LBtit->count(); ++i)
        if (LBtit->item(i)->checkState() == Qt::Checked) {
            in.subtitles << LBtit->item(i)->data(Qt::UserRole).toInt();
            in.subtitleTexts << LBtit->item(i)->text();
        }
    KeptLinkTexts(&in, &countryTexts, tickedAudio);
    in.zeme = countryTexts.join(QStringLiteral(", "));
    in.hasBooklet = HasBooklet;
    in.bookletChanged = BookletChanged;
    in.booklet = BookletBytes;
    in.oscar = CheckOscar->isChecked();
    in.clev = CheckClev->isChecked();
    in.pristupnost = AgeToStore();
    in.check1 = CheckV1->isChecked();
    in.check2 = CheckV2->isChecked();
    in.check3 = CheckV3->isChecked();
    in.number1 = SEVi->value();
    in.number2 = SEVf->value();
    in.text1 = EV1->text();
    in.text2 = EV2->text();
    in.text3 = EV3->text();
    in.text4 = EV4->text();
    in.file = Esoubor->text();
    in.filePath = Ecesta->text();
    in.fvidea = Eformat_videa->text();
    in.faudia = Eformat_audia->text();
    in.vkb = Evkb->text();
    in.akb = Eakb->text();
    in.framerate = Eframerate->text();
    in.rozliseni = Erozliseni->text();
    in.velikost = SEvelikost->value();
    in.herci = CastText;
    in.hlavniRole = Ehlavni_role->text();

    in.mediumDatum = Datum->date();
    in.mediumCislo = SEMcislo->text();
    in.carovyKod = Eckod->text();
    in.mediumTypeId = MediumTypeId;
    in.locationId = LocationId;
    in.stateId = MediumStateId;
    in.mediumNazev = EMnazev->text();
    in.mediumVlicislo = SEMcislotyp->text();
    in.menuId = MenuId;
    in.kindId = MediumKindId;
    in.copyprotected = CheckCopyprotected->isChecked();
    in.vyrazeno = CheckVyrazeno->isChecked();
    in.mediumVelikost = SEvelikostmedia->value();
    in.mediumDelka = SEMdelka->value();
    in.ksmedii = SEksmedii->value();
    for (int i = 0; i < 10 && i < LEregion->count(); ++i)
        in.regions[i] = LEregion->item(i)->checkState() == Qt::Checked;
    in.nakupniCena = SEnc->value();
    in.pujcovne = SEpc->value();
    in.ks = MediumPiecesIn;
    in.dks = MediumPiecesForLoan;
    in.dksTyped = SEdks->value();
    return in;
}

bool TFaddfilm::SaveThisFilm() {
    if (Config.FilmUpperCase) {
        Enazev->setText(Enazev->text().toUpper());
        Eoriginal_nazev->setText(Eoriginal_nazev->text().toUpper());
    }
    if (EMnazev->text().isEmpty()) EMnazev->setText(Enazev->text());
    if (Enazev->text().isEmpty()) {
        RFV1->Raise(QStringLiteral("Musíte mít vypněný název"));
        return false;
    }
    RFV1->Clear();
    FilmTypeId = ComboId(CBtyp);
    FormatId = ComboId(CBformat);
    NormId = ComboId(CBnorma);
    EditionId = ComboId(CBedice);
    StatusId = ComboId(CBstatus);
    if (!FromMediumEditor) {
        MediumTypeId = ComboId(CBMtyp);
        MenuId = ComboId(CBmenu);
        MediumKindId = ComboId(CBMmedium);
        LocationId = ComboId(CBMlokace);
        MediumStateId = ComboId(CBMstav);
    }
    Connection& conn = *DbWindow.UniDatabase;
    if (Config.FilmCheckDouble && !ExistingFilm && !SaveProgress.filmInserted) {
        bool ok = false;
        const QStringList found =
            FilmSave::FindDuplicates(conn, Enazev->text(), Eoriginal_nazev->text(), &ok);
        if (!found.isEmpty()) {
            const QString text =
                MessageText(136) + QStringLiteral("\n\nPodrobnosti:\n") + found.join(QLatin1Char('\n'));
            if (Ui::AskYesNo(this, text, QStringLiteral("Zjištěna duplicita")) == QMessageBox::No)
                return false;
        }
    }
    FilmSave::Input in = CollectSaveInput();
    QString error;
    switch (FilmSave::Save(conn, &in, &SaveProgress, &error)) {
    case FilmSave::Outcome::Saved:
        FilmId = in.filmId;
        MediumId = in.mediumId;
        MediumPiecesIn = in.ks;
        MediumPiecesForLoan = in.dks;
        return true;
    case FilmSave::Outcome::PiecesTooFew:
        Ui::Message(this, MessageText(133), MessageText(1), Ui::Icon::None);
        return false;
    case FilmSave::Outcome::Failed:
        break;
    }
    Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    return false;
}

void TFaddfilm::SBstornoClick() {
    RollBackOnClose = true;
    Saved = false;
    reject();
}

void TFaddfilm::ShowPeople(int profession) {
    if (RunPeoplePicker(this, DbWindow, FilmId, profession)) LoadCrew(false);
}

void TFaddfilm::SBpridejobsazeniClick() {
    if (RunPeoplePicker(this, DbWindow, FilmId, FilmPeople::Cast)) LoadCast(false);
}

void TFaddfilm::SBzemeClick() {
    // The user's ticks, saved or not, survive the rebuilt lists.
    auto ticked = [](QListWidget* list) {
        QStringList ids;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ids << list->item(i)->data(Qt::UserRole).toString();
        return ids;
    };
    const QStringList countries = ticked(LEzeme);
    const QStringList subtitles = ticked(LBtit);
    QVector<AudioItem> audio;
    for (int i = 0; i < LBzvuky->count(); ++i)
        if (LBzvuky->item(i)->checkState() == Qt::Checked)
            audio.append(
                {LBzvuky->item(i)->data(ChannelRole).toInt(), LBzvuky->item(i)->data(Qt::UserRole).toInt()});
    DbWindow.EditCountryCodeList();
    if (DbWindow.UQc_zvuk)
        FillCheckList(LBzvuky, FilmEditorRules::AudioItems(*DbWindow.UQc_zvuk, Config.AudioAsAbbrev), true);
    if (DataSet* c = DbWindow.CodeListQuery(CodeList::Zeme)) {
        FillCheckList(LBtit, FilmEditorRules::SubtitleItems(*c, Config.SubtitlesAsAbbrev), false);
        FillCheckList(LEzeme, FilmEditorRules::CountryItems(*c, Config.CountryDisplay), false);
    }
    TickList(LEzeme, countries);
    TickList(LBtit, subtitles);
    TickAudio(audio);
}

void TFaddfilm::EditCodeListOf(QComboBox* combo) {
    struct Entry {
        QComboBox* combo;
        const char* table;
        bool colour;
        CodeList list;
        QString* id;
    };
    const Entry entries[] = {{CBtyp, "c_typ", true, CodeList::Typ, &FilmTypeId},
                             {CBformat, "c_format", false, CodeList::Format, &FormatId},
                             {CBnorma, "c_norma", false, CodeList::Norma, &NormId},
                             {CBedice, "c_edice", false, CodeList::Edice, &EditionId},
                             {CBstatus, "c_status", true, CodeList::Status, &StatusId},
                             {CBdistributor, "c_distributor", false, CodeList::Distributor, &DistributorId},
                             {CBmenu, "c_menu", false, CodeList::Menu, &MenuId},
                             {CBMtyp, "c_typ", true, CodeList::Typ, &MediumTypeId},
                             {CBMmedium, "c_medium", false, CodeList::Medium, &MediumKindId},
                             {CBMlokace, "c_lokace", true, CodeList::Lokace, &LocationId},
                             {CBMstav, "c_stav", true, CodeList::Stav, &MediumStateId}};
    for (const Entry& e : entries) {
        if (e.combo != combo) continue;
        if (!DbWindow.EditCodeList(QLatin1String(e.table), false, e.colour)) return;
        // The refilled list keeps the entry the user has chosen, not the one the editor opened with.
        const int current = ComboId(combo).toInt();
        *e.id =
            QString::number(DbWindow.FillCodeListCombo(DbWindow.CodeListQuery(e.list), combo, current, true));
        return;
    }
}

void TFaddfilm::CBtypChange() {
    FilmTypeId = ComboId(CBtyp);
    SEcislotyp->setValue(int(DbWindow.NextNumber(QStringLiteral("film"), QStringLiteral("vlicislo"),
                                                 FilmEditorRules::TypeCondition(FilmTypeId.toInt()))));
}

void TFaddfilm::CBMtypChange() {
    MediumTypeId = ComboId(CBMtyp);
    SEMcislotyp->setValue(int(DbWindow.NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"),
                                                  FilmEditorRules::TypeCondition(MediumTypeId.toInt()))));
}

void TFaddfilm::SBsectidelkuClick() {
    SEMdelka->setValue(
        FilmEditorRules::MediumLength(*DbWindow.UniDatabase, MediumId, FilmId, SEdelka->value()));
}

void TFaddfilm::CBdistributorChange() {
    DataSet* list = DbWindow.CodeListQuery(CodeList::Distributor);
    if (list && list->Locate(QStringLiteral("nazev"), CBdistributor->currentText(), DbWindow.LocateOptions))
        DistributorId = list->Text(QStringLiteral("id"));
}

void TFaddfilm::DropTextInfoDrop(const QString& text) {
    REobsah->append(text);
}

namespace {

// The ids of the selected rows of a grid, or of its current row when none is selected.
QStringList SelectedIds(QTableView* view, DataSet* set) {
    QStringList ids;
    const int id = set->FieldIndex(QStringLiteral("id"));
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        ids << set->RowText(index.row(), id);
    return ids;
}

// Writes one bonus or prize row at once and shows it: an edited row is re-read, a new one is loaded with its
// list and made current. A failed statement is shown and the list is left as it was read.
void WriteRowAndShow(QWidget* owner, Connection& conn, const QString& sql, bool edit, DataSet* list,
                     const std::function<void()>& reload) {
    if (!conn.Exec(sql)) Ui::Message(owner, conn.LastError(), owner->windowTitle(), Ui::Icon::Critical);
    if (edit) {
        list->RefreshRecord();
    } else {
        reload();
        list->Last();
    }
}

} // namespace

void TFaddfilm::SBaddbonusClick(bool edit) {
    if (edit && (!UQbonus->IsOpen() || UQbonus->RecordCount() == 0)) return;
    TFaddbonus dialog(this, DbWindow);
    QString id;
    if (edit) {
        id = UQbonus->Text(QStringLiteral("id"));
        dialog.GenreId = UQbonus->Text(QStringLiteral("zanr_id"));
        dialog.SEcislo->setValue(int(UQbonus->Int(QStringLiteral("cislo"))));
        dialog.Enazev->setText(UQbonus->Text(QStringLiteral("nazev")));
        dialog.SEdelka->setValue(int(UQbonus->Int(QStringLiteral("delka"))));
        dialog.Checkcz_zvuk->setChecked(UQbonus->Int(QStringLiteral("cz_zvuk")) != 0);
        dialog.Checkcz_tit->setChecked(UQbonus->Int(QStringLiteral("cz_tit")) != 0);
        dialog.Checkshlednuto->setChecked(UQbonus->Int(QStringLiteral("shlednuto")) != 0);
        dialog.Minfo->setPlainText(UQbonus->Text(QStringLiteral("info")));
        dialog.SetStars(int(UQbonus->Int(QStringLiteral("vhodnoceni"))));
    } else {
        DataSet* genres = DbWindow.CodeListQuery(CodeList::Bonus);
        dialog.GenreId = genres ? genres->Text(QStringLiteral("id")) : QString();
        dialog.SetStars(0);
    }
    Ui::RunModal(dialog);
    if (!dialog.Accepted) return;
    BonusPrizes::Bonus b;
    b.genreId = dialog.GenreId;
    b.cislo = dialog.SEcislo->value();
    b.nazev = dialog.Enazev->text();
    b.delka = dialog.SEdelka->value();
    b.czZvuk = dialog.Checkcz_zvuk->isChecked();
    b.czTit = dialog.Checkcz_tit->isChecked();
    b.shlednuto = dialog.Checkshlednuto->isChecked();
    b.info = dialog.Minfo->toPlainText();
    b.rating = dialog.Rating;
    Connection& conn = *DbWindow.UniDatabase;
    const QString sql =
        edit ? BonusPrizes::BonusUpdateSql(conn, id, b) : BonusPrizes::BonusInsertSql(conn, FilmId, b);
    WriteRowAndShow(this, conn, sql, edit, UQbonus, [this] { LoadBonusList(); });
}

void TFaddfilm::SBsmazbonusClick() {
    if (!UQbonus->IsOpen() || UQbonus->RecordCount() == 0) return;
    QStringList ids = SelectedIds(DBGbonus, UQbonus);
    QString question;
    if (ids.size() > 1) {
        question = MessageText(127) + QStringLiteral(" více bonusů zaráz? (%1 bonusů)").arg(ids.size());
    } else {
        ids = {UQbonus->Text(QStringLiteral("id"))};
        question = MessageText(127) + QStringLiteral(" bonus ") + UQbonus->Text(QStringLiteral("nazev")) +
                   QLatin1Char('?');
    }
    if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
    QString error;
    if (!BonusPrizes::DeleteRows(*DbWindow.UniDatabase, QStringLiteral("bonus"), ids, &error))
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    UQbonus->Refresh();
}

void TFaddfilm::SBaddcenuClick(bool edit) {
    if (edit && (!UQceny->IsOpen() || UQceny->RecordCount() == 0)) return;
    TFaddceny dialog(this, DbWindow);
    QString id;
    if (edit) {
        id = UQceny->Text(QStringLiteral("id"));
        dialog.CompetitionId = UQceny->Text(QStringLiteral("soutez_id"));
        dialog.CategoryId = UQceny->Text(QStringLiteral("kategorie_id"));
        dialog.SErok->setValue(int(UQceny->Int(QStringLiteral("rok"))));
        dialog.Minfo->setPlainText(UQceny->Text(QStringLiteral("info")));
    } else {
        dialog.SErok->setValue(2010);
        DataSet* competitions = DbWindow.CodeListQuery(CodeList::Soutez);
        DataSet* categories = DbWindow.CodeListQuery(CodeList::Kategorie);
        dialog.CompetitionId = competitions ? competitions->Text(QStringLiteral("id")) : QString();
        dialog.CategoryId = categories ? categories->Text(QStringLiteral("id")) : QString();
    }
    Ui::RunModal(dialog);
    if (!dialog.Accepted) return;
    BonusPrizes::Prize p;
    p.rok = dialog.SErok->value();
    p.categoryId = dialog.CategoryId;
    p.competitionId = dialog.CompetitionId;
    p.info = dialog.Minfo->toPlainText();
    Connection& conn = *DbWindow.UniDatabase;
    const QString sql =
        edit ? BonusPrizes::PrizeUpdateSql(conn, id, p) : BonusPrizes::PrizeInsertSql(conn, FilmId, p);
    WriteRowAndShow(this, conn, sql, edit, UQceny, [this] { LoadPrizeList(); });
}

void TFaddfilm::SBsmazcenuClick() {
    if (!UQceny->IsOpen() || UQceny->RecordCount() == 0) return;
    QStringList ids = SelectedIds(DBGceny, UQceny);
    QString question;
    if (ids.size() > 1) {
        question = MessageText(127) + QStringLiteral(" více cen zaráz? (%1 cen)").arg(ids.size());
    } else {
        ids = {UQceny->Text(QStringLiteral("id"))};
        question = MessageText(127) + QStringLiteral(" cenu?");
    }
    if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
    QString error;
    if (!BonusPrizes::DeleteRows(*DbWindow.UniDatabase, QStringLiteral("ceny"), ids, &error))
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    UQceny->Refresh();
}

void TFaddfilm::UQbonusAfterScroll() {
    const bool rows = UQbonus->IsOpen() && UQbonus->RecordCount() > 0;
    SBeditujbonus->setEnabled(rows);
    SBsmazbonus->setEnabled(rows);
}

void TFaddfilm::UQcenyAfterScroll() {
    const bool rows = UQceny->IsOpen() && UQceny->RecordCount() > 0;
    SBeditujcenu->setEnabled(rows);
    SBsmazcenu->setEnabled(rows);
}

bool TFaddfilm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == REobsah->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasText()) return false;
        if (event->type() == QEvent::Drop) DropTextInfoDrop(drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
    }
    if (watched == Ibooklet && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        IbookletClick();
        return true;
    }
    // A click on a read-only crew field opens the people editor of its profession.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property("profession").isValid()) {
            ShowPeople(edit->property("profession").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFaddfilm::FormCloseQuery() {
    if (!RollBackOnClose) return true;
    FilmEditorRules::UndoInput input;
    input.filmId = FilmId;
    input.mediumId = MediumId;
    input.existingFilm = ExistingFilm;
    input.filmInserted = SaveProgress.filmInserted;
    input.crewChanged = CrewChanged;
    input.castChanged = CastChanged;
    input.countriesChanged = CountriesChanged;
    input.genresChanged = GenresChanged;
    input.snapshot = Snapshot;
    QString error;
    const QString pictureBase = DbWindow.DbConfig ? DbWindow.DbConfig->PictureBase : QString();
    if (FilmEditorRules::RunUndo(*DbWindow.UniDatabase, input, FromMediumEditor, pictureBase, &error))
        return true;
    Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    return false;
}

void TFaddfilm::done(int result) {
    // Closing is always allowed; a close without a save undoes what was written at once.
    if (!closing_) {
        closing_ = true;
        FormCloseQuery();
    }
    if (DbWindow.Placements) DbWindow.Placements->StorePlacement(QStringLiteral("Faddfilm\\"), this);
    QDialog::done(result);
}

// ---- booklet ----

void TFaddfilm::SetBooklet(const QByteArray& jpeg, const QImage& shown) {
    BookletBytes = jpeg;
    BookletChanged = true;
    HasBooklet = !jpeg.isEmpty();
    BookletPicture = shown.isNull() ? QPixmap() : QPixmap::fromImage(shown);
    FitImageStretch(Ibooklet);
}

bool TFaddfilm::FitsByStretching(const QSize& picture, const QSize& control) {
    return picture.width() >= control.width() || picture.height() >= control.height();
}

void TFaddfilm::FitImageStretch(QLabel* image) {
    const QPixmap& picture = image == Ibooklet ? BookletPicture : image->pixmap();
    if (picture.isNull()) {
        image->clear();
        return;
    }
    // Centred with its proportions kept: fitted into the control when it is as large or larger in either
    // direction, at its own size otherwise.
    image->setPixmap(FitsByStretching(picture.size(), image->size())
                         ? picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : picture);
}

void TFaddfilm::IbookletClick() {
    PictureViews::ShowPreview(this, BookletPicture);
}

void TFaddfilm::AdvToolBarButton16Click() {
    const PictureCommands::Booklet b = PictureCommands::BookletFromDisk(this, DbWindow);
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}

void TFaddfilm::AdvToolBarButton17Click() {
    const PictureCommands::Booklet b = PictureCommands::BookletFromClipboard();
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}

void TFaddfilm::AdvToolBarButton18Click() {
    const PictureCommands::Booklet b = PictureCommands::BookletFromUrl(this, DbWindow);
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}

void TFaddfilm::AdvToolBarButton19Click() {
    SetBooklet({}, {});
}

void TFaddfilm::IbookletDrop(const QStringList& files) {
    const PictureCommands::Booklet b = PictureCommands::BookletDropped(files);
    if (b.taken) SetBooklet(b.jpeg, b.shown);
}
