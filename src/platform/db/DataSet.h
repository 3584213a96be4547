#pragma once
// A list loaded whole from one statement (the film, medium, collection and contact lists, the detail lists,
// the loan overviews, the code lists). It is narrowed by a filter expression and ordered by a sort text on
// the loaded rows, without another statement; it has a current row, moved by first/next/prior/last and
// locate, and an after-scroll signal.
//
// Rows are counted and numbered in the list as it is now filtered and ordered ("row" below, 0-based).
// Field names are matched without regard to case; when a statement gives one name twice, the name means the
// first of them.
#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Connection;
struct Table;

enum class FieldKind { Text, Integer, Real, Date, DateTime, Time, Blob };

class DataSet : public QObject {
    Q_OBJECT
public:
    enum LocateOption { LocateCaseInsensitive = 0x1, LocatePartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    void SetConnection(Connection* connection);
    Connection* GetConnection() const;
    // The statement whose result is loaded; takes effect with the next Open or Refresh.
    void SetSql(const QString& sql);
    const QString& Sql() const;
    // The statement that reads one row again; ":id" stands for the row's id (for example
    // "select ... from film ... where film.id=:id").
    void SetRefreshSql(const QString& sql);
    const QString& RefreshSql() const;

    // Loads every row of the statement; the filter and sort text in force are applied and the first row
    // becomes current (after-scroll runs). False (LastError) when the statement failed; the list is then
    // closed.
    bool Open();
    // Opens the list on a copy of the rows another open list holds (all of them, in the order of its
    // statement, whatever its filter and sort), with its statement, without reading the database: for a
    // second list of a statement that one already loaded. With `fields` only those of its fields are taken.
    // The filter and sort text in force are applied as by Open. A list that waits for its use is loaded
    // first; when that fails, so does this, with its reason.
    bool OpenCopyOf(const DataSet& from, const QStringList& fields = {});
    void Close();
    bool IsOpen() const;
    // Opens the list on its first use instead of now, for lists a window opens with itself but shows only
    // on request. The statement is checked at once (false and LastError when it cannot run, the list then
    // closed); then the list counts as open and holds its rows back until something reads or moves them, a
    // filter included: that call loads them as Open does, with the sort and the first or last row asked for
    // meanwhile, and the load's signals run then. Refresh and RefreshRow of a list not loaded yet read
    // nothing. Views ask LoadPending and show no rows until something loads the list.
    bool OpenWhenUsed();
    bool LoadPending() const { return pending_; }
    // Loads a list opened by OpenWhenUsed now; false when that load failed, and the list then waits for its
    // next use again, LastError telling why until then. True for a list already loaded.
    bool Use();
    // A list whose Open or OpenWhenUsed failed waits, as after a failed Use, for its next use to load it,
    // rather than stay closed: for the lists a window shows, which read again once the server answers.
    // Nothing for a list that is loaded.
    void LoadAtNextUse();
    // Whether the last load of a list that waits for its use failed.
    bool LoadFailed() const { return pending_ && !LastError().isEmpty(); }
    // Reads the whole list again; the row that was current stays current when it is still listed (by its
    // id), else the row at the same position. After-scroll runs.
    bool Refresh();
    // Reads the current row again through the refresh statement; see RefreshRow.
    bool RefreshRecord();
    // Reads the row with this id again through the refresh statement. A row that the list has not loaded is
    // added at the current position and becomes current; a row that the database no longer has leaves the
    // list. The row keeps its place: the list is not filtered or sorted again.
    bool RefreshRow(qint64 id);
    QString LastError() const;

    // The rows as filtered and ordered now.
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // Whether the list as filtered has a row. A list that waits for its first use and has no filter in force
    // asks the database for one row instead of loading them all, and stays unloaded.
    bool HasAnyRow() const;
    int RecNo() const; // the current row, -1 when the list is empty or closed
    bool Bof() const;
    bool Eof() const;
    void First();
    void Last();
    bool Next();  // false (and Eof) at the last row
    bool Prior(); // false (and Bof) at the first row
    bool MoveTo(int row);

    int FieldCount() const;
    QString FieldName(int field) const;
    FieldKind Kind(int field) const;
    int FieldIndex(const QString& name) const; // -1 when the list has no such field
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

