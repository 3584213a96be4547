/*
 * Copies or moves the value of one film field into another for a whole list of films, and provides
 * the dialog that starts it. The dialog takes its two field choices as row numbers, reads the ids
 * and source values of the loaded films into memory, and hands them to Run. Run writes film by
 * film inside one transaction, so a failure on one film undoes the changes to the others. Field
 * numbers tie everything together: the caption lists, the column table and the statement tables
 * share one order.
 */
#include "db/Presun.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace DataAccess;

namespace FilmFieldMove {

namespace {
// Indexed by field number, in the same order as the captions in FieldCaptions. The last two
// entries are read as text here, while Run writes those fields as ids, so they have no entry in
// the two tables below.
const char* const kSourceColumns[FieldCount] = {"nazev",   "original_nazev", "vinfo",   "svinfo",
                                                "url",     "v_text1",        "v_text2", "v_text3",
                                                "v_text4", "edice",          "umisteni"};
// Each entry begins with a space because it is appended directly to "update film set".
const char* const kAssignments[9] = {" nazev=",   " original_nazev=", " vinfo=",   " svinfo=", " url=",
                                     " v_text1=", " v_text2=",        " v_text3=", " v_text4="};
// Clearing a field also clears the columns derived from it, such as d_nazev and n for nazev, so
// that no search text or index letter outlives the value.
const char* const kClears[9] = {"update film set nazev='',d_nazev='',n=''",
                                "update film set original_nazev='',o_n=''",
                                "update film set vinfo='',vinfo_text='' ",
                                "update film set svinfo=''",
                                "update film set url=''",
                                "update film set v_text1=''",
                                "update film set v_text2=''",
                                "update film set v_text3=''",
                                "update film set v_text4=''"};
// Adds the quotes and nothing more; text that may contain a quote has to go through EscapeSqlText
// first.
QString Quoted(const QString& v) {
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}
} // namespace

// Gives an empty string for a number outside the table; 9, for example, gives "edice".
QString SourceColumn(int field) {
    return field >= 0 && field < FieldCount ? QString::fromLatin1(kSourceColumns[field]) : QString();
}

// Builds the update for fields 0 to 8 and gives an empty string for any other target. The value
// replaces whatever the target held, even when it is empty. filmId is inserted without quotes, so
// it must be a plain numeric id.
QString TargetStatement(const Connection& conn, int target, const QString& value, const QString& filmId) {
    if (target < 0 || target > 8) return QString();
    const QString e = EscapeSqlText(conn, value);
    QString set = QString::fromLatin1(kAssignments[target]) + Quoted(e);
    if (target == 0) {
        // The search column and the index letter follow the name.
        set += QStringLiteral(", d_nazev=") + Quoted(FoldDiacritics(e)) + QStringLiteral(", n=") +
               Quoted(EscapeSqlText(conn, IndexLetter(value.trimmed())));
    } else if (target == 1) {
        // The original title has an index letter but no folded search column, unlike the title
        // above.
        set += QStringLiteral(", o_n=") + Quoted(EscapeSqlText(conn, IndexLetter(value.trimmed())));
    } else if (target == 2) {
        // Field 2 builds its assignment anew to add vinfo_text, a shortened copy of the text. The
        // value is cut first and escaped afterwards, so the cut cannot fall inside an escape
        // sequence.
        set = QString::fromLatin1(kAssignments[target]) + QLatin1Char('\'') + e +
              QStringLiteral("', vinfo_text='") + EscapeSqlText(conn, LeftWhole(value, 251)) +
              QLatin1Char('\'');
    }
    return QStringLiteral("update film set") + set + QStringLiteral(" where id=") + filmId;
}

// Covers the same range 0 to 8 as TargetStatement; the edition and the location have no clearing
// statement.
QString ClearStatement(int source, const QString& filmId) {
    if (source < 0 || source > 8) return QString();
    return QString::fromLatin1(kClears[source]) + QStringLiteral(" where id=") + filmId;
}

// Returns true once everything is committed, which includes an empty film list. On false, error
// holds the reason if the caller passed a pointer. Source and target are not compared here, so the
// caller must keep a move from having both the same: the value would be written and then erased.
bool Run(Connection& conn, const std::vector<Film>& films, int source, int target, bool move,
         const std::function<QString(int, const QString&)>& findCodeListId, QString* error) {
    // Common exit for failures after the transaction has begun: it rolls back, stores the reason
    // and gives false to return.
    auto fail = [&](const QString& why) {
        RollbackTransaction(conn);
        if (error) *error = why;
        return false;
    };
    // A failed start returns directly, as there is no transaction yet for fail to roll back.
    if (!BeginTransaction(conn)) {
        if (error) *error = conn.LastError();
        return false;
    }
    try {
        for (const Film& film : films) {
            QString sql;
            if (target == Edition || target == Location) {
                // "-1" means the row could be neither found nor added (a server refuses a name longer than
                // the list's column): linking to it and emptying the source would lose the value.
                const QString id = findCodeListId(target, film.value);
                if (id == QLatin1String("-1"))
                    return fail(QStringLiteral("Hodnotu \"%1\" nelze zapsat do číselníku").arg(film.value));
                // The edition is linked from the film, but the location from its medium. Films
                // sharing a medium therefore share the result: if two films on medium 7 carry "A"
                // and then "B", the medium ends up with the location "B".
                sql = target == Edition ? QStringLiteral("update film set  edice_id=") + Quoted(id) +
                                              QStringLiteral(" where id=") + film.id
                                        : QStringLiteral("update medium set lokace_id=") + Quoted(id) +
                                              QStringLiteral(" where id=") + Quoted(film.mediumId);
            } else {
                sql = TargetStatement(conn, target, film.value, film.id);
            }
            // The source is emptied only once the target holds the value.
            if (!ExecSql(conn, sql)) return fail(conn.LastError());
            // The range check lets a move from the edition or location pass without clearing, so
            // those links stay in place.
            if (move && source >= 0 && source <= 8 && !ExecSql(conn, ClearStatement(source, film.id)))
                return fail(conn.LastError());
        }
    } catch (const DbError& e) {
        // A DbError thrown in the loop, by the lookup callback for instance, ends in the same
        // rollback as a statement that reports failure.
        return fail(QString::fromStdString(e.what()));
    }
    if (!CommitTransaction(conn)) return fail(conn.LastError());
    return true;
}

} // namespace FilmFieldMove

