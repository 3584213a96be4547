/*
 * Shows statistics of the film database in a dialog: a summary, one tab for each kind of count,
 * and a page of loan rankings. The figures are computed once, shortly after the dialog first
 * appears: showEvent starts Timer, TimerTimer shows the progress window, and Compute fills grids,
 * labels and rankings through the Statistics functions. The grids then serve as the store of the
 * counts, and the export reads them back in the order the user sees. SplashReport is shared by
 * computing and exporting. The tabs must follow the CountPage values, because the export derives
 * the page from the tab's index.
 */
#include "reports/Stat.h"

#include "db/Dbhlavni.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExportDone.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/XlsSaveDialog.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using Statistics::CountPage;
using Statistics::CountRow;

namespace {

constexpr int TextColumn = 0;
constexpr int BarColumn = 1;
constexpr int CountColumn = 2;
// Name of a dynamic property on the grid's model. FillGrid stores the page's largest count under
// it and BarDelegate reads it to scale the bars.
constexpr const char* MaximumProperty = "largestCount";

// The row's count as a bar against the largest count of the page, with the number inside.
class BarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in three layers: the ordinary cell without its text, the frame with the filled part,
    // and the number on top.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The style would otherwise draw the number as well, and it would show through under the
        // one drawn below.
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
        const qint64 value = index.data(Qt::DisplayRole).toLongLong();
        qint64 largest = index.model()->property(MaximumProperty).toLongLong();
        // A model without the property gives 0, and the division below needs at least 1.
        if (largest < 1) largest = 1;
        const QRect area = option.rect.adjusted(2, 3, -2, -3);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(option.palette.color(QPalette::Mid));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(area, 3, 3);
        QRect filled = area;
        // The fill is the count's share of the largest one: 3 out of 12 in an area 200 pixels wide
        // gives 200 * 3 / 12 = 50 pixels. The row with the largest count fills the frame.
        filled.setWidth(int(double(area.width()) * double(value) / double(largest)));
        p->setBrush(option.palette.color(QPalette::Highlight).lighter(130));
        // A count of 0, or one too small for a single pixel, leaves just the empty frame.
        if (filled.width() > 0) p->drawRoundedRect(filled, 3, 3);
        p->setPen(option.palette.color(QPalette::Text));
        // Centred in the whole frame and not in the filled part, so the number is readable on
        // short bars too.
        p->drawText(area, Qt::AlignCenter, QString::number(value));
        p->restore();
    }
};

// "12 x"
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the shown text changes. The cell still holds a number, so sorting puts 9 before 10.
    QString displayText(const QVariant& value, const QLocale&) const override {
        return QString::number(value.toLongLong()) + QStringLiteral(" x");
    }
};

// The own rating 0 to 5 as stars.
class StarsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        // The clamp keeps both repeat counts from going negative. A rating of 3 gives three full
        // and two empty stars, 7 gives five full ones, and a value that is not a number gives five
        // empty ones.
        const int n = std::clamp(value.toInt(), 0, 5);
        return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
    }
};

// Adds a caption and a value label as one row of the form and returns the value label for Compute
// to fill. The text in design is what stands there until then.
QLabel* ValueLabel(QFormLayout* form, const char* caption, const char* name, const char* design) {
    auto* value = new QLabel(QString::fromUtf8(design));
    value->setObjectName(QLatin1String(name));
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(label, value);
    return value;
}

} // namespace

