#include "app/DbWindowAssembly.h"

#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "lending/LendingPart.h"
#include "media/MediaPart.h"
#include "pictures/PicturesPart.h"
#include "reports/ReportsPart.h"
#include "transfer/TransferPart.h"

namespace DbWindowAssembly {
namespace {

enum class Phase { Controls, Lists, Creation, Showing, Closing };

struct Step {
    Phase phase;
    void (*run)(TFdb& db);
};

// The window's steps and its parts', in the order they run. A part attaches to what the lines above it
// made, and the menus and tool bars get their items in this order.
const Step kSteps[] = {
    // controls
    {Phase::Controls, CreateFilmPart},    // film: the part, before anything may attach to it
    {Phase::Controls, CreateLendingPart}, // lending: the part and its overdue check
    {Phase::Controls, [](TFdb& db) { db.CreateControls(); }}, // window: pages and grids
    {Phase::Controls, CreateMediaPart},        // media: the part and the medium list's commands
    {Phase::Controls, CreateFilmListCommands}, // film: after the medium commands
    // lists
    {Phase::Lists, [](TFdb& db) { db.CreateQueries(); }}, // window: the lists and the grids' models
    {Phase::Lists, ConnectMediaLists},            // media: the medium and collection lists' row changes
    {Phase::Lists, CreateCataloguePart},          // catalogue: the part and the views of the lists
    {Phase::Lists, CreateMediaCommands},          // media: collection and medium-film commands, on the menus
    {Phase::Lists, CreateCatalogueFilters},       // catalogue: quick search, A-Z bars and filter panels
    {Phase::Lists, CreateLendingContactCommands}, // lending: the contact page's commands, after the filters
    {Phase::Lists, CreateCatalogueEvents},        // catalogue: header sorting, saved filters, keys, pages
    // creation
    {Phase::Creation, [](TFdb& db) { db.CreateListCommands(); }}, // window: selections, flags and keys
    {Phase::Creation, CreateCatalogueCommands},                   // catalogue: the list menus' commands
    {Phase::Creation, WireMediaContextCommands}, // media: its items of the list menus, once they stand
    {Phase::Creation, CreatePicturesPart},       // pictures: after the tool-bar settings
    {Phase::Creation, CreateFilmCommands},       // film: the film list's commands, after the pictures part
    {Phase::Creation, CreateMediaCentreCommand}, // pictures: after the film list's tool bar
    {Phase::Creation, [](TFdb& db) { db.FinishCreation(); }}, // window: statement parts; made
    {Phase::Creation, CreateLendingOverviews}, // lending: loan lists take the selection commands made above
    {Phase::Creation, CreateFilmDetailPages},  // film: after every list page has its controls
    {Phase::Creation, CreateMediaDetailPages}, // media: after the film detail pages
    {Phase::Creation, CreateTransferPart},     // transfer: film cards and copies, after the lists' menus
    {Phase::Creation, CreateReportsPart},      // reports: last
    // showing
    {Phase::Showing, [](TFdb& db) { db.FormShow(); }}, // window: grid layouts and the start page
    {Phase::Showing, ShowReportsPart},                 // reports: the SQL manager's favourites
    {Phase::Showing, ShowCatalogueViews},              // catalogue: the looks of the settings; bars stand
    // closing
    {Phase::Closing, StopLendingPart}, // lending: a running overdue check stops
};

void Run(TFdb& db, Phase phase) {
    for (const Step& step : kSteps)
        if (step.phase == phase) step.run(db);
}

} // namespace

TFdb* Make(TMyAppConfig* config, ProgressWindow* progress, QWidget* parent) {
    auto* db = new TFdb(config, progress, parent);
    for (Phase phase : {Phase::Controls, Phase::Lists, Phase::Creation, Phase::Showing})
        Run(*db, phase);
    QObject::connect(db, &TFdb::closing, db, [db] { Run(*db, Phase::Closing); });
    return db;
}

} // namespace DbWindowAssembly
