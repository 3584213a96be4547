#pragma once
// "Hromadné změny": one change on many rows of a database window's list at once, on the rows the list shows
// (its filter) in its order. A change over a filtered list runs one statement per row; over an unfiltered
// list the flag and column changes run one statement for the whole table. A row pass stops at the first
// statement that fails; inside a transaction nothing of it stays.
#include <QDialog>
#include <QString>
#include <functional>

class DataSet;
class DbWindowData;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class ProgressWindow;
class QTabWidget;
class TFdb;

namespace BulkChanges {

// Told (0, rows) when a row pass begins and (rows done, rows) after each row; a whole-table statement tells
// nothing.
using Progress = std::function<void(int done, int total)>;

// A change that did not run to its end: which statement failed and why, and whether the rows changed before
// it were taken back.
struct Failure {
    QString statement, error;
    int rowsDone = 0;
    bool rolledBack = false;
};
// The text for the user ("Změna se nezdařila ...").
QString FailureText(const Failure& f);

// The list's rows, one statement each (built from the row index); false with *failure at the first that
// fails.
bool RowPass(DbWindowData& db, const DataSet& list, const std::function<QString(int row)>& statement,
             bool transaction, Failure* failure, const Progress& progress = {});

// cislo := start, start + 1 ... in the list's order (in a transaction).
bool Renumber(DbWindowData& db, const DataSet& list, const QString& table, int start, Failure* failure,
              const Progress& progress = {});
// vlicislo := 1, 2, 3 ... within each type id (an empty type counts as 0), in the list's order.
bool NumberWithinType(DbWindowData& db, const DataSet& list, const QString& table, Failure* failure,
                      const Progress& progress = {});
// column := value: per row in a transaction when the list is filtered, else one statement for the table.
bool SetColumn(DbWindowData& db, const DataSet& list, const QString& table, const QString& column,
               const QString& value, Failure* failure, const Progress& progress = {});
// column := newValue where it holds oldValue (or everywhere when ignoreOld), per row when filtered.
bool ChangeColumn(DbWindowData& db, const DataSet& list, const QString& table, const QString& column,
                  const QString& newValue, const QString& oldValue, bool ignoreOld, bool transaction,
                  Failure* failure, const Progress& progress = {});
// A contact password: 8 characters of the codes 48 to 89, from the system's random source.
QString Password();
// heslo := a new password for every contact the list holds (in a transaction).
bool NewPasswords(DbWindowData& db, const DataSet& list, Failure* failure, const Progress& progress = {});

} // namespace BulkChanges

class TFhromadnezmeny : public QDialog {
    Q_OBJECT
public:
    TFhromadnezmeny(QWidget* parent, TFdb& db);
    ~TFhromadnezmeny() override;

    QTabWidget* AdvOfficePager1;
    QSpinBox *SEFod, *SEMod, *SEKod, *SEZsleva;
    QComboBox *CBtyp, *CBfp, *CBfn, *CBtypm, *CBmp, *CBmn;
    QDoubleSpinBox *SEmp, *SEmn;
    QCheckBox *Checkfignore, *Checkmignore;
    QPushButton *SBFprecisluj, *SBFprecislujtyp, *SBFshledle, *SBFneshledle, *SBfzmen;
    QPushButton *SBMprecisluj, *SBMprecislujtyp, *SBMzmen;
    QPushButton *SBKprecisluj, *SBKkompletni, *SBKnekompletni;
    QPushButton *SBZnovinkyne, *SBZnovinky, *SBZspolehlivyne, *SBZspolehlivy, *SBZsleva, *SBZhesla;
    QPushButton* SBstorno;
    // Shown while a change walks a list row by row: the change's text and the share of rows done.
    ProgressWindow* PB;

    void CBtypChange();
    void CBtypmChange();
    void SBfzmenClick();
    void SBMzmenClick();

private:
    TFdb& DbWindow;
    void FillCodeListPair(DataSet* query, QComboBox* oldValues, QComboBox* newValues);
    using Change = std::function<bool(BulkChanges::Failure*, const BulkChanges::Progress&)>;
    // Asks, runs the change (showing its progress text while it walks a list), refreshes the lists and
    // reports the outcome.
    void Run(const QString& question, const QString& success, const QString& progressText,
             const Change& change, std::initializer_list<DataSet*> refresh);
};
