// Saved sort orders and saved filters: the texts their rows give, the .rini / .fini files, and what the
// real lists make of those texts.
#include "catalogue/SavedLists.h"
#include "FilterFixture.h"
#include "catalogue/SavedFilters.h"
#include "catalogue/SortOrders.h"
#include "platform/Ini.h"
#include "settings/Appconfig.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
using FilterRows = std::vector<SavedFilters::Row>;
using SortRows = std::vector<SortOrders::Row>;

// QVERIFY leaves only this helper when the open fails, so the caller carries on. WriteOnly
// truncates, so each call replaces the whole file and no keys of an earlier text survive. The
// QFile destructor closes the file on return, before the caller loads it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reads the rows by index, from 0 up, so the ids come out in the order the list has at that
// moment, which is what the sort checks compare.
QList<int> IdsInOrder(const DataSet& list) {
    QList<int> ids;
    const int id = list.FieldIndex(QStringLiteral("id"));
    for (int r = 0; r < list.RecordCount(); ++r)
        ids << list.RowValue(r, id).toInt();
    return ids;
}
} // namespace

// QTest::addColumn and QFETCH need both vector types known to the meta-type system. The macro has
// to stand at global scope, outside the unnamed namespace that holds the aliases.
Q_DECLARE_METATYPE(FilterRows)
Q_DECLARE_METATYPE(SortRows)

class SavedListsTest : public QObject {
    Q_OBJECT
    TMyAppConfig config;

private slots:
    // ---- sort orders ----

    void sortText_data() {
        // "kind" selects the column table (0 films, 1 media, 2 collections, 3 contacts), and the
        // item numbers in the rows count within that table. A sort row is {item, direction, next}.
        QTest::addColumn<int>("kind");
        QTest::addColumn<SortRows>("rows");
        QTest::addColumn<QString>("expected");
        // One film row can give two keys. The blank in front and the missing blank after the inner
        // comma are part of the text, as the comparison is exact.
        QTest::newRow("films by name") << 0 << SortRows{{0, 0, false}} << " n asc,nazev asc";
        QTest::newRow("media by name") << 1 << SortRows{{0, 0, false}} << "nazev asc";
        // Rows are joined by a comma and a blank, unlike the two keys within the first row.
        // Direction 1 gives "desc", so {6, 1, false} becomes "rok desc".
        QTest::newRow("films by name, then year down")
            << 0 << SortRows{{0, 0, true}, {6, 1, false}} << " n asc,nazev asc, rok desc";
        // The row's direction goes to both of its keys, not only to the last one.
        QTest::newRow("films by original name down")
            << 0 << SortRows{{1, 1, false}} << " o_n desc,original_nazev desc";
        QTest::newRow("the empty third direction sorts down")
            << 3 << SortRows{{1, 2, false}} << "prijmeni desc";
        // Item 99 is skipped together with its separator: the text starts at "cislo asc" with no
        // comma before it, even though the skipped row has "next" set.
        QTest::newRow("an item outside the table gives nothing")
            << 2 << SortRows{{99, 0, true}, {1, 0, false}} << "cislo asc";
    }
    void sortText() {
        QFETCH(int, kind);
        QFETCH(SortRows, rows);
        QFETCH(QString, expected);
        QCOMPARE(SortOrders::BuildSortText(kind, SavedLists::Columns(config, kind), rows), expected);
    }

