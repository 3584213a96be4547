/*
 * Lets the user type SQL, run it on the window's connection and see the rows in a grid. The free
 * functions in SqlManager do the file, query and sheet work without widgets, and the page's
 * handlers feed them from Msql and DBGsql. Both run handlers split the text first and stop when it
 * ends unclosed. After that a lone statement reports its own error, while several statements run
 * one after another and end in a joint report. Show is where a result enters the grid, and it also
 * refreshes the export button and the status line. The export reads the grid and not the query
 * result, so it follows what the user has sorted.
 */
#include "reports/SqlManager.h"

#include "db/Dbhlavni.h"
#include "db/SqlStatements.h"
#include "platform/Launcher.h"
#include "platform/TextEncoding.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExportDone.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/XlsSaveDialog.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace SqlManager {

// An empty folder has to return early, because QDir takes an empty path as the current working
// directory and would list unrelated files from there. Cutting four characters removes the suffix,
// so "filmy.sql" gives "filmy", and CBsqlChange puts the suffix back to find the file.
QStringList FavouriteNames(const QString& folder) {
    QStringList names;
    if (folder.isEmpty()) return names;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files))
        names << f.left(f.size() - 4);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// When the file cannot be opened, text is left as it was, so callers must test the return value
// before they use it.
bool ReadFavourite(const QString& path, QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        // The first two bytes are the mark, and the rest is counted in units of two bytes. A file
        // of 12 bytes gives (12 - 2) / 2 = 5 units, and an odd last byte is dropped by the
        // division.
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    } else {
        text = FromWindows1250(bytes);
    }
    // The text leaves here with plain line feeds whatever the file held; WriteFavourite makes the
    // opposite change.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return true;
}

bool WriteFavourite(const QString& path, const QString& text) {
    QString crlf = text;
    // Line ends are first brought down to a line feed and only then widened. Without the first
    // step a text that already has "\r\n" would come out with "\r\r\n".
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes = ToWindows1250(crlf);
    // The text is converted back and compared to find out whether windows-1250 could hold it. One
    // character that does not survive the round trip switches the whole file to UTF-8, and the
    // mark in front is what makes ReadFavourite decode it that way again.
    if (FromWindows1250(bytes) != crlf) bytes = QByteArray("\xEF\xBB\xBF") + crlf.toUtf8();
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target in commit. If opening or
    // writing fails, commit is not reached and an existing favourite keeps its old content.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The result is emptied before the statement runs, so a failure cannot leave rows of an earlier
// query in it. *error is written only on failure and keeps its old value on success; it may be
// null.
bool Query(Connection& conn, const QString& sql, Result& result, QString* error) {
    result = {};
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) {
        if (error) *error = conn.LastError();
        return false;
    }
    // The names are taken from the record before the first row is fetched, so a query that finds
    // no rows still gives the grid its column headings.
    const QSqlRecord rec = q.record();
    for (int f = 0; f < rec.count(); ++f)
        result.fields << rec.fieldName(f);
    while (q.next()) {
        QVariantList row;
        for (int f = 0; f < rec.count(); ++f)
            row << q.value(f);
        result.rows.push_back(std::move(row));
    }
    return true;
}

// The first number counts the statements that were tried, including the failed ones. With three
// statements and one failure the text says 3 were run and 1 went wrong, followed by that statement
// and its error after a blank line.
QString Report(int run, const QStringList& failures) {
    QString text = QStringLiteral("Bylo provedeno ") + QString::number(run) + QStringLiteral(" dotazů.");
    if (!failures.isEmpty())
        text += QLatin1Char(' ') + QString::number(failures.size()) +
                QStringLiteral(" neproběhl v pořádku:\n\n") + failures.join(QStringLiteral("\n\n"));
    return text;
}

// Sheet rows and columns count from 1 while the lists count from 0, hence c + 1: fields[0] lands
// in column A of row 3. The rows are expected to have their values in the order of fields.
void WriteResult(XlsWorkbook& book, const QStringList& fields, const std::vector<QStringList>& rows) {
    book.SetText(0, 1, 3, QStringLiteral("Export"));
    for (int c = 0; c < fields.size(); ++c)
        book.SetText(0, 3, c + 1, fields[c], XlsStyle::BoldBorder);
    int r = 4;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c)
            book.SetText(0, r, c + 1, row[c].isEmpty() ? QStringLiteral(" ") : row[c], XlsStyle::Border);
        ++r;
    }
    book.AutofitColumns(0, 1.2);
}

} // namespace SqlManager

namespace {
// Gives the text for values that Show does not store as numbers. Null becomes an empty text, 5
// March 2024 becomes "5.3.2024", and binary data is written as hexadecimal digits, so the bytes 10
// and 255 give "0aff".
QString CellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("d.M.yyyy"));
    if (v.metaType().id() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}
} // namespace

