#include "db/Dbhlavni.h"

#include "platform/db/Connection.h"
#include "platform/ui/ChildConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/KeypadShortcuts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
DataGrid* NewGrid(QWidget* parent, const char* name) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    return grid;
}

QWidget* NewPage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(page);
    pages->addTab(page, caption);
    return page;
}

QSplitter* NewSplitter(QWidget* page, QWidget* first, QWidget* second) {
    auto* split = new QSplitter(Qt::Vertical, page);
    // The user moves the line between the two lists; neither can be dragged away, whatever the parts put
    // into the splitter later (a card list, a list with its bar).
    split->setChildrenCollapsible(false);
    split->addWidget(first);
    split->addWidget(second);
    page->layout()->addWidget(split);
    return split;
}
} // namespace

TFdb::TFdb(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Fdb"));
    setWindowTitle(QStringLiteral("Databáze"));
    UniDatabase = std::make_unique<Connection>();
    LocateOptions = {};
}

TFdb::TFdb(TMyAppConfig* config, ProgressWindow* progress, QWidget* parent) : TFdb(parent) {
    Progress = progress;
    Config = config;
}

TFdb::~TFdb() {
    // The parts go while the whole window still stands, the last made first: a part may use the parts
    // below it (the lending part, with its overdue worker, uses the film part) until it goes.
    while (!parts_.isEmpty())
        delete parts_.takeLast();
    // Then the window's lists and pages go with ~QWidget, after its members; the handlers on their signals
    // use the window and its parts (ChildConnections.h).
    ChildConnections::EndAll(this);
}

void TFdb::AddPart(QObject* part) {
    parts_ << part;
}

QAction* TFdb::NewCommand(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QWidget* TFdb::AddPage(const char* name, const QString& caption) {
    return NewPage(PC, name, caption);
}

QString DbWindowData::ProviderName() const {
    const QString provider = UniDatabase->ProviderName();
    return provider.isEmpty() ? QStringLiteral("SQLite") : provider;
}

DataGrid* TFdb::GridAt(Grid g) const {
    switch (g) {
    case GFilm:
        return DBGfilm;
    case GMedium:
        return DBGmedium;
    case GMediumFilm:
        return DBGmediumfilm;
    case GKolekce:
        return DBGkolekce;
    case GKolekceMedium:
        return DBGkolekcemedium;
    case GZakaznik:
        return DBGzakaznik;
    case GPpf:
        return DBGppf;
    case GPpz:
        return DBGppz;
    case GZakpujc:
        return DBGzakpujc;
    case GridCount:
        break;
    }
    return nullptr;
}

QVariantList TFdb::GridLayoutChangedList() const {
    QVariantList flags;
    for (bool f : GridLayoutChanged)
        flags << f;
    return flags;
}

void TFdb::SetGridLayoutChangedList(const QVariantList& flags) {
    for (int i = 0; i < GridCount && i < flags.size(); ++i)
        GridLayoutChanged[i] = flags[i].toBool();
}

void TFdb::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pages give up the room of their lists first; a window smaller than a page's least room (on a
    // small screen, or made small by the user) scrolls the page rather than cut its bars and buttons off.
    auto* room = new QScrollArea(this);
    room->setObjectName(QStringLiteral("PCscroll"));
    room->setFrameShape(QFrame::NoFrame);
    room->setWidgetResizable(true);
    // Its own scroll bars ask for no room the tab area of the main window would have to give, and it takes
    // no focus from the lists: the keys stay theirs.
    room->setMinimumSize(1, 1);
    room->setFocusPolicy(Qt::NoFocus);
    PC = new QTabWidget(room);
    PC->setObjectName(QStringLiteral("PC"));
    room->setWidget(PC);
    layout->addWidget(room);
    connect(PC, &QTabWidget::currentChanged, this, [this] { UseListsOfShownPage(true); });

    TSfilmy = NewPage(PC, "TSfilmy", QStringLiteral("Filmy"));
    DBGfilm = NewGrid(TSfilmy, "DBGfilm");
    TSfilmy->layout()->addWidget(DBGfilm);

    TSmedia = NewPage(PC, "TSmedia", QStringLiteral("Média"));
    DBGmedium = NewGrid(TSmedia, "DBGmedium");
    DBGmediumfilm = NewGrid(TSmedia, "DBGmediumfilm");
    NewSplitter(TSmedia, DBGmedium, DBGmediumfilm);

    TSkolekce = NewPage(PC, "TSkolekce", QStringLiteral("Kolekce"));
    DBGkolekce = NewGrid(TSkolekce, "DBGkolekce");
    DBGkolekcemedium = NewGrid(TSkolekce, "DBGkolekcemedium");
    NewSplitter(TSkolekce, DBGkolekce, DBGkolekcemedium);

    TSpujcovna = NewPage(PC, "TSpujcovna", QStringLiteral("Půjčovna"));
    PCpujcovna = new QTabWidget(TSpujcovna);
    PCpujcovna->setObjectName(QStringLiteral("PCpujcovna"));
    TSpujcovna->layout()->addWidget(PCpujcovna);
    TSzakaznik = NewPage(PCpujcovna, "TSzakaznik", QStringLiteral("Kontakty"));
    DBGzakaznik = NewGrid(TSzakaznik, "DBGzakaznik");
    DBGzakpujc = NewGrid(TSzakaznik, "DBGzakpujc");
    NewSplitter(TSzakaznik, DBGzakaznik, DBGzakpujc);
    TSppf = NewPage(PCpujcovna, "TSppf", QStringLiteral("Přehled půjčených/rezervovaných filmů"));
    DBGppf = NewGrid(TSppf, "DBGppf");
    TSppf->layout()->addWidget(DBGppf);
    TSppz = NewPage(PCpujcovna, "TSppz", QStringLiteral("Přehled půjčených/rezervovaných médií"));
    DBGppz = NewGrid(TSppz, "DBGppz");
    TSppz->layout()->addWidget(DBGppz);
    TSstatistika = NewPage(PCpujcovna, "TSstatistika", QStringLiteral("Statistika"));

    // A moved or resized column marks its grid, so that the layout is saved when the window closes.
    for (int g = 0; g < GridCount; ++g) {
        QHeaderView* header = GridAt(static_cast<Grid>(g))->horizontalHeader();
        connect(header, &QHeaderView::sectionMoved, this, [this, g] {
            if (loadingLayout_ == 0) GridLayoutChanged[g] = true;
        });
        connect(header, &QHeaderView::sectionResized, this, [this, g] {
            if (loadingLayout_ == 0) GridLayoutChanged[g] = true;
        });
    }
}