    // The three forms the program writes sort the real film list; a field the list lacks is refused and
    // the list keeps the order it had.
    void sortFormsOnTheFilmList_data() { TestEnv::AddProviderRows(); }
    void sortFormsOnTheFilmList() {
        QFETCH(QString, provider);
        FilterFixture::Catalogue c(provider);
        TAVRINO_REQUIRE_DB(c.db);
        QString error;
        QVERIFY2(c.Make(QDate(2026, 12, 13), &error), qPrintable(error));
        DataSet& films = c.films;
        using namespace FilterFixture;

        // The form a header click leaves behind: capital direction and a closing semicolon. Apply
        // has to take it as well as the editor's form below.
        QVERIFY(SortOrders::Apply(films, QStringLiteral("rok DESC;")));
        QCOMPARE(IdsInOrder(films).mid(0, 3), QList<int>({Abel, TomS, Chobotnice}));
        QVERIFY(SortOrders::Apply(films, QStringLiteral("cislo asc;")));
        QCOMPARE(IdsInOrder(films).mid(0, 3), QList<int>({Chobotnice, Era, TomS}));
        // Items 7 and 6 are delka and rok. This checks only the text of a two-row order without a
        // double key; the order applied next is written out by hand.
        const QString saved =
            SortOrders::BuildSortText(0, SavedLists::Columns(config, 0), {{7, 1, true}, {6, 0, false}});
        QCOMPARE(saved, QStringLiteral("delka desc, rok asc"));
        QVERIFY(SortOrders::Apply(films, QStringLiteral(" n asc,nazev asc, rok desc")));
        QCOMPARE(IdsInOrder(films).first(), int(Bond)); // "007" under "0"

        // Taken while the accepted order is in force, so that the refused text can be shown to
        // change neither the stored order text nor the rows.
        const QList<int> before = IdsInOrder(films);
        // The first key is a real field and only the second is unknown. The text is refused as a
        // whole, so the valid part must not be applied alone.
        QVERIFY(!SortOrders::Apply(films, QStringLiteral("nazev asc, bogus desc")));
        QCOMPARE(films.IndexFieldNames(), QStringLiteral(" n asc,nazev asc, rok desc"));
        QCOMPARE(IdsInOrder(films), before);
        QVERIFY(SortOrders::Apply(films, QString())); // the statement's order
    }

    // Hand-written .rini files: a missing count gives one row, rows beyond count are not read, a missing
    // key gives its default; saving over a file keeps the keys it does not write.
    void rini() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.rini"));
        // The keys in [polozka], [argument] and [dalsi] are row numbers, so 0=6 and 0=1 together
        // describe row 0: item 6, direction 1. With no [grid] count one row is read, and with no
        // [dalsi] its "next" is false.
        WriteFile(path, "[popis]\ntext=Podle roku\n[sql]\nfiltr=rok desc\n[polozka]\n0=6\n[argument]\n0=1\n");
        SortOrders::File f = SortOrders::Load(path);
        QCOMPARE(f.description, QStringLiteral("Podle roku"));
        QCOMPARE(f.orderText, QStringLiteral("rok desc"));
        QCOMPARE(int(f.rows.size()), 1);
        QCOMPARE(f.rows[0].item, 6);
        QCOMPARE(f.rows[0].direction, 1);
        QVERIFY(!f.rows[0].next);

        // Count 2 stops the reading before 2=4. There is no [argument] section, so both directions
        // fall back to 0. The key 2=4 is used again below to see what a save leaves alone.
        WriteFile(path, "[grid]\ncount=2\n[polozka]\n0=2\n1=3\n2=4\n[dalsi]\n0=1\n");
        f = SortOrders::Load(path);
        QCOMPARE(int(f.rows.size()), 2);
        QCOMPARE(f.rows[1].item, 3);
        QVERIFY(f.rows[0].next);
        QCOMPARE(f.rows[1].direction, 0);

        // Shrinks the order to one row, so the save has to lower the count and write over the old
        // "next" of row 0.
        f.rows.resize(1);
        f.rows[0].next = false;
        f.orderText = QStringLiteral("cislo asc");
        QVERIFY(SortOrders::Save(path, f));
        // Read through IniFile rather than Load, because Load would hide keys beyond the count.
        // The default -1 tells a missing count from a written one.
        const IniFile ini(path);
        QCOMPARE(ini.ReadInteger(QStringLiteral("grid"), QStringLiteral("count"), -1), 1);
        QCOMPARE(ini.ReadString(QStringLiteral("dalsi"), QStringLiteral("0")), QStringLiteral("0"));
        // The key of a row that is no longer used stays in the file. It does no harm because the
        // count limits what Load reads, as the last check here shows.
        QCOMPARE(ini.ReadString(QStringLiteral("polozka"), QStringLiteral("2")), QStringLiteral("4"));
        QCOMPARE(int(SortOrders::Load(path).rows.size()), 1);