TFstat::TFstat(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("Fstat"));
    setWindowTitle(QStringLiteral("Statistika"));
    resize(686, 514);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // The short delay lets the dialog appear before Compute occupies the user interface thread.
    // The timer fires once for each start.
    Timer->setInterval(100);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &TFstat::TimerTimer);

    SplashReport = new ProgressWindow(this);
    SplashReport->setObjectName(QStringLiteral("SplashReport"));
    // Makes the progress window a window of its own, although it is a child of the dialog and is
    // destroyed with it.
    SplashReport->setWindowFlag(Qt::Window);
    SplashReport->resize(400, 200);
    SplashReport->SetTitle(QStringLiteral("Připravuji statistiky"));
    SplashReport->hide();

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));

    TScelkem = new QWidget;
    TScelkem->setObjectName(QStringLiteral("TScelkem"));
    auto* celkem = new QVBoxLayout(TScelkem);
    // Puts a titled box under the previous ones and returns its form, so the order of the calls is
    // the order on the tab.
    auto group = [&](const char* name, const char* caption) {
        auto* box = new QGroupBox(QString::fromUtf8(caption));
        box->setObjectName(QLatin1String(name));
        celkem->addWidget(box);
        return new QFormLayout(box);
    };
    QFormLayout* gb1 = group("GB1", "Základní informace");
    Lms_cf = ValueLabel(gb1, "Celkem filmů:", "Lms_cf", "0");
    Lms_cz = ValueLabel(gb1, "Celkem záznamů:", "Lms_cz", "0");
    Lms_km = ValueLabel(gb1, "Celkem ks medií:", "Lms_km", "0");
    Lms_ccf = ValueLabel(gb1, "Celková cena:", "Lms_ccf", "0");
    Lms_pcf = ValueLabel(gb1, "Průměrná cena:", "Lms_pcf", "0");
    Lms_cd = ValueLabel(gb1, "Celková délka filmů:", "Lms_cd", "0");
    Lms_pd = ValueLabel(gb1, "Průměrná délka filmů:", "Lms_pd", "0");
    QFormLayout* gb2 = group("GB2", "Informace o databázi");
    Lpver = ValueLabel(gb2, "Databáze vytvořena programem verze :", "Lpver", "0.0");
    Ldbver = ValueLabel(gb2, "Verze databáze : ", "Ldbver", "0.0");
    QFormLayout* gb3 = group("GB3", "Informace o půjčování");
    Lcelkempujceno = ValueLabel(gb3, "Celkem půjčeno disků :", "Lcelkempujceno", "0");
    Lobdobipujceno = ValueLabel(gb3, "Za období půjčeno  disků :", "Lobdobipujceno", "0");
    Lresetdate = ValueLabel(gb3, "Počítadlo resetováno  dne", "Lresetdate", "1.1.2006");
    Lms_pf = ValueLabel(gb3, "Půjčených filmů:", "Lms_pf", "0");
    Lms_rf = ValueLabel(gb3, "Rezervovaných filmů:", "Lms_rf", "0");
    SBreset = new QPushButton(QString::fromUtf8("&Resetovat počítadla půjčování"));
    SBreset->setObjectName(QStringLiteral("SBreset"));
    gb3->addRow(SBreset);
    connect(SBreset, &QPushButton::clicked, this, &TFstat::SBresetClick);
    celkem->addStretch();
    PC->addTab(TScelkem, QString::fromUtf8("Základní informace"));

    // The summary is tab 0 and these tabs follow it from 1. SBexportxlsClick turns tab index minus
    // 1 back into a CountPage, so SheetOrder has to list the pages in the order of their enum
    // values.
    for (CountPage page : Statistics::SheetOrder()) {
        const Statistics::PageInfo& info = Statistics::Info(page);
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(info.objectName));
        auto* layout = new QVBoxLayout(tab);
        auto* strip = new QLabel(QString::fromUtf8(info.strip));
        strip->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        QFont bold = strip->font();
        bold.setBold(true);
        strip->setFont(bold);
        layout->addWidget(strip);
        auto* grid = new QTableWidget(0, 3);
        grid->setObjectName(QLatin1String(info.gridName));
        grid->setHorizontalHeaderLabels(
            {QString::fromUtf8(info.caption), QString(), QStringLiteral("Počet")});
        grid->horizontalHeaderItem(TextColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->horizontalHeaderItem(CountColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
        grid->horizontalHeader()->setSectionResizeMode(BarColumn, QHeaderView::Stretch);
        // The view does not take ownership of a delegate, so the grid is given as parent and
        // deletes it.
        grid->setItemDelegateForColumn(BarColumn, new BarDelegate(grid));
        grid->setItemDelegateForColumn(CountColumn, new CountDelegate(grid));
        // Here the first column holds the rating as a number, which is shown as stars.
        if (page == CountPage::Vhodnoceni)
            grid->setItemDelegateForColumn(TextColumn, new StarsDelegate(grid));
        // After a new sort the view returns to the first rows instead of staying in the middle of
        // the list.
        if (page == CountPage::Zanr)
            connect(grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, grid,
                    [grid] { grid->scrollToTop(); });
        layout->addWidget(grid);
        Grids[size_t(page)] = grid;
        PC->addTab(tab, QString::fromUtf8(info.caption));
    }

    TSpujc = new QWidget;
    TSpujc->setObjectName(QStringLiteral("TSpujc"));
    REfnej = new QTextEdit;
    REfnej->setObjectName(QStringLiteral("REfnej"));
    REfnej->setReadOnly(true);
    (new QVBoxLayout(TSpujc))->addWidget(REfnej);
    PC->addTab(TSpujc, QString::fromUtf8("Půjčovna"));
    PC->setCurrentIndex(0);
    // Connected only after the tabs are in place, since adding the first tab already emits
    // currentChanged. PCChange uses SBexportxls and SBtisk, which are created below.
    connect(PC, &QTabWidget::currentChanged, this, &TFstat::PCChange);

    SBzpet = new QPushButton(QString::fromUtf8("Zpět"));
    SBzpet->setObjectName(QStringLiteral("SBzpet"));
    SBexportxls = new QPushButton(QString::fromUtf8("&Export celé statistiky do excelu"));
    SBexportxls->setObjectName(QStringLiteral("SBexportxls"));
    SBtisk = new QPushButton(QStringLiteral("Tisk"));
    SBtisk->setObjectName(QStringLiteral("SBtisk"));
    connect(SBzpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBexportxls, &QPushButton::clicked, this, &TFstat::SBexportxlsClick);
    connect(SBtisk, &QPushButton::clicked, this, &TFstat::SBtiskClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBtisk);
    buttons->addStretch();
    buttons->addWidget(SBexportxls);
    buttons->addWidget(SBzpet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC);
    layout->addLayout(buttons);
}