void TFdb::CreateListCommands() {
    // Selection commands of the nine lists (keypad plus, minus and multiply) and the eight flags of the four
    // main lists (Ctrl + keypad 1 to 8). The list menus connect to these commands by name. The keys belong
    // to one command each, which runs the command of the list in use: nine commands on one key would make
    // the key ambiguous, and an ambiguous key runs nothing.
    static const char* const selectionLists[] = {"PMF",   "PMM",   "PMK",  "PMZ", "PMZAKPUJC",
                                                 "PMPPF", "PMPPZ", "PMMK", "PMMF"};
    static const std::pair<const char*, int> selections[] = {
        {"vse", Qt::Key_Plus}, {"zvse", Qt::Key_Minus}, {"ivse", Qt::Key_Asterisk}};
    auto command = [this](const QString& name) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        addAction(a);
        return a;
    };
    auto key = [this](const QString& suffix, QKeyCombination combination) {
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("Key") + suffix);
        a->setShortcut(QKeySequence(combination));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, suffix] { RunListCommand(suffix); });
        addAction(a);
    };
    for (auto [suffix, k] : selections) {
        for (const char* list : selectionLists)
            command(QString::fromLatin1(list) + QString::fromLatin1(suffix));
        key(QString::fromLatin1(suffix), QKeyCombination(Qt::KeypadModifier, Qt::Key(k)));
    }
    for (int n = 1; n <= 8; ++n) {
        for (const char* list : {"PMF", "PMM", "PMK", "PMZ"})
            command(QString::fromLatin1(list) + QStringLiteral("flags%1").arg(n));
        key(QStringLiteral("flags%1").arg(n),
            QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key(Qt::Key_0 + n)));
    }
    KeypadShortcuts::Serve(); // the keypad keys also where Qt matches no keypad shortcut (X11)
}