        // A count far beyond any grid is not read row by row.
        WriteFile(path, "[grid]\ncount=2147483647\n[polozka]\n0=2\n1=3\n");
        // The limit is kMaxFileRows, whatever the file claims. The rows within it are still read,
        // so row 1 has its item 3.
        f = SortOrders::Load(path);
        QVERIFY(f.rows.size() <= size_t(SavedLists::kMaxFileRows));
        QCOMPARE(f.rows[1].item, 3);
        // A negative count gives no rows at all, unlike a missing count, which gives one.
        WriteFile(path, "[grid]\ncount=-5\n[polozka]\n0=2\n");
        QVERIFY(SortOrders::Load(path).rows.empty());
    }

    // A save that cannot be written says so (a folder stands where the file should be, which stops root
    // too); the write goes through a temporary file, so what was there stays.
    void failedSave() {
        QTemporaryDir dir;
        const QString rini = dir.filePath(QStringLiteral("a.rini"));
        const QString fini = dir.filePath(QStringLiteral("a.fini"));
        // mkpath makes "a.rini" itself a folder with "x" inside it. The inner folder is the
        // witness for the last check: if a save had cleared the way for its file, "x" would be
        // gone.
        QVERIFY(QDir().mkpath(rini + QStringLiteral("/x")));
        QVERIFY(QDir().mkpath(fini + QStringLiteral("/x")));
        SortOrders::File order;
        order.rows.push_back({});
        QVERIFY(!SortOrders::Save(rini, order));
        QVERIFY(!SavedFilters::Save(fini, SavedFilters::File{}));
        QVERIFY(QFileInfo(rini + QStringLiteral("/x")).isDir());
    }

    // Listing, names with replaced characters, renaming onto a taken name, deleting.
    void folderOfSavedFiles() {
        QTemporaryDir dir;
        // The closing slash is needed: the file name is put straight after the folder text, as the
        // expected path below shows.
        const QString folder = dir.path() + QLatin1Char('/');
        // A folder that does not exist yet gives an empty list, the same as a folder without saved
        // files.
        QCOMPARE(SavedLists::Names(folder + QStringLiteral("missing/"), QStringLiteral(".fini")),
                 QStringList());
        // The slash, the colon and the question mark each become "_", while the blank stays: "A/B:
        // C?" gives "A_B_ C_". Without this the slash would point into a subfolder "A".
        const QString typed =
            SavedLists::FileOfTypedName(folder, QStringLiteral("A/B: C?"), QStringLiteral(".fini"));
        QCOMPARE(typed, folder + QStringLiteral("A_B_ C_.fini"));
        QVERIFY(SavedFilters::Save(typed, {}));
        // The extension is matched without regard to case, so "beta.FINI" is listed as "beta". The
        // next file shows that a name with a leading dot is listed too and loses only its last
        // extension.
        WriteFile(folder + QStringLiteral("beta.FINI"), "");
        WriteFile(folder + QStringLiteral(".hidden.fini"), "");
        WriteFile(folder + QStringLiteral("order.rini"), "");
        QCOMPARE(SavedLists::Names(folder, QStringLiteral(".fini")),
                 QStringList({QStringLiteral(".hidden"), QStringLiteral("A_B_ C_"), QStringLiteral("beta")}));
        QCOMPARE(SavedLists::Names(folder, QStringLiteral(".rini")), QStringList({QStringLiteral("order")}));

        QVERIFY(!SavedLists::Rename(folder, QStringLiteral("A_B_ C_"), QStringLiteral("beta"),
                                    QStringLiteral(".FINI")));
        QVERIFY(QFile::exists(typed));
        // The new name goes through the same replacement as a typed one, so "x:y" ends up as
        // "x_y.fini".
        QVERIFY(SavedLists::Rename(folder, QStringLiteral("A_B_ C_"), QStringLiteral("x:y"),
                                   QStringLiteral(".fini")));
        QVERIFY(QFile::exists(folder + QStringLiteral("x_y.fini")));
        QVERIFY(!QFile::exists(typed));
        QVERIFY(SavedLists::Remove(folder, QStringLiteral("x_y"), QStringLiteral(".fini")));
        // The file went with the call before, so removing a name that has no file reports failure.
        QVERIFY(!SavedLists::Remove(folder, QStringLiteral("x_y"), QStringLiteral(".fini")));
    }

    // ---- saved filters ----

    // Every operator on every kind of column, with the blanks as they are written.
    void filterSql_data() {
        // A filter row is {item, op, value, join, next}. Join 0 writes "and" and 1 writes "or",
        // and it counts only when "next" is set.
        QTest::addColumn<int>("kind");
        QTest::addColumn<FilterRows>("rows");
        QTest::addColumn<QString>("expected");
        using R = SavedFilters::Row;
        // Film columns: 0 nazev (text), 6 rok (number), 27 shlednuto (yes/no), 48 datum (date).
        const struct {
            // The operator's index in the editor's list, 0 to 12. Saved files store this number,
            // so a changed order of operators would change the meaning of existing filters.
            int op;
            const char* text;
            const char* number;
        } ops[] = {
            {0, " ( ( nazev < 'matrix'))", " ( ( rok < 2000))"},
            {1, " ( ( nazev <= 'matrix'))", " ( ( rok <= 2000))"},
            {2, " ( ( nazev = 'matrix'))", " ( ( rok = 2000))"},
            {3, " ( ( nazev >= 'matrix'))", " ( ( rok >= 2000))"},
            {4, " ( ( nazev > 'matrix'))", " ( ( rok > 2000))"},
            {5, " ( ( nazev like '%matrix%'))", " ( ( rok like %2000%))"},
            {6, " ( ( nazev =1 ))", " ( ( rok =1 ))"},
            {7, " ( ( nazev =0 ))", " ( ( rok =0 ))"},
            {8, " ( ( nazev is null ))", " ( ( rok is null ))"},
            {9, " ( ( nazev not null ))", " ( ( rok not null ))"},
            {10, " ( ( nazev not like '%matrix%'))", " ( ( rok not like %2000%))"},
            {11, " ( ( nazev like '%matrix'))", " ( ( rok like %2000))"},
            {12, " ( ( nazev like 'matrix%'))", " ( ( rok like 2000%))"},
        };
        // The typed "Matrix" is expected back as 'matrix': text values are lowered and quoted,
        // numbers are written bare. Operators 6 to 9 drop the value. The like forms put bare
        // wildcards around a number, which the film list refuses in conditionsOnTheLists.
        for (const auto& o : ops) {
            QTest::addRow("text, operator %d", o.op)
                << 0 << FilterRows{R{0, o.op, "Matrix", 0, false}} << o.text;
            QTest::addRow("number, operator %d", o.op)
                << 0 << FilterRows{R{6, o.op, "2000", 0, false}} << o.number;
        }
        QTest::newRow("yes/no ano") << 0 << FilterRows{R{27, 6, "x", 0, false}} << " ( ( shlednuto =1 ))";
        QTest::newRow("yes/no = 1") << 0 << FilterRows{R{27, 2, "1", 0, false}} << " ( ( shlednuto = 1))";
        // The date is read as day.month.year and written in ISO order inside quotes: 1.2.2010
        // becomes '2010-02-01', the first of February.
        QTest::newRow("date 1.2.2010")
            << 0 << FilterRows{R{48, 2, "1.2.2010", 0, false}} << " ( ( datum = '2010-02-01'))";
        // A text that is not a date gives an empty quoted value, and the condition is still built.
        QTest::newRow("date, no date")
            << 0 << FilterRows{R{48, 3, "zítra", 0, false}} << " ( ( datum >= ''))";
        QTest::newRow("date, like without wildcards")
            << 0 << FilterRows{R{48, 5, "13.12.2026", 0, false}} << " ( ( datum like '2026-12-13'))";
        QTest::newRow("date nevyplněný")
            << 0 << FilterRows{R{48, 8, "1.2.2010", 0, false}} << " ( ( datum is null ))";
        // The outer blanks go, the apostrophe is doubled and the backslash, a single one once C++
        // has read the literal, is kept. Only the letters A to Z are lowered, so "ŽÁK" becomes
        // "ŽÁk".
        QTest::newRow("apostrophe, capitals, accents, backslash")
            << 0 << FilterRows{R{0, 5, " O'Brien ŽÁK\\x ", 0, false}}
            << " ( ( nazev like '%o''brien ŽÁk\\x%'))";
        // The plus sign is dropped and the comma becomes a point, giving 12.5. Item 12 counts in
        // the media columns here, not the film ones.
        QTest::newRow("decimal comma and sign")
            << 1 << FilterRows{R{12, 4, "+12,5", 0, false}} << " ( ( pujcovne > 12.5))";
        QTest::newRow("two rows joined by and")
            << 0 << FilterRows{R{0, 5, "Matrix", 0, true}, R{6, 4, "1999", 0, false}}
            << " ( ( nazev like '%matrix%') and  ( rok > 1999))";
        // Both rows have join 1, but only the first has "next" set, so "or" appears once. Nothing
        // follows the last condition except the closing bracket.
        QTest::newRow("or, and a joining word of an unticked row is left out")
            << 3 << FilterRows{R{1, 12, "S", 1, true}, R{10, 4, "0", 1, false}}
            << " ( ( prijmeni like 's%') or  ( cstat > 0))";
    }
    void filterSql() {
        QFETCH(int, kind);
        QFETCH(FilterRows, rows);
        QFETCH(QString, expected);
        QCOMPARE(SavedFilters::BuildFilterSql(SavedLists::Columns(config, kind), rows), expected);
    }

    // A number or yes/no column takes a plain number only, so that nothing typed adds a condition of its
    // own; text and date columns take any text, the operators without a value ignore it.
    void checkRows_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("number") << 6 << 2 << "1999" << true;
        // The comma is taken as a decimal separator, as in the filter text, where it turns into a
        // point.
        QTest::newRow("negative decimal") << 6 << 0 << "-1,5" << true;
        QTest::newRow("point first") << 6 << 0 << ".5" << true;
        QTest::newRow("spliced condition") << 6 << 2 << "1999 or 1=1" << false;
        QTest::newRow("two separators") << 6 << 2 << "1.2.3" << false;
        // Operator 4 needs a value, so an empty one is refused for a number column.
        QTest::newRow("empty") << 6 << 4 << "" << false;
        QTest::newRow("sign only") << 6 << 4 << "-" << false;
        QTest::newRow("yes/no text") << 27 << 2 << "ano" << false;
        // Operator 6 writes "=1" and never the typed value, so the value is not checked even on a
        // yes/no column.
        QTest::newRow("yes/no ano ignores the value") << 27 << 6 << "x) or (1=1" << true;
        // Accepted because a text value is written inside quotes with its apostrophes doubled, so
        // the typed one does not end the literal.
        QTest::newRow("text anything") << 0 << 5 << "') or (1=1" << true;
        QTest::newRow("date anything") << 48 << 2 << "nope" << true;
        QTest::newRow("column outside the table") << 200 << 2 << "1" << false;
        // The last operator is 12, so 13 is the first number past the table.
        QTest::newRow("operator outside the table") << 0 << 13 << "1" << false;
    }
    void checkRows() {
        QFETCH(int, item);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const auto columns = SavedLists::Columns(config, 0);
        const FilterRows rows{{item, op, value, 0, false}};
        // CheckRows returns a message for a refused row and an empty text when the rows are
        // accepted.
        QCOMPARE(SavedFilters::CheckRows(columns, rows).isEmpty(), accepted);
        // Whatever gets through, nothing typed in a number column reaches the condition.
        if (!accepted && item == 6)
            QVERIFY(!SavedFilters::BuildFilterSql(columns, rows).contains(QStringLiteral("1=1")));
    }

    // Hand-written .fini files: defaults of missing keys (a value "0"), rows beyond count not read.
    void fini() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.fini"));
        WriteFile(path, "[sql]\nfiltr= ( ( rok > 1999))\n[polozka]\n0=6\n[argument]\n0=4\n");
        SavedFilters::File f = SavedFilters::Load(path);
        QCOMPARE(f.condition, QStringLiteral("( ( rok > 1999))")); // INI values lose their outer blanks
        QCOMPARE(f.description, QString());
        QCOMPARE(int(f.rows.size()), 1);
        QCOMPARE(f.rows[0].item, 6);
        QCOMPARE(f.rows[0].op, 4);
        QCOMPARE(f.rows[0].value, QStringLiteral("0"));
        QCOMPARE(f.rows[0].join, 0);

        // Count 1 cuts off the second value "b" and the second tick, though both have keys in the
        // file. Row 0 keeps its tick even with no row after it.
        WriteFile(path, "[grid]\ncount=1\n[text]\n0=a\n1=b\n[spojeni]\n0=1\n[dalsi]\n0=1\n1=1\n");
        f = SavedFilters::Load(path);
        QCOMPARE(int(f.rows.size()), 1);
        QCOMPARE(f.rows[0].value, QStringLiteral("a"));
        QCOMPARE(f.rows[0].join, 1);
        QVERIFY(f.rows[0].next);

        // The value contains the character that parts key from value in an INI line. It must come
        // back whole, not cut at its own "=".
        f.rows.push_back({2, 5, QStringLiteral("x=y"), 0, false});
        f.description = QString::fromUtf8("Dva řádky");
        QVERIFY(SavedFilters::Save(path, f));
        const SavedFilters::File again = SavedFilters::Load(path);
        QCOMPARE(again.description, f.description);
        QCOMPARE(int(again.rows.size()), 2);
        QCOMPARE(again.rows[1].value, QStringLiteral("x=y"));
        QCOMPARE(again.rows[1].op, 5);
    }

    // The conditions the editor writes are evaluated by the lists: every operator on a column of each kind
    // of the film list, the apostrophe on the media list; a condition the list cannot evaluate leaves it
    // unfiltered.
    void conditionsOnTheLists_data() { TestEnv::AddProviderRows(); }
    void conditionsOnTheLists() {
        QFETCH(QString, provider);
        FilterFixture::Catalogue c(provider);
        TAVRINO_REQUIRE_DB(c.db);
        QString error;
        QVERIFY2(c.Make(QDate(2026, 12, 13), &error), qPrintable(error));
        using namespace FilterFixture;
        const auto films = SavedLists::Columns(config, 0);
        // Builds the text and applies it without CheckRows, so the rows below have to carry values
        // their columns can take.
        auto apply = [&](DataSet& list, const std::vector<TListColumn>& columns, const FilterRows& rows) {
            return SavedFilters::Apply(list, SavedFilters::BuildFilterSql(columns, rows));
        };
        // The like operators are left out of this loop, since on a number column they write a
        // pattern without quotes. They are run on the text column alone just after it.
        for (int op : {0, 1, 2, 3, 4, 6, 7, 8, 9})
            for (int item : {0, 6, 27, 48})
                if (item != 48 || (op != 6 && op != 7)) // "ano" / "ne" mean nothing for a date
                    QVERIFY2(apply(c.films, films, {{item, op, item == 48 ? "1.1.2000" : "1", 0, false}}),
                             qPrintable(QStringLiteral("item %1 operator %2: %3")
                                            .arg(item)
                                            .arg(op)
                                            .arg(c.films.LastError())));
        for (int op : {5, 10, 11, 12})
            QVERIFY(apply(c.films, films, {{0, op, "a", 0, false}}));

        // Two films have "alien" in their names; the year condition, rok >= 1980, leaves only the
        // later one.
        QVERIFY(apply(c.films, films, {{0, 5, "ALIEN", 0, true}, {6, 3, "1980", 0, false}}));
        QCOMPARE(Ids(c.films), QList<int>({Aliens}));
        // With "or", TomS comes in by its name and Era by its empty year.
        QVERIFY(apply(c.films, films, {{0, 2, "tom's", 1, true}, {6, 8, "", 0, false}}));
        QCOMPARE(Ids(c.films), QList<int>({Era, TomS}));
        // The comparison is strict: the text is datum < '2026-12-01', so a film dated that very
        // day would be left out.
        QVERIFY(apply(c.films, films, {{48, 0, "1.12.2026", 0, false}}));
        QCOMPARE(Ids(c.films), QList<int>({Aliens, Era, TomS, Rimsky, Cesta, Year1984, Bond, Abel}));
        QVERIFY(apply(c.media, SavedLists::Columns(config, 1), {{0, 5, "o'brien", 0, false}}));
        QCOMPARE(Ids(c.media), QList<int>({1}));

        // The date filter is still on at this point. A refused condition switches it off and shows
        // all 11 rows; a refused sort order, by contrast, leaves the earlier order in place.
        QVERIFY(!SavedFilters::Apply(c.films, QStringLiteral(" ( ( rok like %19%))")));
        QVERIFY(!c.films.Filtered());
        QCOMPARE(c.films.RecordCount(), 11);
        QVERIFY(SavedFilters::Apply(c.films, QString())); // an empty condition shows every row
        QCOMPARE(c.films.RecordCount(), 11);
    }
};

TAVRINO_TEST(SavedListsTest)
#include "SavedListsTest.moc"
