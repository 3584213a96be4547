#pragma once
// The subsystems' hooks: each makes its part of the database window at its step of the window's construction,
// and the order of the steps gives the menus and tool bars their items in order. The window's construction
// calls them in the order below; each subsystem defines its own beside its part.
class TFdb;

void CreateFilmPart(TFdb& db);         // film: the part, before anything may attach to it
void CreateLendingPart(TFdb& db);      // lending: the part and its overdue check
void CreateMediaPart(TFdb& db);        // media: the part and the medium list's commands, with the controls
void CreateFilmListCommands(TFdb& db); // film: with the controls, after the medium commands
void ConnectMediaLists(TFdb& db);      // media: the medium and collection lists' row changes
void CreateCataloguePart(TFdb& db);    // catalogue: the part and the views of the lists, after the queries
void CreateMediaCommands(TFdb& db);    // media: the collection and medium-film commands, after the menus
void CreateCatalogueFilters(TFdb& db); // catalogue: quick search, A-Z bars and filter panels
void CreateLendingContactCommands(TFdb& db); // lending: the contact page's commands, after the list filters
void CreateCatalogueEvents(TFdb& db);        // catalogue: header sorting, saved filters, keys, page changes
void CreateCatalogueCommands(TFdb& db);      // catalogue: the context commands of the list menus
void WireMediaContextCommands(TFdb& db);     // media: its items of the list menus, once they stand
void CreatePicturesPart(TFdb& db);           // pictures: after the tool-bar settings
void CreateFilmCommands(TFdb& db);           // film: the film list's commands, after the pictures part
void CreateMediaCentreCommand(TFdb& db);     // pictures: after the film list's tool bar
void CreateLendingOverviews(TFdb& db);       // lending: the loan lists and histories, after FormCreate
void CreateFilmDetailPages(TFdb& db);        // film: after every list page has its controls
void CreateMediaDetailPages(TFdb& db);       // media: after the film detail pages
void CreateTransferPart(TFdb& db);           // transfer: film cards and copies, after the lists' menus
void CreateReportsPart(TFdb& db);            // reports: last
void ShowReportsPart(TFdb& db);              // reports: the SQL manager's favourites, as the window is shown
void ShowCatalogueViews(TFdb& db);           // catalogue: the looks of the settings, as the window is shown
void StopLendingPart(TFdb& db);              // lending: on close, a running overdue check stops