void TFdb::FinishCreation() {
    PrepareStatementParts();
    Initialized = true;
    QCoreApplication::processEvents();
}

QString TFdb::ListInUse() const {
    // The list whose grid has the focus, when it is on the page showing; else the page's first list.
    static const std::pair<Grid, const char*> lists[] = {
        {GFilm, "PMF"},          {GMedium, "PMM"},         {GMediumFilm, "PMMF"},
        {GKolekce, "PMK"},       {GKolekceMedium, "PMMK"}, {GZakaznik, "PMZ"},
        {GZakpujc, "PMZAKPUJC"}, {GPpf, "PMPPF"},          {GPpz, "PMPPZ"}};
    const QWidget* page = PC->currentWidget();
    for (auto [grid, list] : lists) {
        const QTableView* view = GridAt(grid);
        if (view->hasFocus() && page && page->isAncestorOf(view) && view->isVisibleTo(page))
            return QString::fromLatin1(list);
    }
    if (page == TSmedia) return QStringLiteral("PMM");
    if (page == TSkolekce) return QStringLiteral("PMK");
    if (page == TSpujcovna) {
        if (DBGppf->isVisibleTo(page)) return QStringLiteral("PMPPF");
        if (DBGppz->isVisibleTo(page)) return QStringLiteral("PMPPZ");
        return QStringLiteral("PMZ");
    }
    return QStringLiteral("PMF");
}

void TFdb::RunListCommand(const QString& suffix) {
    // A list without the command (the flags of a detail list) falls back to the page's main list.
    QAction* a = findChild<QAction*>(ListInUse() + suffix, Qt::FindDirectChildrenOnly);
    if (!a) {
        static const std::pair<QWidget * TFdb::*, const char*> pages[] = {
            {&TFdb::TSmedia, "PMM"}, {&TFdb::TSkolekce, "PMK"}, {&TFdb::TSpujcovna, "PMZ"}};
        QString list = QStringLiteral("PMF");
        for (auto [page, name] : pages)
            if (PC->currentWidget() == this->*page) list = QString::fromLatin1(name);
        a = findChild<QAction*>(list + suffix, Qt::FindDirectChildrenOnly);
    }
    if (a && a->isEnabled()) a->trigger();
}

void TFdb::PrepareStatementParts() {
    const QString provider = ProviderName();
    if (provider == preparedFor_) return;
    preparedFor_ = provider;
    FilmSelect = ListSql::FilmSelect(provider);
    FilmFrom = ListSql::FilmFrom();
    MediumSelect = ListSql::MediumSelect(provider);
    MediumFrom = ListSql::MediumFrom();
    CollectionSelect = ListSql::CollectionSelect();
    CollectionFrom = ListSql::CollectionFrom();
    ContactSelect = ListSql::ContactSelect(provider);
    ContactFrom = ListSql::ContactFrom();
}

void TFdb::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

QString DbWindowData::PadLeft(const QString& text, int length, const QString& fill) {
    if (text.size() > length || fill.isEmpty()) return text;
    QString out = text;
    while (out.size() < length)
        out.prepend(fill);
    return out;
}

QString DbWindowData::AppendEan13CheckDigit(const QString& text) {
    if (text.size() != 12) return text;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar ch = text.at(i);
        const int digit = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0' : 0;
        sum += digit * (i % 2 == 0 ? 1 : 3);
    }
    return text + QString::number((10 - sum % 10) % 10);
}

void TFdb::FormShow() {
    LoadGridLayouts();
    ShowStartPage();
}

void TFdb::LoadGridLayouts() {
    // The contact-loans grid is restored like the other eight: its layout is saved when it changed, and a
    // layout that is saved but never read back would be lost work for the user.
    for (int g = 0; g < GridCount; ++g) {
        QTableView* grid = GridAt(static_cast<Grid>(g));
        ++loadingLayout_;
        LoadGridLayoutOf(grid);
        --loadingLayout_;
        emit gridLayoutLoaded(grid);
    }
}

void TFdb::FormCloseQuery(bool& canClose) {
    RememberAsLastDatabase();
    emit closing();
    canClose = true;
}

// The main window's database commands follow the active child.
void TFdb::FormActivate() {
    emit activated();
}