SqlManagerPage::SqlManagerPage(TFdb& window, QWidget* sqlPage) : QObject(sqlPage), db(window), page(sqlPage) {
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), page);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    SBprovedsql = button("SBprovedsql", "F9 Proveď SQL dotaz");
    CBsql = new QComboBox(page);
    CBsql->setObjectName(QStringLiteral("CBsql"));
    CBsql->setEditable(false);
    SBulozsql = button("SBulozsql", "Uložit dotaz do oblíbených");
    SBotevrisql = button("SBotevrisql", "Otevřít dotaz z oblíbených");
    SBprovedsql1 = button("SBprovedsql1", "F9 Proveď sql dotaz");
    SBexecsql = button("SBexecsql", "F10 Exec sql dotaz");
    SBsqlexport = button("SBsqlexport", "Exportovat výsledek do xls");
    // There is nothing to export until AfterScroll finds rows in the grid.
    SBsqlexport->setEnabled(false);
    Msql = new QPlainTextEdit(page);
    Msql->setObjectName(QStringLiteral("Msql"));
    CheckAutoSirka =
        new QCheckBox(QString::fromUtf8("Automaticky upravovat šířku sloupců po provedení dotazu"), page);
    CheckAutoSirka->setObjectName(QStringLiteral("CheckAutoSirka"));
    DBGsql = new QTableWidget(page);
    DBGsql->setObjectName(QStringLiteral("DBGsql"));
    DBGsql->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGsql->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGsql->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGsql->setSortingEnabled(true);
    // Columns are hidden and shown again from the header's menu.
    DBGsql->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew at each request, because the columns change with each query. Its
    // ticks are read from the grid's present state.
    connect(DBGsql->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        for (int c = 0; c < DBGsql->columnCount(); ++c) {
            QAction* a = menu.addAction(DBGsql->horizontalHeaderItem(c)->text());
            a->setCheckable(true);
            a->setChecked(!DBGsql->isColumnHidden(c));
            // Connected after setChecked, so that setting the first tick does not itself hide or
            // show a column. The index c is captured by value because the loop variable is gone by
            // the time the user clicks.
            connect(a, &QAction::toggled, DBGsql, [this, c](bool on) { DBGsql->setColumnHidden(c, !on); });
        }
        menu.exec(DBGsql->horizontalHeader()->mapToGlobal(at));
    });

    connect(SBprovedsql, &QPushButton::clicked, this, &SqlManagerPage::SBprovedsql1Click);
    connect(SBprovedsql1, &QPushButton::clicked, this, &SqlManagerPage::SBprovedsql1Click);
    connect(SBexecsql, &QPushButton::clicked, this, &SqlManagerPage::SBexecsqlClick);
    connect(SBsqlexport, &QPushButton::clicked, this, &SqlManagerPage::SBsqlexportClick);
    connect(SBulozsql, &QPushButton::clicked, this, &SqlManagerPage::SBulozsqlClick);
    connect(SBotevrisql, &QPushButton::clicked, this, &SqlManagerPage::SBotevrisqlClick);
    // activated comes only from a choice by the user, not from setCurrentIndex. FillSqlFavourites
    // therefore has to call CBsqlChange itself.
    connect(CBsql, &QComboBox::activated, this, &SqlManagerPage::CBsqlChange);
    connect(CheckAutoSirka, &QCheckBox::clicked, this, [this](bool on) {
        if (on) DBGsql->resizeColumnsToContents();
    });

    auto* bar = new QToolBar(QStringLiteral("SQL manager"), page);
    bar->setObjectName(QStringLiteral("ATBsql"));
    bar->addWidget(SBprovedsql);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Rychlá volba"), bar));
    CBsql->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->addWidget(CBsql);
    auto* group = new QGroupBox(QStringLiteral("SQL"), page);
    // The buttons and the check box in two rows over the statement, which takes the page's whole width: its
    // part of the page stays low, and the rows under it get the room.
    auto* buttons = new QGridLayout;
    const QList<QWidget*> ordered = {SBulozsql, SBotevrisql, SBprovedsql1,
                                     SBexecsql, SBsqlexport, CheckAutoSirka};
    // Three widgets to a row: index 4, SBsqlexport, goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    for (int i = 0; i < ordered.size(); ++i)
        buttons->addWidget(ordered[i], i / 3, i % 3, Qt::AlignLeft);
    // The empty fourth column takes the spare width and keeps the buttons together on the left.
    buttons->setColumnStretch(3, 1);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addLayout(buttons);
    // Three lines of a statement at the least; the user drags the line below for more.
    Msql->setMinimumHeight(Msql->fontMetrics().lineSpacing() * 3 + 2 * Msql->frameWidth() + 8);
    inGroup->addWidget(Msql, 1);
    // The user moves the line between the statement and its rows; the rows take the room the statement's
    // part does not need, and neither part can be dragged away.
    auto* split = new QSplitter(Qt::Vertical, page);
    split->setObjectName(QStringLiteral("SPsql"));
    split->setChildrenCollapsible(false);
    split->addWidget(group);
    split->addWidget(DBGsql);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The huge second size makes the grid claim the height that the statement's part does not need
    // at its minimum.
    split->setSizes({group->minimumSizeHint().height(), QWIDGETSIZE_MAX});
    // A layout the page already has is reused, as a widget can have only one.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout) layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
}

