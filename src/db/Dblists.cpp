// The lists of a database window: every list is loaded whole by one statement on the window's connection,
// then sorted and filtered on the loaded rows.
#include "db/Dbhlavni.h"
#include "db/GridColumns.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/IdleWork.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>

namespace {
using ListSql::CodeList;

// The saved start order of a main list (sections nfilm, nmedium, nkolekce, NZakaznik).
struct SavedOrder {
    QString text;
    bool startAtFirst = true;
};

template <size_t N> SavedOrder OrderOf(const TListLook& look, const std::array<TListColumn, N>& columns) {
    SavedOrder order;
    order.startAtFirst = look.StartAtFirst;
    if (look.SortColumn >= 0 && size_t(look.SortColumn) < N)
        order.text = ListSql::SortOrderText(columns[size_t(look.SortColumn)].Field, look.SortDirection);
    return order;
}
} // namespace

void TFdb::CreateQueries() {
    auto make = [this](const char* name) {
        auto* q = new DataSet(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SetConnection(UniDatabase.get());
        return q;
    };
    UQfilm = make("UQfilm");
    UQfilm->SetIndexFieldNames(QStringLiteral("id asc"));
    // The short forms of a film's texts that a save writes are their starts.
    UQfilm->SetSharedText(QStringLiteral("info_text"), QStringLiteral("info"));
    UQfilm->SetSharedText(QStringLiteral("vinfo_text"), QStringLiteral("vinfo"));
    UQmedium = make("UQmedium");
    UQkolekce = make("UQkolekce");
    UQzakaznik = make("UQzakaznik");
    UQkolekcemedium = make("UQkolekcemedium");
    UQmediumfilm = make("UQmediumfilm");
    UQppz = make("UQppz");
    UQppf = make("UQppf");
    UQlide = make("UQlide");
    UQc_zvuk = make("UQc_zvuk");
    static const char* const codeListNames[ListSql::CodeListCount] = {
        "UQc_typ",   "UQc_status", "UQc_edice",     "UQc_zeme",   "UQc_distributor", "UQc_menu",
        "UQc_norma", "UQc_format", "UQc_medium",    "UQc_lokace", "UQc_zanr",        "UQc_kanal",
        "UQc_bonus", "UQc_stav",   "UQc_kategorie", "UQc_soutez"};
    for (int i = 0; i < ListSql::CodeListCount; ++i)
        CodeListQueries[size_t(i)] = make(codeListNames[i]);
    for (int kind = 0; kind < 5; ++kind)
        BarcodePartQueries[size_t(kind)] = make(qPrintable(QStringLiteral("UQbarcode%1").arg(kind)));
    UQdotaz = make("UQdotaz");
    UQid = make("UQid");

    const std::pair<QTableView*, DataSet*> bound[] = {{DBGfilm, UQfilm},
                                                      {DBGmedium, UQmedium},
                                                      {DBGmediumfilm, UQmediumfilm},
                                                      {DBGkolekce, UQkolekce},
                                                      {DBGkolekcemedium, UQkolekcemedium},
                                                      {DBGzakaznik, UQzakaznik},
                                                      {DBGppf, UQppf},
                                                      {DBGppz, UQppz}};
    // A data grid keeps its list's current row and its own in step by itself.
    for (auto [grid, set] : bound)
        grid->setModel(new DataSetModel(set, {}, grid));
}

// A grid gets the fields of its list when the list first opens, and then its saved layout.
void TFdb::BindGridColumns(QTableView* grid) {
    auto* model = qobject_cast<DataSetModel*>(grid->model());
    if (!model || !model->Set()->IsOpen()) return;
    if (model->Set()->LoadPending()) {
        // Bound once the rows are there.
        WhenLoaded(model->Set(), 0, [this, grid] { BindGridColumns(grid); });
        return;
    }
    std::vector<GridColumn> columns = GridColumns::For(grid->objectName(), *model->Set());
    if (!model->Columns().empty() && model->Columns().size() == columns.size()) return;
    ++loadingLayout_;
    model->SetColumns(std::move(columns));
    LoadGridLayoutOf(grid);
    --loadingLayout_;
}

bool TFdb::OpenMainList(DataSet* query, const QString& select, const QString& from, const QString& where,
                        const char* refreshKey, int list) {
    query->Close();
    query->SetSql(ListSql::MainListStatement(select, from, where));
    query->SetRefreshSql(ListSql::RefreshStatement(select, from, QString::fromLatin1(refreshKey)));
    const bool restoreOrder = list >= 0 && RestoreSortOnOpen;
    // The saved order is given before the rows come, so that they are sorted once, as they load.
    if (restoreOrder && !SetSavedOrder(query, list)) query->SetIndexFieldNames(QStringLiteral("id asc;"));
    // Only the film list shows when the window opens: the others load when first used (their page shown,
    // a command reading them), which keeps a large catalogue's opening short. A list that could not be read
    // is read at its next use, so that it does not stay empty once the server answers again.
    if (!(list > 0 ? query->OpenWhenUsed() : query->Open())) {
        query->LoadAtNextUse();
        return false;
    }
    if (restoreOrder) {
        // A saved order on a field the list turns out not to have is dropped by the load: by id then.
        auto byIdWhenDropped = [query] {
            if (query->IndexFieldNames().isEmpty()) query->SetIndexFieldNames(QStringLiteral("id asc;"));
        };
        if (query->LoadPending())
            WhenLoaded(query, 1, byIdWhenDropped);
        else
            byIdWhenDropped();
        query->First();
    }
    return true;
}

QString TFdb::SavedOrderText(int list) const {
    const TMyAppConfig* config = Config;
    if (!config) return QString();
    switch (list) {
    case 0:
        return OrderOf(config->FilmList, config->FilmColumns).text;
    case 1:
        return OrderOf(config->MediumList, config->MediumColumns).text;
    case 2:
        return OrderOf(config->CollectionList, config->CollectionColumns).text;
    default:
        return OrderOf(config->ContactList, config->ContactColumns).text;
    }
}

bool TFdb::SetSavedOrder(DataSet* query, int list) {
    // A saved column outside the list's column table gives no order text: it falls back like a column
    // the list does not have.
    const QString order = SavedOrderText(list);
    return !order.isEmpty() && query->SetIndexFieldNames(order);
}

bool TFdb::SavedStartAtFirst(int list) const {
    const TMyAppConfig* config = Config;
    if (!config) return true;
    switch (list) {
    case 0:
        return config->FilmList.StartAtFirst;
    case 1:
        return config->MediumList.StartAtFirst;
    case 2:
        return config->CollectionList.StartAtFirst;
    default:
        return config->ContactList.StartAtFirst;
    }
}

bool TFdb::OpenFilmQuery() {
    PrepareStatementParts();
    const bool ok = OpenMainList(UQfilm, FilmSelect, FilmFrom, FilmWhere, ListSql::FilmRefreshKey, -1);
    if (ok) BindGridColumns(DBGfilm);
    return ok;
}

bool TFdb::OpenMediumQuery() {
    ReloadMediumFilmsOnScroll = true;
    PrepareStatementParts();
    const bool ok =
        OpenMainList(UQmedium, MediumSelect, MediumFrom, MediumWhere, ListSql::MediumRefreshKey, 1);
    if (ok) BindGridColumns(DBGmedium);
    return ok;
}

bool TFdb::OpenCollectionQuery() {
    PrepareStatementParts();
    const bool ok = OpenMainList(UQkolekce, CollectionSelect, CollectionFrom, CollectionWhere,
                                 ListSql::CollectionRefreshKey, 2);
    if (ok) BindGridColumns(DBGkolekce);
    return ok;
}

bool TFdb::OpenContactQuery() {
    PrepareStatementParts();
    const bool ok =
        OpenMainList(UQzakaznik, ContactSelect, ContactFrom, ContactWhere, ListSql::ContactRefreshKey, 3);
    if (ok) BindGridColumns(DBGzakaznik);
    return ok;
}

bool TFdb::OpenDetailList(DataSet* query, const QString& sql, QTableView* grid,
                          const QList<QAction*>& commands) {
    query->Close();
    query->SetSql(sql);
    if (!query->Open()) {
        for (QAction* a : commands)
            a->setEnabled(false);
        return false;
    }
    const bool rows = query->RecordCount() > 0;
    for (QAction* a : commands)
        a->setEnabled(rows);
    if (RestoreSortOnOpen) {
        if (!query->SetIndexFieldNames(QStringLiteral("poradi asc;")))
            query->SetIndexFieldNames(QStringLiteral("id asc;"));
        query->First();
    }
    BindGridColumns(grid);
    return true;
}

bool TFdb::OpenCollectionMediaQuery() {
    const QString id = UQkolekce->IsOpen() && UQkolekce->RecordCount() > 0
                           ? UQkolekce->Text(QStringLiteral("id"))
                           : QStringLiteral("-1");
    return OpenDetailList(UQkolekcemedium, ListSql::CollectionMediaStatement(ProviderName(), id),
                          DBGkolekcemedium, CollectionMediaCommands);
}

bool TFdb::OpenMediumFilmsQuery() {
    const QString id = UQmedium->IsOpen() && UQmedium->RecordCount() > 0
                           ? UQmedium->Text(QStringLiteral("id"))
                           : QStringLiteral("0");
    return OpenDetailList(UQmediumfilm, ListSql::MediumFilmsStatement(id), DBGmediumfilm, MediumFilmCommands);
}

bool TFdb::OpenMediumLoansQuery() {
    UQppz->Close();
    UQppz->SetSql(ListSql::MediumLoansStatement());
    const bool ok = UQppz->Open();
    if (ok) BindGridColumns(DBGppz);
    return ok;
}

bool TFdb::OpenFilmLoansQuery() {
    UQppf->Close();
    UQppf->SetSql(ListSql::FilmLoansStatement());
    const bool ok = UQppf->Open();
    if (ok) BindGridColumns(DBGppf);
    return ok;
}

bool TFdb::OpenPeopleQuery() {
    UQlide->Close();
    UQlide->SetSql(ListSql::PeopleStatement());
    return UQlide->Open();
}

bool TFdb::OpenAudioLanguageQuery() {
    return OpenQuery(UQc_zvuk, ListSql::AudioLanguageStatement());
}

bool TFdb::OpenCodeListQuery(ListSql::CodeList list) {
    DataSet* query = CodeListQuery(list);
    const QString order = ListSql::CodeListClientOrder(list);
    if (!order.isEmpty()) query->SetIndexFieldNames(order);
    return OpenQuery(query, ListSql::CodeListStatement(list));
}

bool TFdb::OpenBarcodePartQueries() {
    bool ok = true;
    for (int kind = 0; kind < 5; ++kind) {
        DataSet* query = BarcodePartQueries[size_t(kind)];
        query->Close();
        query->SetSql(ListSql::BarcodePartStatement(kind));
        if (!query->Open()) ok = false;
    }
    return ok;
}

bool DbWindowData::OpenQuery(DataSet* query, const QString& sql) {
    if (!query) return false;
    query->Close();
    query->SetSql(sql);
    if (!query->Open()) return false;
    query->First();
    return true;
}

bool DbWindowData::QueryHasRows(const QString& sql) {
    UQdotaz->Close();
    UQdotaz->SetSql(sql);
    if (!UQdotaz->Open()) return false;
    const bool rows = UQdotaz->RecordCount() > 0;
    UQdotaz->Close();
    return rows;
}

bool TFdb::OpenBookletTable() {
    // The booklet pictures are written and read by their owners' editors with statements of their own; the
    // window only makes sure the table answers, without loading every picture of the catalogue.
    bool ok = false;
    UniDatabase->Select(QStringLiteral("select id, film_id from booklet where 1=0"), &ok);
    return ok;
}

bool TFdb::OpenAllTables(bool showProgress) {
    // The lists' idle work (searched columns, link tables) waits until every list is loaded and the window
    // has been painted.
    const IdleWork::Hold hold;
    bool result = true;
    // A connection lost on the way (its wait given up, its server gone) ends the loading there: each list
    // after it would connect and wait for the server again. The lists not reached stay as they were.
    auto step = [&](bool ok) {
        if (!ok) result = false;
        return !UniDatabase->IsLost();
    };
    auto progress = [&](const QString& text, int percent) {
        if (showProgress) ShowSplashProgress(text, percent);
    };
    PrepareStatementParts();
    progress(QStringLiteral("Načítám tabulky"), 5);
    if (!step(OpenCollectionQuery())) return false;
    progress(QString(), 25);
    if (!step(OpenFilmQuery())) return false;
    progress(QString(), 40);
    if (!step(OpenMediumQuery())) return false;
    progress(QString(), 50);
    if (!step(OpenPeopleQuery())) return false;
    progress(QString(), 75);
    if (!step(OpenCodeListQuery(CodeList::Bonus)) || !step(OpenCodeListQuery(CodeList::Kanal)) ||
        !step(OpenAudioLanguageQuery()))
        return false;
    for (CodeList list :
         {CodeList::Zanr, CodeList::Lokace, CodeList::Medium, CodeList::Format, CodeList::Norma,
          CodeList::Menu, CodeList::Distributor, CodeList::Edice, CodeList::Status, CodeList::Typ,
          CodeList::Stav, CodeList::Soutez, CodeList::Kategorie})
        if (!step(OpenCodeListQuery(list))) return false;
    if (!step(OpenBarcodePartQueries()) || !step(OpenCodeListQuery(CodeList::Zeme))) return false;
    progress(QString(), 90);
    if (!step(OpenContactQuery())) return false;
    progress(QString(), 100);
    // A booklet table that does not answer fails the opening like any other list.
    if (!step(OpenBookletTable())) return false;

    if (RestoreSortOnOpen && result) {
        // The film list's saved order; the others were given theirs as they opened.
        if (!SetSavedOrder(UQfilm, 0)) UQfilm->SetIndexFieldNames(QStringLiteral("id asc;"));
        DataSet* const lists[] = {UQfilm, UQmedium, UQkolekce, UQzakaznik};
        for (int list = 0; list < 4; ++list) {
            if (SavedStartAtFirst(list))
                lists[list]->First();
            else
                lists[list]->Last();
        }
    }
    // A detail list follows its list's current row: one not loaded yet opens it when it loads.
    auto openWith = [this](DataSet* list, bool (TFdb::*open)(), DataSet* detail,
                           const QList<QAction*>& commands) {
        if (!list->LoadPending()) return (this->*open)();
        detail->Close();
        for (QAction* a : commands)
            a->setEnabled(false);
        WhenLoaded(list, 2, [this, open] { (this->*open)(); });
        return true;
    };
    step(openWith(UQkolekce, &TFdb::OpenCollectionMediaQuery, UQkolekcemedium, CollectionMediaCommands));
    step(openWith(UQmedium, &TFdb::OpenMediumFilmsQuery, UQmediumfilm, MediumFilmCommands));
    UseListsOfShownPage();
    return result;
}

void TFdb::WhenLoaded(DataSet* list, int key, std::function<void()> work) {
    QMetaObject::Connection& waiting = whenLoaded_[{list, key}];
    disconnect(waiting);
    waiting = connect(list, &DataSet::Loaded, this, std::move(work), Qt::SingleShotConnection);
}

void TFdb::UseListsOfShownPage(bool report) {
    QWidget* page = PC ? PC->currentWidget() : nullptr;
    DataSet* list = !page                ? nullptr
                    : page == TSfilmy    ? UQfilm
                    : page == TSmedia    ? UQmedium
                    : page == TSkolekce  ? UQkolekce
                    : page == TSzakaznik ? UQzakaznik
                                         : nullptr;
    if (!list || !list->LoadPending()) return;
    if (!list->Use() && report)
        Ui::Message(this, list->LastError(), QStringLiteral("Chyba"), Ui::Icon::Critical);
}

QString TFdb::ListStatus(const DataSet* list) const {
    const char* counted = list == UQkolekce ? "kolekcí" : list == UQzakaznik ? "kontaktů" : "médií";
    // A list whose read failed keeps the reason, closed or waiting to be read again.
    if (list && ((!list->IsOpen() && !list->LastError().isEmpty()) || list->LoadFailed()))
        return QStringLiteral("Seznam %1 se nepodařilo načíst.").arg(QString::fromUtf8(counted));
    const int count = list && list->IsOpen() ? list->RecordCount() : 0;
    return QStringLiteral("Počet zobrazených %1: <b>%2</b>").arg(QString::fromUtf8(counted)).arg(count);
}

void TFdb::ShowSplashProgress(const QString& text, int percent) {
    ProgressWindow* splash = Progress;
    if (!splash) return;
    splash->BeginUpdate();
    if (!text.isEmpty()) splash->AddLine(QStringLiteral("<li>") + text + QStringLiteral("</li>"));
    splash->SetProgress(percent);
    splash->EndUpdate();
}

int TFdb::FillCodeListCombo(DataSet* codeList, QComboBox* combo, int selectId, bool activeOnly) {
    const QSignalBlocker block(combo);
    combo->clear();
    if (activeOnly) {
        codeList->SetFilter(QStringLiteral(" stav='1' "));
        codeList->SetFiltered(true);
    }
    codeList->First();
    int result = codeList->RecordCount() > 0 ? int(codeList->Int(QStringLiteral("id"))) : 0;
    int selected = 0;
    for (int row = 0; row < codeList->RecordCount(); ++row) {
        codeList->MoveTo(row);
        const int id = int(codeList->Int(QStringLiteral("id")));
        combo->addItem(codeList->Text(QStringLiteral("nazev")), id);
        if (id == selectId) {
            selected = combo->count() - 1;
            result = id;
        }
    }
    if (activeOnly) codeList->SetFiltered(false);
    combo->setCurrentIndex(combo->count() > 0 ? selected : -1);
    return result;
}

void TFdb::FillNameCombo(DataSet* query, QComboBox* combo) {
    query->First();
    const QSignalBlocker block(combo);
    combo->clear();
    for (int row = 0; row < query->RecordCount(); ++row) {
        query->MoveTo(row);
        combo->addItem(query->Text(QStringLiteral("nazev")));
    }
    query->First();
}
