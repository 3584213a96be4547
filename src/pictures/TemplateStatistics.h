#pragma once
// What the templates show beyond the rendered film: totals of the whole database and the films on the
// film's medium.
#include "pictures/Dataout.h"

#include <QString>

class Connection;
class TMyAppConfig;

// Computes the seven statistics texts of the record (films, media, discs, purchase prices in total and on
// average with the currency, lengths in total and on average with " min.") when the settings'
// StatisticsStale is set, and clears it. An empty table or a failed statement shows 0.
void EvaluateStatisticsTag(Connection& conn, TDataOut& out, TMyAppConfig& config);

// The films of the medium, each as name + " (" + original name + ")", joined by the separator exactly as
// given (also when it is empty); an empty text for no film, no medium or a failed statement.
QString FilmsOnMediumText(Connection& conn, const QString& mediumId, const QString& separator,
                          TDataOut::TextForm form = TDataOut::TextForm::Plain);