// Without a configuration the folder is empty, which FavouriteNames answers with an empty list.
QString SqlManagerPage::Folder() const {
    return db.Config ? db.Config->SqlFavouritesFolder : QString();
}

// SBprovedsql belongs to the quick choice and is usable only when there is a favourite to choose.
// The first favourite is selected and its text loaded into Msql.
void SqlManagerPage::FillSqlFavourites() {
    CBsql->clear();
    const QStringList names = SqlManager::FavouriteNames(Folder());
    CBsql->addItems(names);
    SBprovedsql->setEnabled(!names.isEmpty());
    if (names.isEmpty()) return;
    CBsql->setCurrentIndex(0);
    CBsqlChange();
}

// If the file has vanished or cannot be read, the statement in Msql stays as it is.
void SqlManagerPage::CBsqlChange() {
    if (CBsql->currentText().isEmpty()) return;
    QString text;
    if (SqlManager::ReadFavourite(QDir(Folder()).filePath(CBsql->currentText() + QStringLiteral(".sql")),
                                  text))
        Msql->setPlainText(text);
}

void SqlManagerPage::SBotevrisqlClick() {
    const QString file = Ui::OpenFile(page, QStringLiteral("Otevřít"), Folder(),
                                      QStringLiteral("Oblibené SQL dotazy (*.sql)"));
    QString text;
    if (!file.isEmpty() && SqlManager::ReadFavourite(file, text)) Msql->setPlainText(text);
}

void SqlManagerPage::SBulozsqlClick() {
    QString file =
        Ui::SaveFile(page, QStringLiteral("Uložit"), Folder(), QStringLiteral("Oblibené SQL dotazy (*.sql)"));
    if (file.isEmpty()) return;
    // Typing "filmy" saves "filmy.sql"; a name that already has some suffix is kept unchanged.
    // Only files ending in ".sql" are listed among the favourites.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".sql");
    if (!SqlManager::WriteFavourite(file, Msql->toPlainText())) {
        Ui::Message(page, QStringLiteral("Dotaz se nepodařilo uložit do ") + file, MessageText(1));
        return;
    }
    FillSqlFavourites();
}

// Sorting is switched off while the cells are filled. With sorting on, setItem could move the row
// at once, and the remaining cells of that row would land in another one.
void SqlManagerPage::Show(const SqlManager::Result& result) {
    DBGsql->setSortingEnabled(false);
    DBGsql->clear();
    DBGsql->setColumnCount(int(result.fields.size()));
    DBGsql->setHorizontalHeaderLabels(result.fields);
    DBGsql->setRowCount(int(result.rows.size()));
    for (int r = 0; r < int(result.rows.size()); ++r)
        for (int c = 0; c < result.fields.size(); ++c) {
            auto* item = new QTableWidgetItem;
            const QVariant& v = result.rows[size_t(r)][c];
            const int type = v.metaType().id();
            // Numbers go in as numbers so that a click on the header sorts them by value, 9 before
            // 10. As text "10" would come before "9".
            if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
                type == QMetaType::UInt || type == QMetaType::ULongLong)
                item->setData(Qt::DisplayRole, v);
            else
                item->setText(CellText(v));
            DBGsql->setItem(r, c, item);
        }
    // Switching sorting on sorts at once by the column of the indicator. Column -1 means none, so
    // the rows keep the order in which the query returned them.
    DBGsql->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGsql->setSortingEnabled(true);
    AfterScroll();
}

// Goes by the grid's row count, so it must run after the rows have been set.
void SqlManagerPage::AfterScroll() {
    SBsqlexport->setEnabled(DBGsql->rowCount() > 0);
    emit db.statusText(QStringLiteral("Počet zobrazených zaznamů <b>") + QString::number(DBGsql->rowCount()) +
                       QStringLiteral("</b>"));
}

// True tells the caller to return before anything has run, so a half-written text does not get its
// first statements executed.
bool SqlManagerPage::RefuseUnclosed(const SqlStatements::Split& split) {
    if (split.unclosed.isEmpty()) return false;
    Ui::Message(page,
                MessageText(21) + QStringLiteral("\n\n") + split.unclosed +
                    QStringLiteral("\nNebyl proveden žádný dotaz."),
                MessageText(1));
    return true;
}

