// The film editor's "Bonusy/Ceny" page: the film's bonus items and prizes, added, edited and deleted at once.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "film/Addbonus.h"
#include "film/Addceny.h"
#include "film/BonusPrizes.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <functional>

using ListSql::CodeList;

namespace {

// The ids of the selected rows of a grid, or of its current row when none is selected.
QStringList SelectedIds(QTableView* view, DataSet* set) {
    QStringList ids;
    const int id = set->FieldIndex(QStringLiteral("id"));
    // selectedRows() gives one index for each row whose columns are all selected, so no row comes
    // twice. The view's row number is used as the list's row number, which holds only while the
    // grid shows the rows in the list's own order.
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        ids << set->RowText(index.row(), id);
    // Empty when no whole row is selected; the delete commands then take the current record
    // themselves.
    return ids;
}

// Writes one bonus or prize row at once and shows it: an edited row is re-read, a new one is loaded with its
// list and made current. A failed statement is shown and the list is left as it was read.
void WriteRowAndShow(QWidget* owner, Connection& conn, const QString& sql, bool edit, DataSet* list,
                     const std::function<void()>& reload) {
    // There is no early return: after the message the list is still brought up to what the
    // database holds.
    if (!conn.Exec(sql)) Ui::Message(owner, conn.LastError(), owner->windowTitle(), Ui::Icon::Critical);
    if (edit) {
        list->RefreshRecord();
    } else {
        // A single-record refresh cannot bring in a row the list has not read, so the query is run
        // again. Last() has to follow, since reopening gives up the position.
        reload();
        list->Last();
    }
}

} // namespace

// Restarts the list for the present FilmId; the result tells whether the query opened.
// SBaddbonusClick runs it again after an insert.
bool TFaddfilm::LoadBonusList() {
    UQbonus->Close();
    UQbonus->SetSql(FilmEditorRules::BonusSql(FilmId));
    // The refresh statement is the list statement with one more condition, so BonusSql has to end
    // inside its where clause: an order by at its end would break the joined text.
    UQbonus->SetRefreshSql(FilmEditorRules::BonusSql(FilmId) + QStringLiteral(" and bonus.id=:id "));
    const bool ok = UQbonus->Open();
    // Called directly so that the buttons are also set when the query failed or came back empty.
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

// Adds or edits through the same modal dialog: its fields are filled from the current record or
// with defaults, read back into a Bonus once accepted, and turned into an update by id or an
// insert for FilmId.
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
        // A new bonus starts with the genre id of the code list's current record, or with an empty
        // id when there is no list.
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

// Deletes the selected rows when there are two or more, otherwise the current record.
void TFaddfilm::SBsmazbonusClick() {
    if (!UQbonus->IsOpen() || UQbonus->RecordCount() == 0) return;
    QStringList ids = SelectedIds(DBGbonus, UQbonus);
    QString question;
    if (ids.size() > 1) {
        question = MessageText(127) + QStringLiteral(" více bonusů zaráz? (%1 bonusů)").arg(ids.size());
    } else {
        // Replaces even a single selected id, so that the name in the question and the id to
        // delete come from the same record.
        ids = {UQbonus->Text(QStringLiteral("id"))};
        question = MessageText(127) + QStringLiteral(" bonus ") + UQbonus->Text(QStringLiteral("nazev")) +
                   QLatin1Char('?');
    }
    if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
    QString error;
    if (!BonusPrizes::DeleteRows(*DbWindow.UniDatabase, QStringLiteral("bonus"), ids, &error))
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
    // Runs after a failed delete as well, so the grid shows the rows that are really left.
    UQbonus->Refresh();
}

// Works as SBaddbonusClick does, with a competition, a category and a year in place of the bonus
// details.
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

// Edit and delete need a record to work on, so both buttons follow the row count. A closed list is
// ruled out first and its count is not asked for.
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
