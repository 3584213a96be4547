/*
 * Shows the current row of db_.UQfilm as a detail page and as an online profile, and hangs both as
 * tabs beside the film list. The detail has two faces that swap places: a page rendered from a
 * template into a browser, or a built-in panel of widgets; a setting picks which. Both faces draw
 * on the record that LoadFilmOutput puts into Pictures->DataOut. The page follows whatever row the
 * data set stands on, so a move, an edit or a seen change needs another ShowFilmDetail. The
 * browsers are made on first use and then kept.
 */
#include "film/FilmDetailPage.h"

#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "film/Addshlednuto.h"
#include "film/FilmEditorRules.h"
#include "film/FilmPart.h"
#include "pictures/Dataout.h"
#include "pictures/DetailRules.h"
#include "pictures/Nahled.h"
#include "pictures/PictureNavigator.h"
#include "pictures/PictureStore.h"
#include "pictures/PicturesPart.h"
#include "pictures/SeenRules.h"
#include "pictures/Slideshow.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DetailParts;

namespace {

// A window without settings (made bare in a tool or a test) shows the detail with the defaults.
TMyAppConfig& SettingsOf(TFdb& db) {
    // One object for the whole process, made on first use: a change made through it, such as the
    // style switch, lasts until the program ends and is shared by the windows without settings.
    static TMyAppConfig defaults;
    return db.Config ? *db.Config : defaults;
}

// Runs the seen dialog modally (through the dialog seam); true when it was confirmed.
bool RunSeenDialog(TFaddshlednuto& dialog) {
    Ui::RunModal(dialog);
    return dialog.Accepted;
}

// A flag mark: its number in white on a rounded square of the flag's colour (the palette's window colour).
class FlagMark : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The braces end this painter before QLabel::paintEvent opens its own, since Qt allows
            // one active painter per widget. The square comes first so that the number is drawn
            // over it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().brush(QPalette::Window));
            painter.drawRoundedRect(QRectF(rect()), 3, 3);
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

// ==== the film detail ====

FilmDetailPage::FilmDetailPage(TFdb& db, QWidget* parent) : DetailPage(db, parent) {
    setObjectName(QStringLiteral("TSfilmdetail"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    BuildToolBars(top);
    // The holder and the panel share the space below the bars, each with stretch 1, and
    // ShowFilmDetail shows one while it hides the other. The holder starts empty and hidden; its
    // browser comes with the first styled page.
    browserHolder_ = Named<QWidget>(this, "WBholder");
    auto* holderLayout = new QVBoxLayout(browserHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    top->addWidget(browserHolder_, 1);
    BuildPanel();
    top->addWidget(DetailParts::Scrolling(Pbezstylu, this), 1);
    browserHolder_->hide();
    // Lets the page itself take the keyboard focus, so that the arrow, Home and End keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

FilmDetailPage::~FilmDetailPage() = default;

void FilmDetailPage::BuildToolBars(QVBoxLayout* top) {
    auto* links = new QHBoxLayout;
    Ldurl = Button(this, "Ldurl", QStringLiteral("Stránky filmu na KVL"));
    Ldkurl = Button(this, "Ldkurl", QStringLiteral("Komentáře k filmu na KVL"));
    Ldkadd = Button(this, "Ldkadd", QStringLiteral("Přidat komentář k filmu na KVL"));
    Ldhodadd = Button(this, "Ldhodadd", QStringLiteral("Shlédnout trailer na KVL"));
    for (QToolButton* b : {Ldurl, Ldkurl, Ldkadd, Ldhodadd}) {
        b->setAutoRaise(true);
        links->addWidget(b);
    }
    links->addStretch(1);
    top->addLayout(links);
    connect(Ldurl, &QToolButton::clicked, this, [this] { OpenServiceLink(QStringLiteral("2")); });
    connect(Ldkurl, &QToolButton::clicked, this, [this] { OpenServiceLink(QStringLiteral("3")); });
    connect(Ldkadd, &QToolButton::clicked, this, [this] { OpenServiceLink(QStringLiteral("4")); });
    connect(Ldhodadd, &QToolButton::clicked, this, [this] { OpenServiceLink(QStringLiteral("12")); });

    auto* tools = new QHBoxLayout;
    SBshlednuto = Button(this, "SBshlednuto", MessageText(89));
    PMshlednuto = Named<QMenu>(this, "PMshlednuto");
    PMshlednuto->addAction(QStringLiteral("Podrobné zadání"), this, &FilmDetailPage::PMshlednutozadatClick);
    SBshlednuto->setMenu(PMshlednuto);
    // Splits the button in two: a click on its face toggles the seen mark at once, the arrow
    // beside it opens the menu with the detailed entry.
    SBshlednuto->setPopupMode(QToolButton::MenuButtonPopup);
    SBFDtisk = Button(this, "SBFDtisk", QStringLiteral("F6 Tisk obalů a dalších"));
    SBFDgalerie = Button(this, "SBFDgalerie", QStringLiteral("F3 Galerie"));
    SBFDeditujfilm = Button(this, "SBFDeditujfilm", QStringLiteral("F4 Editovat film"));
    SBFDzmenitstyl = Button(this, "SBFDzmenitstyl", QStringLiteral("F7 Změnit styl"));
    SBFDprepnoutvzhled = Button(this, "SBFDprepnoutvzhled", QStringLiteral("F8 Přepnout vzhled"));
    // The function keys reach these buttons through the window's key map, by their names.
    for (QToolButton* b :
         {SBshlednuto, SBFDtisk, SBFDgalerie, SBFDeditujfilm, SBFDzmenitstyl, SBFDprepnoutvzhled})
        tools->addWidget(b);
    tools->addStretch(1);
    SBFDfirst = Button(this, "SBFDfirst", QStringLiteral("|<"));
    SBFDprior = Button(this, "SBFDprior", QStringLiteral("<"));
    LFDpocet = Named<QLabel>(this, "LFDpocet");
    LFDpocet->setText(QStringLiteral("0 z 0"));
    SBFDnext = Button(this, "SBFDnext", QStringLiteral(">"));
    SBFDlast = Button(this, "SBFDlast", QStringLiteral(">|"));
    for (QWidget* w : std::initializer_list<QWidget*>{SBFDfirst, SBFDprior, LFDpocet, SBFDnext, SBFDlast})
        tools->addWidget(w);
    top->addLayout(tools);

    connect(SBshlednuto, &QToolButton::clicked, this, &FilmDetailPage::SBshlednutoClick);
    connect(SBFDtisk, &QToolButton::clicked, this, &FilmDetailPage::SBFDtiskClick);
    connect(SBFDgalerie, &QToolButton::clicked, this, &FilmDetailPage::SBFDgalerieClick);
    connect(SBFDeditujfilm, &QToolButton::clicked, this, &FilmDetailPage::SBFDeditujfilmClick);
    connect(SBFDzmenitstyl, &QToolButton::clicked, this, &FilmDetailPage::SBFDzmenitstylClick);
    connect(SBFDprepnoutvzhled, &QToolButton::clicked, this, &FilmDetailPage::SBFDprepnoutvzhledClick);
    // Step codes for Navigate: -1 and 1 go one film back or on, -2 and 2 to the first and the
    // last.
    connect(SBFDfirst, &QToolButton::clicked, this, [this] { Navigate(-2); });
    connect(SBFDprior, &QToolButton::clicked, this, [this] { Navigate(-1); });
    connect(SBFDnext, &QToolButton::clicked, this, [this] { Navigate(1); });
    connect(SBFDlast, &QToolButton::clicked, this, [this] { Navigate(2); });
}

// Creates the widgets once; FillFilmDetailPanel writes each film's values into them. The order of
// the seven tabs matters: ShowFilmDetail walks them by the same numbers 0 to 6 when it applies the
// page settings, so a new or moved tab has to be followed there as well.
void FilmDetailPage::BuildPanel() {
    Pbezstylu = Named<QWidget>(this, "Pbezstylu");
    auto* panel = new QVBoxLayout(Pbezstylu);
    panel->setContentsMargins(0, 0, 0, 0);

    auto* head = Named<QGroupBox>(Pbezstylu, "GBdetailfilmu");
    auto* headLayout = new QHBoxLayout(head);
    Ibooklet = Named<QLabel>(head, "Ibooklet");
    Ibooklet->setFixedSize(130, 185);
    Ibooklet->setAlignment(Qt::AlignCenter);
    Ibooklet->setFrameShape(QFrame::StyledPanel);
    headLayout->addWidget(Ibooklet);
    auto* info = new QVBoxLayout;
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a caption and its value label into the current grid row, at col and col + 1, and stores
    // the label in the member passed by reference. row is captured by reference too, so a ++row
    // between calls moves the next pair down; a call with col 2 fills columns 2 and 3 of the same
    // row.
    auto line = [&](const QString& caption, QLabel*& label, const char* name, int col = 0) {
        label = Named<QLabel>(head, name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(Caption(head, caption), row, col);
        grid->addWidget(label, row, col + 1);
    };
    Lnazev = Named<QLabel>(head, "Lnazev");
    QFont big = Lnazev->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Lnazev->setFont(big);
    Loriginal_nazev = Named<QLabel>(head, "Loriginal_nazev");
    info->addWidget(Lnazev);
    info->addWidget(Loriginal_nazev);
    line(QStringLiteral("Typ:"), Ltypfilmu, "Ltypfilmu");
    line(QStringLiteral("Číslo:"), Lcislo, "Lcislo", 2);
    ++row;
    line(QStringLiteral("Země:"), Lzeme, "Lzeme");
    line(QStringLiteral("Rok:"), Lrok, "Lrok", 2);
    ++row;
    line(QStringLiteral("Režie:"), Lrezie, "Lrezie");
    line(QStringLiteral("Délka:"), Ldelka, "Ldelka", 2);
    ++row;
    line(QStringLiteral("Žánr:"), Lzanr, "Lzanr");
    ++row;
    line(QStringLiteral("Zvuk:"), Lzvuky, "Lzvuky");
    ++row;
    line(QStringLiteral("Titulky:"), Ltitulky, "Ltitulky");
    grid->setColumnStretch(1, 1);
    info->addLayout(grid);

    // Stars, awards and flags; the flags stand at fixed left edges in their strip.
    auto* marks = Named<QWidget>(head, "Pznacky");
    marks->setFixedHeight(22);
    // 283 is the left edge of the first flag and 8 * 20 the room for eight of them, 443 pixels in
    // all. The marks are placed by hand and not by a layout, so the strip would not ask for this
    // width by itself.
    marks->setMinimumWidth(283 + 8 * 20);
    static const char* const starNames[5] = {"I11", "I22", "I33", "I44", "I55"};
    for (int i = 0; i < 5; ++i) {
        Stars[i] = Named<QLabel>(marks, starNames[i]);
        Stars[i]->setText(QStringLiteral("★"));
        QPalette starInk = Stars[i]->palette();
        starInk.setColor(QPalette::WindowText, QColor(0xd4, 0xa0, 0x17));
        Stars[i]->setPalette(starInk);
        QFont starFont = Stars[i]->font();
        starFont.setPixelSize(16);
        Stars[i]->setFont(starFont);
        Stars[i]->setGeometry(i * 20, 0, 20, 20);
        Stars[i]->hide();
    }
    IDoscar = Named<QLabel>(marks, "IDoscar");
    IDoscar->setText(QStringLiteral("Oscar"));
    IDoscar->setGeometry(110, 0, 60, 20);
    IDclev = Named<QLabel>(marks, "IDclev");
    IDclev->setText(QStringLiteral("Český lev"));
    IDclev->setGeometry(175, 0, 100, 20);
    static const QColor flagColours[8] = {QColor(0xe5, 0x39, 0x35), QColor(0xfb, 0x8c, 0x00),
                                          QColor(0xfd, 0xd8, 0x35), QColor(0x43, 0xa0, 0x47),
                                          QColor(0x1e, 0x88, 0xe5), QColor(0x8e, 0x24, 0xaa),
                                          QColor(0x6d, 0x4c, 0x41), QColor(0x54, 0x6e, 0x7a)};
    for (int i = 0; i < 8; ++i) {
        Flags[i] = new FlagMark(marks);
        Flags[i]->setObjectName(QStringLiteral("FI%1").arg(i + 1));
        Flags[i]->setText(QString::number(i + 1));
        Flags[i]->setAlignment(Qt::AlignCenter);
        QPalette flagInk = Flags[i]->palette();
        // FlagMark takes the square's colour from the Window role and QLabel writes the number
        // with WindowText, so both roles are set.
        flagInk.setColor(QPalette::Window, flagColours[i]);
        flagInk.setColor(QPalette::WindowText, Qt::white);
        Flags[i]->setPalette(flagInk);
        // A first place only: FillFilmDetailPanel moves the flags it shows sideways and keeps this
        // y of 2. By the formula flag 8 starts at 283 + 7 * 20 = 423 and ends at 439, inside the
        // strip's 443.
        Flags[i]->setGeometry(283 + i * 20, 2, 16, 16);
        Flags[i]->hide();
    }
    info->addWidget(marks);
    auto* playRow = new QHBoxLayout;
    SBplayavi = Button(head, "SBplayavi", QStringLiteral("Přehrát"));
    SBplayavi->hide();
    connect(SBplayavi, &QToolButton::clicked, this, &FilmDetailPage::SBplayaviClick);
    playRow->addWidget(SBplayavi);
    playRow->addStretch(1);
    info->addLayout(playRow);
    headLayout->addLayout(info, 1);
    REinfo = Memo(head, "REinfo");
    REinfo->setMinimumWidth(260);
    headLayout->addWidget(REinfo, 1);
    panel->addWidget(head);

    PCdetail = Named<QTabWidget>(Pbezstylu, "PCdetail");
    panel->addWidget(PCdetail, 1);

    // "Obsazení"
    QWidget* p = Pages[0] = Page(PCdetail, "TSobsazeni", QStringLiteral("Obsazení"));
    {
        auto* l = new QHBoxLayout(p);
        auto* form = new QFormLayout;
        Edistributor = Field(p, "Edistributor");
        Eproducent = Field(p, "Eproducent");
        Enamet = Field(p, "Enamet");
        Escenar = Field(p, "Escenar");
        Ekamera = Field(p, "Ekamera");
        Ehudba = Field(p, "Ehudba");
        Ezvuk = Field(p, "Ezvuk");
        Eodkaz = Field(p, "Eodkaz");
        Ehlavni_role = Field(p, "Ehlavni_role");
        form->addRow(QStringLiteral("Distributor:"), Edistributor);
        form->addRow(QStringLiteral("Producent:"), Eproducent);
        form->addRow(QStringLiteral("Námět:"), Enamet);
        form->addRow(QStringLiteral("Scénář:"), Escenar);
        form->addRow(QStringLiteral("Kamera:"), Ekamera);
        form->addRow(QStringLiteral("Hudba:"), Ehudba);
        form->addRow(QStringLiteral("Zvuk:"), Ezvuk);
        form->addRow(QStringLiteral("Odkaz:"), Eodkaz);
        form->addRow(QStringLiteral("Hlavní role:"), Ehlavni_role);
        l->addLayout(form, 1);
        UQhd = new DataSet(this);
        UQhd->setObjectName(QStringLiteral("UQhd"));
        UQhd->SetConnection(db_.UniDatabase.get());
        DBGh = Named<QTableView>(p, "DBGh");
        DBGh->setModel(new DataSetModel(UQhd,
                                        {{QStringLiteral("jmeno"), QStringLiteral("Jméno"), 0},
                                         {QStringLiteral("prijmeni"), QStringLiteral("Příjmení"), 0},
                                         {QStringLiteral("role"), QStringLiteral("Role"), 0},
                                         {QStringLiteral("hlavni"), QStringLiteral("Hlavní"), 2}},
                                        DBGh));
        l->addWidget(DBGh, 1);
    }
    // "Detail"
    p = Pages[1] = Page(PCdetail, "TSdetail", QStringLiteral("Detail"));
    {
        auto* l = new QHBoxLayout(p);
        auto* form = new QFormLayout;
        auto* seen = new QHBoxLayout;
        Lshlednuto = Named<QLabel>(p, "Lshlednuto");
        LFDsdatum = Named<QLabel>(p, "LFDsdatum");
        seen->addWidget(Lshlednuto);
        seen->addWidget(LFDsdatum);
        seen->addStretch(1);
        form->addRow(QStringLiteral("Shlédnuto:"), seen);
        Lcernobily = Named<QLabel>(p, "Lcernobily");
        form->addRow(QStringLiteral("Černobílý:"), Lcernobily);
        SEhodnoceni = Field(p, "SEhodnoceni");
        form->addRow(QStringLiteral("Hodnocení:"), SEhodnoceni);
        Eformat = Field(p, "Eformat");
        form->addRow(QStringLiteral("Formát obrazu:"), Eformat);
        Enorma = Field(p, "Enorma");
        form->addRow(QStringLiteral("Norma obrazu:"), Enorma);
        EDedice = Field(p, "EDedice");
        form->addRow(QStringLiteral("Edice:"), EDedice);
        EDstatus = Field(p, "EDstatus");
        form->addRow(QStringLiteral("Status:"), EDstatus);
        SEkvalita = Spin(p, "SEkvalita");
        form->addRow(QStringLiteral("Kvalita:"), SEkvalita);
        Epristupnost = Field(p, "Epristupnost");
        form->addRow(QStringLiteral("Přístupnost:"), Epristupnost);
        Esvinfo = Field(p, "Esvinfo");
        form->addRow(QStringLiteral("Krátká poznámka:"), Esvinfo);
        l->addLayout(form, 1);
        auto* own = new QFormLayout;
        CheckV1 = Named<QCheckBox>(p, "CheckV1");
        CheckV2 = Named<QCheckBox>(p, "CheckV2");
        CheckV3 = Named<QCheckBox>(p, "CheckV3");
        // Mouse clicks pass through these boxes, while they keep the look of enabled ones, which
        // setEnabled(false) would take away.
        for (QCheckBox* c : {CheckV1, CheckV2, CheckV3})
            c->setAttribute(Qt::WA_TransparentForMouseEvents);
        SEVi = Spin(p, "SEVi");
        SEVf = Named<QDoubleSpinBox>(p, "SEVf");
        SEVf->setReadOnly(true);
        // A spin box clamps what setValue gives it: with Qt's default upper limit of 99.99 a
        // stored 150.5 would show as 99.99. The two decimals below round the display, so 3.14159
        // shows as 3.14.
        SEVf->setRange(-1e12, 1e12);
        SEVf->setDecimals(2);
        SEVf->setButtonSymbols(QAbstractSpinBox::NoButtons);
        EV1 = Field(p, "EV1");
        EV2 = Field(p, "EV2");
        EV3 = Field(p, "EV3");
        EV4 = Field(p, "EV4");
        const TMyAppConfig& config = SettingsOf(db_);
        // The user's own name for field i with a colon added, or the built-in caption when that
        // name is empty: a name Shelf gives the caption Shelf: here. The names are read while the
        // panel is built, so a later change in the settings does not reach these captions. The
        // calls below need entries 0 to 8.
        auto caption = [&](int i, const char* fallback) {
            return !config.UserFieldNames[i].isEmpty() ? config.UserFieldNames[i] + QLatin1Char(':')
                                                       : QString::fromUtf8(fallback);
        };
        own->addRow(caption(0, "Vlastní 1:"), CheckV1);
        own->addRow(caption(1, "Vlastní 2:"), CheckV2);
        own->addRow(caption(2, "Vlastní 3:"), CheckV3);
        own->addRow(caption(3, "Číslo:"), SEVi);
        own->addRow(caption(4, "Desetinné číslo:"), SEVf);
        own->addRow(caption(5, "Text 1:"), EV1);
        own->addRow(caption(6, "Text 2:"), EV2);
        own->addRow(caption(7, "Text 3:"), EV3);
        own->addRow(caption(8, "Text 4:"), EV4);
        REvinfo = Memo(p, "REvinfo");
        own->addRow(QStringLiteral("Poznámka:"), REvinfo);
        l->addLayout(own, 1);
    }
    // "Obaly", "Galerie"
    p = Pages[2] = Page(PCdetail, "TSobaly", QStringLiteral("Obaly"));
    (new QVBoxLayout(p))->addWidget(Nobaly = NameControls(Named<PictureNavigator>(p, "Nobaly"), "", "obal"));
    p = Pages[3] = Page(PCdetail, "TSgalerie", QStringLiteral("Galerie"));
    (new QVBoxLayout(p))
        ->addWidget(Ngalerie = NameControls(Named<PictureNavigator>(p, "Ngalerie"), "", "galerie"));
    // "Bonusy/Ceny"
    p = Pages[4] = Page(PCdetail, "TSceny", QStringLiteral("Bonusy/Ceny"));
    {
        auto* l = new QVBoxLayout(p);
        // Makes a data set with a grid on top and adds the grid to the tab. The set goes out
        // through the reference, because FillFilmDetailPanel opens it for each film; until then it
        // is only bound to the connection.
        auto grid = [&](const char* name, const char* setName, DataSet*& set,
                        std::vector<GridColumn> columns) {
            set = new DataSet(this);
            set->setObjectName(QString::fromLatin1(setName));
            set->SetConnection(db_.UniDatabase.get());
            auto* view = Named<QTableView>(p, name);
            view->setModel(new DataSetModel(set, std::move(columns), view));
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            l->addWidget(view, 1);
            return view;
        };
        DBGbonus = grid("DBGbonus", "UQbonus", UQbonus,
                        {{QStringLiteral("cislo"), QStringLiteral("Číslo disku"), 1},
                         {QStringLiteral("nazev"), QStringLiteral("Název bonusu"), 0},
                         {QStringLiteral("cz_zvuk"), QStringLiteral("CZ zvuk"), 2},
                         {QStringLiteral("cz_tit"), QStringLiteral("CZ titulky"), 2},
                         {QStringLiteral("info_text"), QStringLiteral("Info"), 0},
                         {QStringLiteral("delka"), QStringLiteral("Délka"), 1},
                         {QStringLiteral("shlednuto"), QStringLiteral("Shlédnuto"), 2},
                         {QStringLiteral("vhodnoceni"), QStringLiteral("Vlastní hodnocení"), 1},
                         {QStringLiteral("zanr"), QStringLiteral("Žánr"), 0},
                         {QStringLiteral("id"), QStringLiteral("Id"), 1}});
        DBGceny = grid("DBGceny", "UQceny", UQceny,
                       {{QStringLiteral("soutez"), QStringLiteral("Soutěž"), 0},
                        {QStringLiteral("kategorie"), QStringLiteral("Kategorie"), 0},
                        {QStringLiteral("rok"), QStringLiteral("Rok"), 1},
                        {QStringLiteral("info_text"), QStringLiteral("Poznámka"), 0},
                        {QStringLiteral("id"), QStringLiteral("Id"), 1}});
    }
    // "Avi/DivX"
    p = Pages[5] = Page(PCdetail, "TSavi", QStringLiteral("Avi/DivX"));
    {
        auto* form = new QFormLayout(p);
        Eformat_videa = Field(p, "Eformat_videa");
        Evkb = Field(p, "Evkb");
        Eformat_audia = Field(p, "Eformat_audia");
        Eakb = Field(p, "Eakb");
        Erozliseni = Field(p, "Erozliseni");
        Eframerate = Field(p, "Eframerate");
        SEvelikost = Spin(p, "SEvelikost");
        Esoubor = Field(p, "Esoubor");
        Ecesta = Field(p, "Ecesta");
        form->addRow(QStringLiteral("Formát videa:"), Eformat_videa);
        form->addRow(QStringLiteral("Datový tok videa:"), Evkb);
        form->addRow(QStringLiteral("Formát zvuku:"), Eformat_audia);
        form->addRow(QStringLiteral("Datový tok zvuku:"), Eakb);
        form->addRow(QStringLiteral("Rozlišení:"), Erozliseni);
        form->addRow(QStringLiteral("Snímků za sekundu:"), Eframerate);
        form->addRow(QStringLiteral("Velikost:"), SEvelikost);
        form->addRow(QStringLiteral("Soubor:"), Esoubor);
        form->addRow(QStringLiteral("Cesta:"), Ecesta);
    }
    // "Médium" with its prints
    p = Pages[6] = Page(PCdetail, "TSmedium", QStringLiteral("Médium"));
    {
        auto* l = new QHBoxLayout(p);
        auto* form = new QFormLayout;
        EMnazev = Field(p, "EMnazev");
        EMcislo = Field(p, "EMcislo");
        EMtyp = Field(p, "EMtyp");
        EMdatum = Field(p, "EMdatum");
        EMckod = Field(p, "EMckod");
        EMumisteni = Field(p, "EMumisteni");
        EMmedium = Field(p, "EMmedium");
        Emenu = Field(p, "Emenu");
        Eregion = Field(p, "Eregion");
        CheckCopyprotected = Named<QCheckBox>(p, "CheckCopyprotected");
        CheckCopyprotected->setText(QStringLiteral("Chráněno proti kopírování"));
        CheckCopyprotected->setAttribute(Qt::WA_TransparentForMouseEvents);
        SEvelikostmedia = Spin(p, "SEvelikostmedia");
        SEMdelka = Field(p, "SEMdelka");
        SEMnc = Spin(p, "SEMnc");
        SEMpc = Spin(p, "SEMpc");
        SEdks = Spin(p, "SEdks");
        SEMksmedii = Spin(p, "SEMksmedii");
        form->addRow(QStringLiteral("Název:"), EMnazev);
        form->addRow(QStringLiteral("Číslo:"), EMcislo);
        form->addRow(QStringLiteral("Typ:"), EMtyp);
        form->addRow(QStringLiteral("Datum:"), EMdatum);
        form->addRow(QStringLiteral("Čárový kód:"), EMckod);
        form->addRow(QStringLiteral("Umístění:"), EMumisteni);
        form->addRow(QStringLiteral("Medium:"), EMmedium);
        form->addRow(QStringLiteral("Menu:"), Emenu);
        form->addRow(QStringLiteral("Region:"), Eregion);
        form->addRow(QString(), CheckCopyprotected);
        form->addRow(QStringLiteral("Velikost média:"), SEvelikostmedia);
        form->addRow(QStringLiteral("Délka:"), SEMdelka);
        form->addRow(QStringLiteral("Nákupní cena:"), SEMnc);
        form->addRow(QStringLiteral("Cena za půjčení:"), SEMpc);
        form->addRow(QStringLiteral("Ks k půjčení:"), SEdks);
        form->addRow(QStringLiteral("Počet medií:"), SEMksmedii);
        // The collection and theme labels are made by hand and kept in members, because
        // FillFilmDetailPanel hides label and field together for a film without a collection.
        Lkolekce = new QLabel(QStringLiteral("Kolekce:"), p);
        Lkolekce->setObjectName(QStringLiteral("Lkolekce"));
        Ekolekce = Field(p, "Ekolekce");
        Ltema = new QLabel(QStringLiteral("Téma:"), p);
        Ltema->setObjectName(QStringLiteral("Ltema"));
        Etema = Field(p, "Etema");
        form->addRow(Lkolekce, Ekolekce);
        form->addRow(Ltema, Etema);
        l->addLayout(form, 1);
        auto* prints = Named<QTabWidget>(p, "PCmediumobrazky");
        auto* printsPage = Named<QWidget>(prints, "TSpotisky");
        prints->addTab(printsPage, QStringLiteral("Potisky"));
        (new QVBoxLayout(printsPage))
            ->addWidget(Npotisky =
                            NameControls(Named<PictureNavigator>(printsPage, "Npotisky"), "", "potisk"));
        l->addWidget(prints, 1);
    }
    PictureViews::Attach(*Nobaly, db_, true);
    PictureViews::Attach(*Ngalerie, db_, true);
    PictureViews::Attach(*Npotisky, db_, false); // the print pictures open no preview
    // A QLabel has no clicked signal, so the page watches the booklet's mouse events itself, in
    // eventFilter.
    Ibooklet->installEventFilter(this);
}

// isVisibleTo asks whether the holder would be seen if this page were, so the answer holds also
// while another tab covers the page, where isVisible would say false. Before the first film is
// drawn the holder is hidden and the answer is false.
bool FilmDetailPage::StyledShown() const {
    return browserHolder_->isVisibleTo(const_cast<FilmDetailPage*>(this)) && Pbezstylu->isHidden();
}

void FilmDetailPage::SetLinksEnabled(bool on) {
    for (QToolButton* b : {Ldurl, Ldkurl, Ldkadd, Ldhodadd})
        b->setEnabled(on);
}

// ShowFilmDetail leaves the counter and the arrows alone when there is a film, so code that has
// moved the row calls this as well.
void FilmDetailPage::UpdateNavigation() {
    SetNavigation(db_.UQfilm, LFDpocet, SBFDfirst, SBFDprior, SBFDnext, SBFDlast);
}

void FilmDetailPage::ShowEmptyList() {
    LFDpocet->setText(QStringLiteral("0 z 0"));
    for (QToolButton* b : {SBFDfirst, SBFDprior, SBFDnext, SBFDlast})
        b->setEnabled(false);
    Ibooklet->clear();
    // Emptied along with the label, so that a click on the bare frame finds no picture of an
    // earlier film.
    booklet_ = QPixmap();
}

// Draws the current film in the face the settings ask for; the seen button comes first, as it
// belongs to both. For the styled face it loads the record, renders the template into
// DetailTempFile and points the browser at that file. For the panel it picks the visible tabs and
// fills the fields. Without a current film only the empty state is set.
void FilmDetailPage::ShowFilmDetail() {
    if (!HasRow(db_.UQfilm)) {
        ShowEmptyList();
        return;
    }
    ShowSeenInfo();
    TMyAppConfig& config = SettingsOf(db_);
    // HtmlExportFolder is borrowed: the drawing runs with the detail's own folder in it, and the
    // last line puts the saved value back. A return added in between would leave the detail folder
    // in the settings.
    const QString savedHtmlFolder = config.HtmlExportFolder;
    config.HtmlExportFolder = config.DetailFolder;
    config.PictureExportFolder = config.DetailFolder;
    const QString filmId = db_.UQfilm->Text(QStringLiteral("id"));
    if (config.UseDetailStyle) {
        // The old page goes first, so that a rendering that writes nothing cannot leave the
        // previous film's page to be shown under this one.
        QFile::remove(config.DetailTempFile);
        db_.Pictures->LoadFilmOutput(filmId);
        TDataOut& out = *db_.Pictures->DataOut;
        const bool hasPage = DetailRules::OnlineLinksEnabled(out.kvl_id);
        SetLinksEnabled(hasPage);
        // Only a film with a positive online id has a page on the service: the style gets no address for the
        // others (the shipped style leaves a link without an address out).
        if (!hasPage) {
            out.kvlurl.clear();
            out.kkvlurl.clear();
        }
        // Closes the folder with a slash where it lacks one: out/detail becomes out/detail/. An
        // empty folder stays empty, because a lone slash would name the root.
        if (!config.PictureExportFolder.isEmpty() && !config.PictureExportFolder.endsWith(QLatin1Char('/')))
            config.PictureExportFolder += QLatin1Char('/');
        db_.Pictures->RenderDetailTemplate(config.DetailTemplateFile, QString(), true, false);
        // Tags the page refused (a path out of its folder and the like) are said once per page, as text.
        if (!db_.Pictures->TemplateProblems.isEmpty())
            emit db_.statusText(QStringLiteral("Šablona detailu: ") +
                                db_.Pictures->TemplateProblems.join(QStringLiteral("; ")).toHtmlEscaped());
        // Made with the first styled page, so a user who stays with the panel never starts a
        // browser here.
        if (!browser_) {
            browser_ = db_.Film->MakeBrowser(browserHolder_);
            browserHolder_->layout()->addWidget(browser_->Widget());
        }
        browser_->ShowFile(config.DetailTempFile);
        browserHolder_->show();
        Pbezstylu->hide();
    } else {
        // The settings count the pages from 1, the tabs from 0: tab 0, the cast, follows
        // ShowFilmPages[1] and tab 6, the medium, ShowFilmPages[7]. The array therefore needs at
        // least eight entries.
        for (int i = 0; i < 7; ++i)
            PCdetail->setTabVisible(i, config.ShowFilmPages[i + 1]);
        FillFilmDetailPanel();
        Pbezstylu->show();
        browserHolder_->hide();
    }
    SBFDzmenitstyl->setEnabled(config.UseDetailStyle);
    config.HtmlExportFolder = savedHtmlFolder;
}

// Copies the loaded record into the widgets, field by field. o is a reference to the shared
// DataOut and not a copy, so nothing called on the way may load another film before its last field
// is read. The booklet, the three picture strips and the cast, bonus and prize grids do not come
// from o; they are read from the database by the film's or the medium's id.
void FilmDetailPage::FillFilmDetailPanel() {
    if (!HasRow(db_.UQfilm)) return;
    DataSet& film = *db_.UQfilm;
    const QString filmId = film.Text(QStringLiteral("id"));
    db_.Pictures->LoadFilmOutput(filmId);
    const TDataOut& o = *db_.Pictures->DataOut;
    const QString sep = QStringLiteral(", ");

    Ltypfilmu->setText(o.typ);
    Lcislo->setText(o.cislo_filmu);
    Lnazev->setText(o.nazev);
    Loriginal_nazev->setText(o.puvodni_nazev);
    Lzeme->setText(o.CountryList(sep));
    Ldelka->setText(o.delka);
    Lrezie->setText(o.CrewList(false, sep, 5));
    Lrok->setText(o.rok);
    Lzanr->setText(o.GenreList(sep));
    Lzvuky->setText(o.AudioList(sep));
    Ltitulky->setText(o.SubtitleList(sep));
    IDoscar->setVisible(o.oscar);
    IDclev->setVisible(o.clev);
    REinfo->setPlainText(o.obsah);

    // With three stars the labels 0, 1 and 2 are shown and 3 and 4 hidden; the hiding matters
    // because the labels still carry the state of the film before.
    const int stars = DetailRules::StarCount(o.vlastni_hodnoceni);
    for (int i = 0; i < 5; ++i)
        Stars[i]->setVisible(i < stars);
    // A position below zero means that the flag is not shown; a shown one moves sideways to its
    // position and keeps its height. Visibility is set for all eight, which clears the flags left
    // from the film before.
    const auto positions = DetailRules::FlagPositions(o.vlajecky);
    for (int i = 0; i < 8; ++i) {
        Flags[i]->setVisible(positions[i] >= 0);
        if (positions[i] >= 0) Flags[i]->move(positions[i], Flags[i]->y());
    }
    SetLinksEnabled(DetailRules::OnlineLinksEnabled(o.kvl_id));
    LoadBooklet(filmId);

    Edistributor->setText(o.distributor);
    QLineEdit* crew[6] = {Eproducent, Enamet, Escenar, Ekamera, Ehudba, Ezvuk};
    // professions[i] belongs to crew[i]: the producer field asks CrewList for 7, the story field
    // for 0, and so on to the sound field with 4. Both arrays have to keep the same order and
    // length.
    const int professions[6] = {7, 0, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i)
        crew[i]->setText(o.CrewList(false, sep, professions[i]));
    Eodkaz->setText(o.url);
    db_.OpenQuery(UQhd, FilmEditorRules::CastSql(filmId));
    Emenu->setText(o.menu);
    Eformat->setText(o.format_obrazu);
    Enorma->setText(o.norma_obrazu);
    SEhodnoceni->setText(o.hodnoceni);

    // The rule returns a text and whether a date goes with it; the date is written either way and
    // only its visibility follows.
    const auto seen = DetailRules::SeenLabel(o.shlednuto, o.shlednuto_krat);
    Lshlednuto->setText(seen.text);
    LFDsdatum->setText(o.shlednuto_datum);
    LFDsdatum->setVisible(seen.dateVisible);

    Lcernobily->setText(MessageText(o.cernobily ? 79 : 80));
    REvinfo->setPlainText(o.poznamka);
    Esvinfo->setText(o.kratka_poznamka);
    EDedice->setText(o.edice);
    EDstatus->setText(o.status);
    SEkvalita->setValue(DetailRules::IntOr(o.kvalita, 100));
    Epristupnost->setText(o.pristupnost);
    Ehlavni_role->setText(o.CastList(false, true, false, sep));
    CheckV1->setChecked(DetailRules::IntOr(o.v_check1, 0) != 0);
    CheckV2->setChecked(DetailRules::IntOr(o.v_check2, 0) != 0);
    CheckV3->setChecked(DetailRules::IntOr(o.v_check3, 0) != 0);
    SEVi->setValue(DetailRules::IntOr(o.v_cislo1, 0));
    SEVf->setValue(DetailRules::RealOf(o.v_cislo2));
    EV1->setText(o.v_text1);
    EV2->setText(o.v_text2);
    EV3->setText(o.v_text3);
    EV4->setText(o.v_text4);

    const auto region = DetailRules::FilmRegion(
        {o.region1, o.region2, o.region3, o.region4, o.region5, o.region6, o.regiona, o.regionb, o.regionc});
    Eregion->setText(region.text);
    Eregion->setToolTip(region.hint);
    CheckCopyprotected->setChecked(o.copyprotected);
    SEvelikostmedia->setValue(DetailRules::IntOr(o.velikostmedia, 0));
    SEMdelka->setText(o.delka_media);
    EMdatum->setText(o.datum_media);
    EMnazev->setText(o.nazev_media);
    EMckod->setText(o.ckod_media);
    EMcislo->setText(o.cislo_media);
    EMtyp->setText(o.typ_media);
    EMumisteni->setText(o.lokace);
    EMmedium->setText(o.medium);
    SEMnc->setValue(DetailRules::IntOr(o.cena, 0));
    SEMpc->setValue(DetailRules::IntOr(o.pujcovne, 0));
    SEdks->setValue(DetailRules::IntOr(o.dks, 1));
    SEMksmedii->setValue(DetailRules::IntOr(o.ksmedii, 1));
    // The theme counts only within a collection: without one the four widgets are hidden and both
    // texts emptied, even if the record carries a theme.
    const bool collection = !o.kolekce.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{Lkolekce, Ekolekce, Ltema, Etema})
        w->setVisible(collection);
    Ekolekce->setText(collection ? o.kolekce : QString());
    Etema->setText(collection ? o.tema : QString());

    Eformat_videa->setText(o.fvidea);
    Evkb->setText(o.vkb);
    Eformat_audia->setText(o.faudia);
    Eakb->setText(o.akb);
    Erozliseni->setText(o.rozliseni);
    Eframerate->setText(o.framerate);
    Esoubor->setText(o.soubor);
    Ecesta->setText(o.cesta);
    // Kept in a member because SBplayaviClick needs the path later. The play button appears only
    // if the file exists at this moment, so a film on a disc that is not inserted gets none.
    PlayPath = DetailRules::FilmFilePath(o.cesta, o.soubor);
    SBplayavi->setVisible(!PlayPath.isEmpty() && QFileInfo::exists(PlayPath));
    SEvelikost->setValue(DetailRules::IntOr(o.velikost, 0));

    const QString base = PictureBaseOf(db_);
    Nobaly->Load(*db_.UniDatabase, base, PictureKind::FilmCover, filmId);
    // Prints go by the medium's id, covers and gallery by the film's, so two films on one disc
    // show the same prints.
    Npotisky->Load(*db_.UniDatabase, base, PictureKind::MediumPrint, film.Text(QStringLiteral("medium_id")));
    Ngalerie->Load(*db_.UniDatabase, base, PictureKind::Gallery, filmId);

    db_.OpenQuery(UQbonus, FilmEditorRules::BonusSql(filmId));
    db_.OpenQuery(UQceny, FilmEditorRules::PrizeSql(filmId));
}

void FilmDetailPage::LoadBooklet(const QString& filmId) {
    bool ok = false;
    const QByteArray bytes = PictureStore(*db_.UniDatabase, PictureBaseOf(db_)).ReadBooklet(filmId, &ok);
    if (!ok) return; // an unreadable booklet leaves the picture as it was
    // Empty bytes with ok set mean that the film has no booklet: unlike a failed read, this clears
    // the picture and the preview with it.
    if (bytes.isEmpty()) {
        Ibooklet->clear();
        booklet_ = QPixmap();
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes, "JPEG")) return;
    const QSize room = Ibooklet->size();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Stored before the scaling, so the preview gets the picture in full size and only the label's
    // copy is reduced.
    booklet_ = pixmap;
    // Pictures are reduced but never enlarged, with their proportions kept: 600 x 900 in the 130 x
    // 185 frame becomes 123 x 185, while 100 x 150 is shown as it is.
    if (image.width() >= room.width() || image.height() >= room.height())
        pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Ibooklet->setPixmap(pixmap);
}

// Works from the row of UQfilm and not from DataOut, so ShowFilmDetail can call it before the
// record is loaded.
void FilmDetailPage::ShowSeenInfo() {
    if (!HasRow(db_.UQfilm)) return;
    DataSet& film = *db_.UQfilm;
    const auto b = DetailRules::SeenButtonOf(int(film.Int(QStringLiteral("shlednuto"))),
                                             film.Text(QStringLiteral("shlednuto_datum")),
                                             film.Text(QStringLiteral("shlednuto_krat")));
    SBshlednuto->setText(b.caption);
    SBshlednuto->setProperty("ImageIndex", b.imageIndex);
    // The tooltip is rich text, so the title and the lines are escaped to keep a character such as
    // an ampersand from being read as markup. The breaks put in by join are escaped along with the
    // text, and the replace turns them back into real ones.
    SBshlednuto->setToolTip(QStringLiteral("<b>") + b.title.toHtmlEscaped() + QStringLiteral("</b><br>") +
                            b.lines.join(QStringLiteral("<br>"))
                                .toHtmlEscaped()
                                .replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>")));
    SBshlednuto->setProperty("HintTitle", b.title);
    SBshlednuto->setProperty("HintLines", b.lines);
}

// Common end of the three ways to change the seen state. SeenRules writes through the connection
// and not through the data set, so the row is read again first; otherwise the button and the next
// toggle would work with the old value. The film list passes false for redraw: the detail is drawn
// anew anyway when its tab is opened.
void FilmDetailPage::AfterSeenChange(bool redraw) {
    db_.UQfilm->RefreshRecord();
    if (!redraw) return;
    ShowSeenInfo();
    ShowFilmDetail();
}

void FilmDetailPage::SBshlednutoClick() {
    if (!HasRow(db_.UQfilm)) return;
    QThread::msleep(100);
    SeenRules::Toggle(*db_.UniDatabase, db_.UQfilm->Text(QStringLiteral("id")),
                      int(db_.UQfilm->Int(QStringLiteral("shlednuto"))), false, Clock::Today());
    AfterSeenChange(true);
}

void FilmDetailPage::ToggleSeenFromList() {
    // The same steps as the button's click, but with the other value of Toggle's flag and without
    // a redraw, as this command belongs to the film list.
    if (!HasRow(db_.UQfilm)) return;
    QThread::msleep(100);
    SeenRules::Toggle(*db_.UniDatabase, db_.UQfilm->Text(QStringLiteral("id")),
                      int(db_.UQfilm->Int(QStringLiteral("shlednuto"))), true, Clock::Today());
    AfterSeenChange(false);
}

// Takes the date and the number of viewings by hand. The dialog starts with the row's count and
// with a date that EntryDate picks from the stored one and today's. A dialog that is not confirmed
// returns before anything is written.
void FilmDetailPage::PMshlednutozadatClick() {
    if (!HasRow(db_.UQfilm)) return;
    DataSet& film = *db_.UQfilm;
    TFaddshlednuto dialog(window());
    dialog.Datum->setDate(SeenRules::EntryDate(film.Date(QStringLiteral("shlednuto_datum")), Clock::Today()));
    dialog.SEkrat->setValue(int(film.Int(QStringLiteral("shlednuto_krat"))));
    if (!RunSeenDialog(dialog)) return;
    SeenRules::WriteEntry(*db_.UniDatabase, film.Text(QStringLiteral("id")), dialog.Datum->date(),
                          dialog.SEkrat->value(), int(film.Int(QStringLiteral("shlednuto"))));
    AfterSeenChange(true);
}

void FilmDetailPage::SBFDprepnoutvzhledClick() {
    TMyAppConfig& config = SettingsOf(db_);
    config.UseDetailStyle = !config.UseDetailStyle;
    // Set here as well, because ShowFilmDetail returns before its own call when there is no
    // current film.
    SBFDzmenitstyl->setEnabled(config.UseDetailStyle);
    ShowFilmDetail();
}

void FilmDetailPage::SBFDzmenitstylClick() {
    TMyAppConfig& config = SettingsOf(db_);
    config.PictureExportFolder = config.DetailFolder;
    DetailPageServices* services = db_.Film->DetailServices;
    // Absent services and a choice that returns nothing end the same way: chosen holds no value,
    // and the template and the shown page stay as they were.
    const auto chosen =
        services ? services->ChooseStyle(config.DetailFolder, config.DetailTemplateFile) : std::nullopt;
    if (!chosen) return;
    config.DetailTemplateFile = *chosen;
    ShowFilmDetail();
    UpdateNavigation();
}

QString FilmDetailPage::CurrentPanelPageName() const {
    QWidget* page = PCdetail->currentWidget();
    return page ? page->objectName() : QString();
}

// Opens the editor through the film list's own action. EditFromDetail and the name of the open tab
// tell the film part where the call comes from, so both are set before trigger. Slots connected
// directly run inside trigger and still find the flag set; it falls only after the redraw.
void FilmDetailPage::SBFDeditujfilmClick() {
    db_.Film->EditFromDetail = true;
    db_.Film->DetailPageName = CurrentPanelPageName();
    if (db_.Film->SBeditujfilm) db_.Film->SBeditujfilm->trigger();
    ShowFilmDetail();
    db_.Film->EditFromDetail = false;
}

void FilmDetailPage::SBFDtiskClick() {
    if (db_.Film->DetailServices) db_.Film->DetailServices->PrintFilm();
}

void FilmDetailPage::SBFDgalerieClick() {
    if (!HasRow(db_.UQfilm)) return;
    // A model of its own, loaded at the click, and not the one behind Ngalerie: that is filled
    // with the panel only and in the styled face could be empty or hold another film's pictures.
    PictureNavigatorModel gallery;
    gallery.Load(*db_.UniDatabase, PictureBaseOf(db_), PictureKind::Gallery,
                 db_.UQfilm->Text(QStringLiteral("id")));
    PictureViews::ShowSlideshow(window(), db_.Placements, SettingsOf(db_).DockIniFile, gallery.Paths());
}

// The release of the left button opens the full-size picture kept by LoadBooklet, and true ends
// the event there; other events go on to their target.
bool FilmDetailPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Ibooklet && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        PictureViews::ShowPreview(this, booklet_);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Uses the id of the record loaded last, the same one that decided whether the link buttons are
// enabled. The test is repeated because Pictures or its DataOut may be null, which leaves onlineId
// empty.
void FilmDetailPage::OpenServiceLink(const QString& page) {
    const QString onlineId =
        db_.Pictures && db_.Pictures->DataOut ? db_.Pictures->DataOut->kvl_id : QString();
    if (!DetailRules::OnlineLinksEnabled(onlineId)) return;
    db_.Film->OpenServicePage(page, onlineId);
}

void FilmDetailPage::SBplayaviClick() {
    if (PlayPath.isEmpty()) return;
    // The file was there when the panel was filled but may have gone since, so a failed start is
    // told to the user with the path.
    if (!Launcher::OpenVideoFile(PlayPath))
        Ui::Message(this, QStringLiteral("Soubor nelze přehrát:\n") + PlayPath, QStringLiteral("Přehrát"));
}

void FilmDetailPage::Navigate(int step) {
    if (!HasRow(db_.UQfilm)) return;
    Move(db_.UQfilm, step);
    ShowFilmDetail();
    UpdateNavigation();
}

void FilmDetailPage::keyPressEvent(QKeyEvent* event) {
    // With Ctrl or Shift held the keys are not shortcuts here, and the event goes on to the base
    // class.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        QToolButton* target = nullptr;
        switch (event->key()) {
        case Qt::Key_Left:
            target = SBFDprior;
            break;
        case Qt::Key_Right:
            target = SBFDnext;
            break;
        case Qt::Key_Home:
            target = SBFDfirst;
            break;
        case Qt::Key_End:
            target = SBFDlast;
            break;
        default:
            break;
        }
        // The key counts as handled even when its button is disabled, so a press at the end of the
        // list does not travel on to a parent widget. Going through click keeps keyboard and mouse
        // on the same path into Navigate.
        if (target) {
            if (target->isEnabled()) target->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// ==== the profile page ====

FilmProfilePage::FilmProfilePage(TFdb& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("TSprofil"));
    auto* layout = new QVBoxLayout(this);
    // A notice that stands in for the profile while it opens in an external browser; its button
    // brings the profile back into the window. ShowProfile decides which of the two is seen.
    Pprofil = Named<QWidget>(this, "Pprofil");
    auto* notice = new QVBoxLayout(Pprofil);
    notice->addWidget(
        new QLabel(QStringLiteral("Profil filmu se zobrazuje v externím prohlížeči."), Pprofil));
    SBinterniprohlizec = Button(Pprofil, "SBinterniprohlizec", QStringLiteral("Zobrazovat v okně programu"));
    notice->addWidget(SBinterniprohlizec);
    notice->addStretch(1);
    layout->addWidget(Pprofil);
    Pprofil->hide();
    connect(SBinterniprohlizec, &QToolButton::clicked, this, &FilmProfilePage::SBinterniprohlizecClick);
}

FilmProfilePage::~FilmProfilePage() = default;

// Shows the current film's online profile, either in an external browser with the notice here, or
// in a browser embedded in this page. An id below 1 means that there is no profile: nothing is
// opened, and CreateDetailPages keeps the tab disabled for such a film.
void FilmProfilePage::ShowProfile() {
    if (!HasRow(db_.UQfilm)) return;
    const int id = int(db_.UQfilm->Int(QStringLiteral("kvl_id")));
    if (id < 1) return;
    const TMyAppConfig& config = SettingsOf(db_);
    // The logged-in address carries the user's login: it goes to the embedded browser only.
    const QString loggedIn =
        db_.Catalogue ? db_.Catalogue->ServiceLoginAddress(QStringLiteral("2"), QString::number(id))
                      : QString();
    const QString plain = DetailRules::FilmPageAddress(config.ServiceHomeUrl, id);
    if (config.ExternalBrowser) {
        // Hidden but not destroyed, and ProfileKvlId stays, so going back to the embedded browser
        // with the same film shows the page already loaded.
        if (browser_) browser_->Widget()->hide();
        Pprofil->show();
        Launcher::OpenWebAddress(plain);
        return;
    }
    Pprofil->hide();
    if (!browser_) {
        browser_ = db_.Film->MakeBrowser(this);
        layout()->addWidget(browser_->Widget());
    }
    browser_->Widget()->show();
    QString address = plain;
    if (!ProfileLoggedIn && !loggedIn.isEmpty()) {
        address = loggedIn;
        ProfileLoggedIn = true;
    }
    // Coming back to the tab with the same film leaves the page as the user left it; another id
    // loads its own page and is remembered.
    if (id != ProfileKvlId) {
        browser_->ShowAddress(address);
        ProfileKvlId = id;
    }
}

void FilmProfilePage::SBinterniprohlizecClick() {
    SettingsOf(db_).ExternalBrowser = false;
    ShowProfile();
}

// ==== the film page's page control ====

void FilmPart::SetBrowserFactory(std::function<std::unique_ptr<DetailBrowser>(QWidget* parent)> factory) {
    browserFactory_ = std::move(factory);
}

// Hands a new browser over to the caller, who owns it. The factory is used if one was set,
// otherwise the web one is made. Browsers already made stay as they are when the factory changes,
// since the pages keep theirs.
std::unique_ptr<DetailBrowser> FilmPart::MakeBrowser(QWidget* parent) const {
    return browserFactory_ ? browserFactory_(parent) : DetailBrowser::MakeWeb(parent);
}

// Wraps the film list in a tab control, puts the detail and the profile beside it and ties them to
// the film data set. A page is drawn when its tab comes to the front and not on each row change,
// so moving through the list costs just the tab states and the counter.
void FilmPart::CreateDetailPages() {
    PCfilm = WrapInPageControl(db.TSfilmy, "PCfilm", "TSfilmprehled", QStringLiteral("Přehled filmů"),
                               &TSfilmprehled);
    TSfilmdetail = new FilmDetailPage(db, PCfilm);
    PCfilm->addTab(TSfilmdetail, QStringLiteral("Detail filmu"));
    TSprofil = new FilmProfilePage(db, PCfilm);
    PCfilm->addTab(TSprofil, QStringLiteral("Profil filmu na KVL"));
    connect(PCfilm, &QTabWidget::currentChanged, this, [this] {
        if (PCfilm->currentWidget() == TSfilmdetail) {
            TSfilmdetail->ShowFilmDetail();
            TSfilmdetail->UpdateNavigation();
            // The arrow keys work in the detail at once, without a click into it.
            TSfilmdetail->setFocus();
        } else if (PCfilm->currentWidget() == TSprofil) {
            TSprofil->ShowProfile();
        }
    });
    // Runs when the film set scrolls, resets its view or is loaded. Without rows both tabs are
    // disabled and the detail is set to its empty state; with rows the counter follows, but no
    // film is drawn.
    auto followFilm = [this] {
        const bool rows = HasRows(db.UQfilm);
        // The tab bar paints itself again on every call, changed or not, and this follows every key of a
        // quick search.
        const auto enable = [this](QWidget* page, bool on) {
            const int index = PCfilm->indexOf(page);
            if (PCfilm->isTabEnabled(index) != on) PCfilm->setTabEnabled(index, on);
        };
        enable(TSfilmdetail, rows);
        // RecNo is tested before the field is read, because a list with rows may stand on none of
        // them; the && then stops and Int is not called. The id has to be above zero, the same
        // limit that ShowProfile sets.
        enable(TSprofil, rows && db.UQfilm->RecNo() >= 0 && db.UQfilm->Int(QStringLiteral("kvl_id")) > 0);
        if (rows)
            TSfilmdetail->UpdateNavigation();
        else
            TSfilmdetail->ShowEmptyList();
    };
    connect(db.UQfilm, &DataSet::AfterScroll, this, followFilm);
    connect(db.UQfilm, &DataSet::ViewReset, this, followFilm);
    connect(db.UQfilm, &DataSet::Loaded, this, followFilm);
    connect(db.DBGfilm, &QAbstractItemView::doubleClicked, this, [this] {
        // Changing the tab is enough: the currentChanged handler draws the film.
        if (HasRows(db.UQfilm)) PCfilm->setCurrentWidget(TSfilmdetail);
    });
    // The film list's "Změnit shlédnuto", among its editing commands.
    if (db.PMfilm) {
        QMenu* editing = nullptr;
        // Finds the submenu by its visible title and takes the last match; if there is none, it is
        // made here. The command joins the other editing commands only if their submenu was added
        // to PMfilm before this runs.
        for (QAction* a : db.PMfilm->actions())
            if (a->menu() && a->text() == QStringLiteral("Editační funkce")) editing = a->menu();
        if (!editing) editing = db.PMfilm->addMenu(QStringLiteral("Editační funkce"));
        QAction* toggle = editing->addAction(QStringLiteral("Změnit shlédnuto"));
        toggle->setObjectName(QStringLiteral("Zmnitshldnuto1"));
        connect(toggle, &QAction::triggered, this, [this] { TSfilmdetail->ToggleSeenFromList(); });
    }
}
