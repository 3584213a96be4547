#pragma once
// What the main window calls of the online service: the collection export and import, the service's pages
// opened with the user signed in, the TV reminders it keeps, and the texts of the service it needs elsewhere.
// The context is spelled out; nothing here looks for the main window.
#include <QString>
#include <QtGlobal>
#include <functional>

class Connection;
class QWidget;
class TFdb;
class TMyAppConfig;
class TvSpy;

namespace OnlineCommands {

// "Vystavit filmotéku na KVL": TFexportkvl on the window, modally. Without a database window the user is
// told so and nothing else happens.
void ShowExportKvl(QWidget* parent, TFdb* db, const TMyAppConfig& config);
// "Importovat filmotéku z KVL": TFimportkvl on the window, modally, taking the id of each new medium from
// nextMediumId (the caller's rule, which keeps ids of media that loans still name unused). Without a database
// window the user is told so.
void ShowImportKvl(QWidget* parent, TFdb* db, const TMyAppConfig& config,
                   const std::function<qint64(Connection& conn)>& nextMediumId);

// The signed-in address of the service's page kam for the id ("-1" for none). answered, when given, tells
// whether the service answered the request the address needs (a page of a silent service opens blank).
QString ServicePageAddress(const TMyAppConfig& config, const QString& kam, const QString& id,
                           bool* answered = nullptr);
// The user stopped the last request to the service ("Zrušit"): nothing failed that needs telling.
bool ServiceRequestCancelled();
// "Chyba připojení": the service did not answer.
void ShowConnectionError(QWidget* parent, const TMyAppConfig& config);
// The account the service's commands act for is entered (an e-mail and a password).
bool HasServiceAccount(const TMyAppConfig& config);
// Tells the user that the command needs the account on KVL and asks whether to enter it now; true for yes.
bool AskForServiceAccount(QWidget* parent);
// Hands a service address to the desktop's browser when it is an http or https address.
bool OpenInBrowser(const QString& address);
// The service's home page of its request address (the favourite link "0" starts as it).
QString ServiceHomeAddress(const QString& serviceBaseUrl);

// Text wrapped in a CDATA section as the collection file writes it.
QString WrapCData(const QString& text);
// Replaces the numeric character references of a text, as the service's film records are read; one decoder
// serves a whole run.
std::function<QString(const QString&)> NumericEntityDecoder();

// The TV reminders of the main window, made as its child.
TvSpy* CreateTvSpy(QWidget* window);
// Takes the settings the start-up list needs, on the user-interface thread, before the worker starts.
void PrepareTvSpyStartup(TvSpy& spy, const TMyAppConfig& config);
// On the worker: whether the start-up list is wanted, and the list itself.
bool TvSpyStartupWanted(const TvSpy& spy);
QString FetchTvSpyProgrammes(const TvSpy& spy);
// The alert of a reminder answer under the header, shown when it lists a programme.
void ShowTvSpyAlert(TvSpy& spy, const QString& answer, const QString& header);
// The 15-minute check, run beside the user-interface thread.
void CheckTvSpy(TvSpy& spy, const TMyAppConfig& config);
void HideTvSpyAlert(TvSpy& spy);
// "Seznam špionů" and "Jak to funguje?".
void ShowTvSpyList(TvSpy& spy, const TMyAppConfig& config);
void ShowTvSpyHelp(TvSpy& spy, const TMyAppConfig& config);

} // namespace OnlineCommands