// The "computed" mark limits the work to the first showing. When the same dialog is shown again,
// it keeps the figures it has.
void TFstat::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!property("computed").toBool()) {
        setProperty("computed", true);
        Timer->start();
    }
}

// The line is wrapped as a list item, so text is taken as HTML and a caller must not pass markup
// by accident.
void TFstat::AddProgressLine(const QString& text) {
    SplashReport->BeginUpdate();
    SplashReport->AddLine(QStringLiteral("<li>") + text + QStringLiteral("</li>"));
    SplashReport->EndUpdate();
}

// Rows come by value because they are sorted here. The grid's own sorting is off while cells are
// set, otherwise a row could move before its remaining cells are filled.
void TFstat::FillGrid(CountPage page, std::vector<CountRow> rows) {
    QTableWidget* grid = Grid(page);
    grid->setSortingEnabled(false);
    grid->setRowCount(0);
    Statistics::SortByCount(rows);
    // Starting from 1 keeps the scale usable when there are no rows or all counts are 0.
    qint64 largest = 1;
    for (const CountRow& r : rows)
        largest = std::max(largest, r.count);
    grid->model()->setProperty(MaximumProperty, largest);
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto* text = new QTableWidgetItem;
        // Stored as a number so that StarsDelegate can read it and the ratings sort by value.
        if (page == CountPage::Vhodnoceni)
            text->setData(Qt::DisplayRole, rows[size_t(i)].text.toInt());
        else
            text->setText(rows[size_t(i)].text);
        text->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, TextColumn, text);
        // The bar and the count column hold the same number, so the page sorts alike by either,
        // and GridRows may read just one of them.
        for (int c : {BarColumn, CountColumn}) {
            auto* n = new QTableWidgetItem;
            n->setData(Qt::DisplayRole, rows[size_t(i)].count);
            n->setTextAlignment((c == BarColumn ? Qt::AlignCenter : Qt::AlignRight) | Qt::AlignVCenter);
            grid->setItem(i, c, n);
        }
    }
    // Set before sorting is switched on, because that sorts at once by the indicated column: the
    // largest counts come first, whatever column the user had chosen before.
    grid->horizontalHeader()->setSortIndicator(CountColumn, Qt::DescendingOrder);
    grid->setSortingEnabled(true);
}

