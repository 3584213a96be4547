#pragma once
// What the medium editor needs of lending and of the picture part: the quick loan and return of its lending
// page and the pictures dropped on its covers and prints pages. Those parts install their handlers here;
// until one is installed, the editor's command says that it is not available and changes nothing.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFdb;

namespace MediumEditorServices {

// Lends the medium to the contact; true when the loan was made.
using LendHandler = std::function<bool(QWidget* editor, TFdb& db, const QString& mediumId, int contactId,
                                       double fee, const QDate& from, const QDate& until)>;
// Ends one loan of the medium (an id of z_item); true when it was ended.
using ReturnHandler = std::function<bool(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId)>;
// Stores picture files as covers ("obaly") or disc prints ("potisky") of the medium.
using PictureHandler = std::function<void(QWidget* editor, TFdb& db, const QString& table,
                                          const QString& mediumId, const QStringList& files)>;

void SetLending(LendHandler lend, ReturnHandler giveBack);
void SetPictures(PictureHandler add);

bool HasLending();
bool HasPictures();
bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate& from,
          const QDate& until);
bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId);
void AddPictures(QWidget* editor, TFdb& db, const QString& table, const QString& mediumId,
                 const QStringList& files);

} // namespace MediumEditorServices