    // Fields of the current row. An unknown name or an empty list gives a null value (and a warning).
    QVariant Value(const QString& name) const;
    QString Text(const QString& name) const; // "" for null; dates as d.M.yyyy
    qint64 Int(const QString& name) const;   // 0 for null or a text that is not a number
    // A value as Int reads a field: a number text or a real as its whole part, any other text as 0.
    static qint64 IntValue(const QVariant& v);
    double Real(const QString& name) const;
    QDate Date(const QString& name) const;
    QByteArray Blob(const QString& name) const;
    bool IsNull(const QString& name) const;
    QVariant ValueAt(int field) const;

    // Fields of any row of the list as it is now filtered and ordered.
    QVariant RowValue(int row, int field) const;
    QString RowText(int row, int field) const;
    bool RowIsNull(int row, int field) const;

    // The filter expression (kept exactly as written) and the "filtered" switch. Setting the text while the
    // switch is on, or changing the switch, filters the loaded rows again at once and makes the first row of
    // the filtered list current (after-scroll runs). An expression that cannot be evaluated makes this
    // return false with the reason in LastError(); the list then shows every row and Filtered() is false.
    bool SetFilter(const QString& text);
    const QString& Filter() const;
    bool SetFiltered(bool on);
    bool Filtered() const;
    // Some lists keep their current row through a change of the filter when the row is still shown.
    void SetKeepRowOnFilter(bool keep);
    // Text fields that filters search often (the quick search's columns): after every load, once the event
    // loop runs again, their filtering copies are made on worker threads, so that the first search after a
    // load does not wait for them. Any later change of the list, its order or the filtered switch waits for
    // that work to end; a new filter text waits only for the fields being made ready at that moment, makes
    // those it needs of the others itself, and leaves the rest to a new round once the event loop runs
    // again. Setting the fields on an open list starts the work at once. A field of a link table the filter
    // understands ("f_zanr.zanr_id") has its table read while the event loop is idle after every load and
    // after RefreshRow, one table per pass, so that the first condition on it finds the table ready. A
    // condition typed before that is answered by a statement on the table where one can answer it (its
    // columns compared with numbers or tested for null, by "and" and "or"), else reads the table itself.
    void SetPreparedFields(const QStringList& fields);
    // A text field whose value is often the start of another field's value in the same row (a short form of
    // a long text, the other field given before it in the statement): such a value is then kept as a part of
    // the other's rather than as a copy. Reading and filtering are unchanged. For the next load.
    void SetSharedText(const QString& field, const QString& startOf);

    // The sort text (see SortText.h); an empty text gives the order of the statement. A text that is no sort
    // text or names a field the list lacks is rejected (false): the order stays as it was. The current row
    // stays current.
    bool SetIndexFieldNames(const QString& sortText);
    const QString& IndexFieldNames() const;

    // Makes the first row (in the current order, among the filtered rows) whose field equals the value the
    // current row; after-scroll runs. Without options the match is exact; LocatePartialKey matches a prefix
    // of the text, LocateCaseInsensitive ignores letter case. False when no row matches (the current row
    // stays).
    bool Locate(const QString& field, const QVariant& value, LocateOptions options = {});

    struct Data;

signals:
    void AfterScroll();
    // The rows, their order or the filter changed as a whole.
    void ViewReset();
    // The values of one row were read again.
    void RowChanged(int row);
    // The rows were loaded from the database (opened or refreshed as a whole).
    void Loaded();
    // The row with this id was read again (it may have left the list or joined it).
    void RowRefreshed(qint64 id);

private:
    bool ApplyFilter();
    void TakeLoaded(); // the rest of Open once the table is there
    // Loads a list that waits for its first use.
    void Ready() const {
        if (pending_) const_cast<DataSet*>(this)->Use();
    }
    void PrepareWhenIdle();
    bool ApplySort(const QString& sortText);
    void RebuildView(int keepStorageRow);
    int CurrentStorageRow() const;
    int StorageRow(int row) const;
    int FieldOrWarn(const QString& name) const;
    void ScrollTo(int row, bool bof, bool eof);
    std::unique_ptr<Data> d_;
    bool pending_ = false;     // opened to be loaded on first use, not loaded yet
    bool pendingLast_ = false; // and asked meanwhile to start at its last row
};

// A list that is there, open and not empty: what most commands ask before they touch the current row.
inline bool HasRows(const DataSet* list) {
    return list && list->IsOpen() && !list->IsEmpty();
}

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)