// Returns the rows in their present order on screen, so an export follows the user's sorting.
// Display data bypasses the delegates: a rating comes back as "3" and not as stars, a count as a
// plain number without "x".
std::vector<CountRow> TFstat::GridRows(CountPage page) const {
    std::vector<CountRow> rows;
    const QTableWidget* grid = Grid(page);
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* text = grid->item(r, TextColumn);
        const QTableWidgetItem* count = grid->item(r, BarColumn);
        rows.push_back({text ? text->data(Qt::DisplayRole).toString() : QString(),
                        count ? count->data(Qt::DisplayRole).toLongLong() : 0});
    }
    return rows;
}

// Works through the pages, then the summary, then the rankings, and stops at the first failure
// with the reason in *error. What was filled before the failure stays on view. The one cache is
// handed to all the steps and lives only for this call.
bool TFstat::Compute(QString* error) {
    Statistics::CountCache cache;
    for (CountPage page : Statistics::ComputeOrder()) {
        // Written before the count starts, so the progress window names the step that is running.
        AddProgressLine(QString::fromUtf8(Statistics::Info(page).stepText));
        std::vector<CountRow> rows;
        if (!Statistics::Count(DbWindow, page, rows, error, &cache)) return false;
        FillGrid(page, std::move(rows));
    }
    AddProgressLine(QStringLiteral("Celková statistika"));
    Statistics::Summary s;
    if (!Statistics::ComputeSummary(DbWindow, DbWindow.Settings().Currency, s, error, &cache)) return false;
    const std::pair<QLabel*, QString> labels[] = {{Lms_cf, s.films},
                                                  {Lms_cz, s.media},
                                                  {Lms_km, s.pieces},
                                                  {Lms_ccf, s.totalPrice},
                                                  {Lms_pcf, s.averagePrice},
                                                  {Lms_cd, s.totalLength},
                                                  {Lms_pd, s.averageLength},
                                                  {Lpver, s.appVersion},
                                                  {Ldbver, s.dbVersion},
                                                  {Lcelkempujceno, s.loansTotal},
                                                  {Lobdobipujceno, s.loansPeriod},
                                                  {Lresetdate, s.resetDate},
                                                  {Lms_pf, s.lentFilms},
                                                  {Lms_rf, s.reservedFilms}};
    // The labels change only after the whole summary has succeeded; on failure they keep their
    // initial texts.
    for (const auto& [label, text] : labels)
        label->setText(text);
    Statistics::Rankings rankings;
    if (!Statistics::ComputeRankings(DbWindow, rankings, error, &cache)) return false;
    // The rankings page also gets the reset date from the summary, which therefore has to be
    // computed first.
    REfnej->setHtml(Statistics::RankingsHtml(rankings, s.resetDate));
    return true;
}

void TFstat::TimerTimer() {
    Timer->stop();
    SplashReport->ClearLines();
    SplashReport->show();
    // Lets the progress window be drawn before the long computation. User input is held back, so a
    // click cannot start an export or close the dialog at this point.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString error;
    const bool ok = Compute(&error);
    // Hidden on success and failure alike, and before the message, so that it does not stay open
    // beside it.
    SplashReport->hide();
    if (!ok) Ui::Message(this, error, QStringLiteral("Chyba"), Ui::Icon::Critical);
}

