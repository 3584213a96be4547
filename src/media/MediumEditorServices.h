#pragma once
// What the medium editor needs of lending and of the film editor: the quick loan and
// return of its lending page, and the film editor for the films of the medium. Those parts install their
// handlers here; until one is installed, the editor's command says that it is not available and changes
// nothing.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFaddmedium;
class TFdb;

namespace MediumEditorServices {

// Lends the medium to the contact; true when the loan was made.
using LendHandler = std::function<bool(QWidget* editor, TFdb& db, const QString& mediumId, int contactId,
                                       double fee, const QDate& from, const QDate& until)>;
// Ends one loan of the medium (an id of z_item); true when it was ended.
using ReturnHandler = std::function<bool(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId)>;

// Opens the film editor for a film of the edited medium; senderName is the film button's object name.
using FilmEditorHandler = std::function<void(TFaddmedium& editor, const QString& senderName)>;

// Edits the favourite links of the settings; true when they were saved.
using LinksHandler = std::function<bool(QWidget* editor)>;

void SetLending(LendHandler lend, ReturnHandler giveBack);
void SetFavouriteLinksEditor(LinksHandler edit);
bool EditFavouriteLinks(QWidget* editor);
void SetFilmEditor(FilmEditorHandler open);
bool HasFilmEditor();
void OpenFilmEditor(TFaddmedium& editor, const QString& senderName);

bool HasLending();
bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate& from,
          const QDate& until);
bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId);

} // namespace MediumEditorServices