TFpresun::TFpresun(QWidget* parent, TFdb* db) : QDialog(parent), Db(db) {
    setObjectName(QStringLiteral("Fpresun"));
    setWindowTitle(QStringLiteral("Přesunutí dat"));
    auto* layout = new QVBoxLayout(this);
    auto* tip = new QLabel(
        QStringLiteral("<b><font color=\"red\">Tip:</font></b> <font color=\"blue\">Hromadný export se "
                       "projeví pouze na filmy, které  máte    vyfiltrované v  přehledu filmů</font>"),
        this);
    tip->setAlignment(Qt::AlignCenter);
    layout->addWidget(tip);
    auto* group =
        new QGroupBox(QStringLiteral("Přesunutí dat z pole databáze do jiného pole v databázi"), this);
    auto* row = new QHBoxLayout(group);
    auto* inColumn = new QVBoxLayout;
    inColumn->addWidget(new QLabel(QStringLiteral("Odkud"), group));
    LBin = new QListWidget(group);
    LBin->setObjectName(QStringLiteral("LBin"));
    inColumn->addWidget(LBin);
    row->addLayout(inColumn);
    auto* buttons = new QVBoxLayout;
    SBkopiruj = new QPushButton(QStringLiteral("Kopíruj data"), group);
    SBkopiruj->setObjectName(QStringLiteral("SBkopiruj"));
    SBpresun = new QPushButton(QStringLiteral("Přesuň data"), group);
    SBpresun->setObjectName(QStringLiteral("SBpresun"));
    buttons->addStretch();
    buttons->addWidget(SBkopiruj);
    buttons->addWidget(SBpresun);
    buttons->addStretch();
    row->addLayout(buttons);
    auto* outColumn = new QVBoxLayout;
    outColumn->addWidget(new QLabel(QStringLiteral("Kam"), group));
    LBout = new QListWidget(group);
    LBout->setObjectName(QStringLiteral("LBout"));
    outColumn->addWidget(LBout);
    row->addLayout(outColumn);
    layout->addWidget(group);
    SBzpet = new QPushButton(QStringLiteral("Zpět"), this);
    SBzpet->setObjectName(QStringLiteral("SBzpet"));
    layout->addWidget(SBzpet, 0, Qt::AlignRight);

    // Both buttons lead to the same handler, which tells copy from move by the button passed to
    // it.
    connect(SBkopiruj, &QPushButton::clicked, this, [this] { SBkopirujClick(SBkopiruj); });
    connect(SBpresun, &QPushButton::clicked, this, [this] { SBpresunClick(); });
    connect(SBzpet, &QPushButton::clicked, this, [this] { SBzpetClick(); });
    // The lists are still empty here; FormShow fills them when the dialog is shown.
    connect(LBin, &QListWidget::currentRowChanged, this, [this] { UpdateMoveButton(); });
    connect(LBout, &QListWidget::currentRowChanged, this, [this] { UpdateMoveButton(); });
}