// The loan page has no grid to export, so the button is disabled there. On the summary the button
// exports the whole statistics, on a count page only that page, and its caption says which.
// Printing is offered on the summary alone.
void TFstat::PCChange() {
    QWidget* page = PC->currentWidget();
    SBexportxls->setEnabled(page != TSpujc);
    const bool summary = page == TScelkem;
    SBexportxls->setText(summary ? QString::fromUtf8("&Export celé statistiky do excelu")
                                 : QStringLiteral("&Export do excelu"));
    SBtisk->setVisible(summary);
}

void TFstat::SBexportxlsClick() {
    const QString file = Reports::AskXlsFile(this, DbWindow.Config);
    if (file.isEmpty()) return;

    const bool full = PC->currentWidget() == TScelkem;
    CountPage shown = CountPage::Zanr;
    if (!full) {
        // Tab 1 gives index 0, the first CountPage. The range check turns away the loan page,
        // which comes after the count pages and has no entry in Grids.
        const int index = PC->currentIndex() - 1;
        if (index < 0 || index >= Statistics::CountPageCount) return;
        shown = static_cast<CountPage>(index);
        // Only a single page is refused when empty; the full export has no such check.
        if (Grid(shown)->rowCount() == 0) {
            Ui::Message(this, MessageText(22), MessageText(1), Ui::Icon::Warning);
            return;
        }
    }
    SplashReport->SetTitle(QStringLiteral("Export do excelu"));
    SplashReport->ClearLines();
    SplashReport->show();
    XlsWorkbook book;
    if (full) {
        std::vector<std::vector<CountRow>> sheets;
        for (CountPage page : Statistics::SheetOrder())
            sheets.push_back(GridRows(page));
        // The callback gets the name of a sheet and adds it as a line to the progress window.
        Statistics::WriteFullExport(book, sheets, [this](const QString& name) {
            AddProgressLine(QString::fromUtf8("Exportuji statistiku, záložku ") + name);
        });
    } else {
        const std::vector<CountRow> rows = GridRows(shown);
        // Progress numbers start at 1, so the last line reads as row n of n. The lines are added
        // before the sheet is written.
        for (int n = 1; n <= int(rows.size()); ++n)
            AddProgressLine(Statistics::RowProgressText(n, int(rows.size())));
        Statistics::WriteCountSheet(book, 0, rows);
    }
    const bool saved = book.Save(file);
    SplashReport->hide();
    // The export borrowed the window that serves the computation, so its title goes back to the
    // one set in the constructor. This happens before the result is examined, so it holds for a
    // failed save too.
    SplashReport->SetTitle(QStringLiteral("Připravuji statistiky"));
    if (!saved) {
        Ui::Message(this,
                    QString::fromUtf8("Export se nepodařil uložit, pravděpodobně máte daný soubor otevřen"),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    ExportDone::Show(this, QStringLiteral("Export do xls"), QString::fromUtf8("Export byl úspěšně dokončen"),
                     file);
}

// Sets the loan counters of the period to zero after a confirmation, passing today's date to
// ResetCounters. A failure leaves the dialog open with its figures.
void TFstat::SBresetClick() {
    if (!Ui::Ask(this, QString::fromUtf8("Opravdu chcete vynulovat počítadla půjčování za období?"),
                 MessageText(1)))
        return;
    QString error;
    if (!Statistics::ResetCounters(DbWindow, Clock::Today(), &error)) {
        Ui::Message(this,
                    QString::fromUtf8("Počítadla se nepodařilo vynulovat, nic nebylo změněno.\n") + error,
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    // The figures on view date from before the reset and are not computed again, so the dialog
    // closes.
    accept();
}

void TFstat::SBtiskClick() {
    // Does nothing unless a print action has been set.
    if (PrintStatistics) PrintStatistics();
}