// Runs the text as queries. The grid is hidden while it is filled, and it stays hidden when a lone
// statement fails.
void SqlManagerPage::SBprovedsql1Click() {
    Connection* conn = db.UniDatabase.get();
    if (!conn) return;
    const SqlStatements::Split split =
        SqlStatements::SplitStatements(Msql->toPlainText(), SqlStatements::DialectOf(*conn));
    if (RefuseUnclosed(split)) return;
    DBGsql->hide();
    SqlManager::Result result;
    QString error;
    if (!split.separated) {
        // A text without a statement counts as a failure too, but error is then empty and the
        // message has only its general part.
        const bool ok =
            !split.statements.isEmpty() && SqlManager::Query(*conn, split.statements[0], result, &error);
        if (!ok) {
            DBGsql->setRowCount(0);
            Ui::Message(page,
                        MessageText(21) + (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error),
                        MessageText(1));
            return;
        }
        Show(result);
        if (CheckAutoSirka->isChecked()) DBGsql->resizeColumnsToContents();
        DBGsql->show();
        return;
    }
    QStringList failures;
    // A failure does not stop the loop. Each query replaces the result, so the grid shows the last
    // statement's rows, or nothing if that one failed. If the second of three fails, the third's
    // rows appear and the report names the second.
    for (const QString& sql : split.statements) {
        if (!SqlManager::Query(*conn, sql, result, &error)) {
            result = {};
            failures << sql + QStringLiteral("\n") + error;
        }
    }
    Show(result);
    DBGsql->resizeColumnsToContents();
    DBGsql->show();
    Ui::Message(page, SqlManager::Report(int(split.statements.size()), failures),
                QStringLiteral("Více dotazů provedeno."),
                failures.isEmpty() ? Ui::Icon::Information : Ui::Icon::Critical);
}

// Runs the text for its effect and fetches no rows.
void SqlManagerPage::SBexecsqlClick() {
    Connection* conn = db.UniDatabase.get();
    if (!conn) return;
    const SqlStatements::Split split =
        SqlStatements::SplitStatements(Msql->toPlainText(), SqlStatements::DialectOf(*conn));
    if (RefuseUnclosed(split)) return;
    // Empties the grid and disables the export, so no older rows stand beside the new outcome. It
    // comes after the refusal, which leaves the previous result on view.
    Show({});
    if (!split.separated) {
        if (split.statements.isEmpty() || !conn->Exec(split.statements[0])) {
            Ui::Message(page,
                        MessageText(21) + (split.statements.isEmpty()
                                               ? QString()
                                               : QStringLiteral("\n\n") + conn->LastError()),
                        MessageText(1));
            return;
        }
        Ui::Message(page, MessageText(13), MessageText(20), Ui::Icon::Information);
        return;
    }
    QStringList failures;
    // LastError is read right after the failing statement, before the next one runs on the same
    // connection. The loop goes on after a failure, and statements that succeeded are not undone
    // here.
    for (const QString& sql : split.statements)
        if (!conn->Exec(sql)) failures << sql + QStringLiteral("\n") + conn->LastError();
    Ui::Message(page, SqlManager::Report(int(split.statements.size()), failures),
                QStringLiteral("Více dotazů provedeno."),
                failures.isEmpty() ? Ui::Icon::Information : Ui::Icon::Critical);
}

void SqlManagerPage::SBsqlexportClick() {
    const QString file = Reports::AskXlsFile(page, db.Config);
    if (file.isEmpty()) return;
    // SBsqlexport can still be enabled over an empty grid, since a failed lone query sets the row
    // count to 0 without calling AfterScroll.
    if (DBGsql->rowCount() == 0) {
        Ui::Message(page, MessageText(22), MessageText(1));
        return;
    }
    QStringList fields;
    for (int c = 0; c < DBGsql->columnCount(); ++c)
        fields << DBGsql->horizontalHeaderItem(c)->text();
    std::vector<QStringList> rows;
    // Rows are taken as the grid shows them, in the user's sort order, and hidden columns are
    // included. The cells are passed on as text, numbers too.
    for (int r = 0; r < DBGsql->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < DBGsql->columnCount(); ++c)
            row << (DBGsql->item(r, c) ? DBGsql->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    XlsWorkbook book;
    SqlManager::WriteResult(book, fields, rows);
    if (!book.Save(file)) {
        Ui::Message(page, MessageText(26), MessageText(1));
        return;
    }
    Ui::Message(page, MessageText(25), MessageText(20), Ui::Icon::Information);
    if (ExportDone::OpenWhenDone()) Launcher::Open(file);
}