QStringList TFpresun::FieldCaptions() const {
    // The film list's captions of these columns, whatever the grid's header shows at the moment (a grid
    // without its column set shows the raw field names); the four user fields are named in the settings.
    static const char* const captions[FilmFieldMove::FieldCount] = {
        "Název", "Originální název", "Poznámka", "Krátká poznámka", "Web", "", "", "", "",
        "Edice", "Umístění"};
    QStringList out;
    for (int i = 0; i < FilmFieldMove::FieldCount; ++i) {
        // Without settings the user fields get numbered names: field 5 becomes "Vlastní text 1"
        // and field 8 "Vlastní text 4".
        if (i >= 5 && i <= 8)
            out << (Db && Db->Config ? Db->Config->UserFieldNames[i]
                                     : QStringLiteral("Vlastní text %1").arg(i - 4));
        else
            out << QString::fromUtf8(captions[i]);
    }
    return out;
}

void TFpresun::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Refilling at each show picks up renamed user fields and puts both selections back on the first
// row, so the move button starts disabled.
void TFpresun::FormShow() {
    const QStringList captions = FieldCaptions();
    LBin->clear();
    LBin->addItems(captions);
    LBout->clear();
    LBout->addItems(captions);
    LBin->setCurrentRow(0);
    LBout->setCurrentRow(0);
    UpdateMoveButton();
}

void TFpresun::UpdateMoveButton() {
    // Moving a field onto itself would write the value and then erase it.
    SBpresun->setEnabled(LBin->currentRow() != LBout->currentRow());
}

void TFpresun::SBpresunClick() {
    SBkopirujClick(SBpresun);
}

void TFpresun::SBzpetClick() {
    reject();
}

// Asks for confirmation, collects the films, runs the transfer and reports the outcome. Copying a
// field onto itself is allowed, and for the title it rewrites the derived columns too.
void TFpresun::SBkopirujClick(QObject* sender) {
    const bool move = sender == SBpresun;
    if (Ui::AskYesNo(this, MessageText(114), MessageText(1)) != QMessageBox::Yes) return;
    if (!Db || !Db->UQfilm || !Db->UniDatabase) return;
    // A list without a selection reports row -1, which is taken as field 0.
    const int s = std::max(0, LBin->currentRow());
    const int t = std::max(0, LBout->currentRow());
    // Repeats the button's rule on the adjusted numbers: rows -1 and 0 differ for the button, yet
    // both mean field 0 here.
    if (move && s == t) return;

    DataSet* films = Db->UQfilm;
    // The values are copied out before anything is written, so Run does not depend on the position
    // or content of the film list.
    std::vector<FilmFieldMove::Film> rows;
    rows.reserve(films->RecordCount());
    const QString column = FilmFieldMove::SourceColumn(s);
    films->First();
    for (int i = 0; i < films->RecordCount(); ++i) {
        rows.push_back({films->Text(QStringLiteral("id")), films->Text(QStringLiteral("medium_id")),
                        films->Text(column)});
        films->Next();
    }
    QString error;
    const bool ok = FilmFieldMove::Run(
        *Db->UniDatabase, rows, s, t, move,
        [this](int target, const QString& name) {
            // Called by Run for the edition and location targets; it turns a name into the id of
            // its code list row, adding the row if needed, and Run treats "-1" as failure.
            return target == FilmFieldMove::Edition
                       ? Db->FindOrAddCodeListItem(Db->CodeListQuery(ListSql::CodeList::Edice),
                                                   QStringLiteral("c_edice"), name, false, false)
                       : Db->FindOrAddCodeListItem(Db->CodeListQuery(ListSql::CodeList::Lokace),
                                                   QStringLiteral("c_lokace"), name, false, false);
        },
        &error);
    // Reloads after failure as well as success, and before the message, so the lists behind it
    // already show what the database holds.
    Db->OpenAllTables(false);
    if (!ok) {
        Ui::Message(this,
                    (move ? QStringLiteral("Data se nepodařilo přesunout")
                          : QStringLiteral("Data se nepodařilo překopírovat")) +
                        QStringLiteral(":\n") + error,
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    Ui::Message(this,
                move ? QStringLiteral("Data byla v pořádku přesunuta")
                     : QStringLiteral("Data byla v pořádku překopírována"),
                QStringLiteral("Informace"), Ui::Icon::Information);
}
