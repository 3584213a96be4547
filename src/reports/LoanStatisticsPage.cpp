#include "reports/LoanStatisticsPage.h"

#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Launcher.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExportDone.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/XlsSaveDialog.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using LoanStatistics::LoanRow;
using LoanStatistics::Period;

namespace {
// Where a grid row keeps the index of its loan row, so that the export follows the shown order.
constexpr int RowIndexRole = Qt::UserRole + 1;
// What a header click sorts a column by: the date, the fee and the numbers as values, the rest as text.
constexpr int SortRole = Qt::UserRole + 2;
} // namespace

LoanStatisticsPage::LoanStatisticsPage(TFdb& window, QWidget* statisticsPage, QAction* print)
    : QObject(statisticsPage), db(window), page(statisticsPage) {
    auto bar = [this](const char* name, const char* caption) {
        auto* b = new QToolBar(QString::fromUtf8(caption), page);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    ATBstat1 = bar("ATBstat1", "Statistika");
    ATBstat2 = bar("ATBstat2", "Filtr statistika");
    auto button = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QToolButton(page);
        b->setText(QString::fromUtf8(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setObjectName(QLatin1String(name));
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    SBSdnes = button("SBSdnes", "F2 Dnes", "Dnešní statistiky");
    SBSvcera = button("SBSvcera", "F3 Včera", "Včerejší statistiky");
    SBtentomesic = button("SBtentomesic", "F4 Tento měsíc", "Statistiky za tento měsíc");
    SBminulymesic = button("SBminulymesic", "F5 Minulý měsíc", nullptr);
    SBStentorok = button("SBStentorok", "F10 Tento rok", "Statistiky za tento rok");
    SBSminulyrok = button("SBSminulyrok", "F11 Minulý rok", "Statistiky za minulý rok");
    SBaktualizujstat = button("SBaktualizujstat", "F12 Aktualizuj", "Aktualizovat období");
    SBstatxls = button("SBstatxls", "F8 Export do xls", "Export statistiky do xls");

    const std::pair<QToolButton*, Period> periods[] = {
        {SBSdnes, Period::Today},          {SBSvcera, Period::Yesterday},
        {SBtentomesic, Period::ThisMonth}, {SBminulymesic, Period::LastMonth},
        {SBStentorok, Period::ThisYear},   {SBSminulyrok, Period::LastYear}};
    for (auto [b, period] : periods)
        connect(b, &QToolButton::clicked, this, [this, period = period] { ShowPeriod(period); });
    connect(SBaktualizujstat, &QToolButton::clicked, this, &LoanStatisticsPage::SBaktualizujstatClick);
    connect(SBstatxls, &QToolButton::clicked, this, &LoanStatisticsPage::SBstatxlsClick);

    auto dateEdit = [this](const char* name) {
        auto* e = new QDateEdit(Clock::Today(), page);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        e->setCalendarPopup(true);
        return e;
    };
    DatumOd = dateEdit("DatumOd");
    DatumDo = dateEdit("DatumDo");

    const QStringList headers = LoanStatistics::Headers();
    loans = new QStandardItemModel(0, int(headers.size()), this);
    loans->setHorizontalHeaderLabels(headers);
    sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(loans);
    sorted->setSortRole(SortRole);
    NGtemp = new DataGrid(page);
    NGtemp->setObjectName(QStringLiteral("NGtemp"));
    NGtemp->setModel(sorted);
    NGtemp->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    NGtemp->setSortingEnabled(true);
    if (db.Catalogue) db.Catalogue->AddPlainGrid(NGtemp);
    connect(NGtemp->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting) sizedByUser = true;
    });
    LfooterPujcovne = new QLabel(LoanStatistics::FeeFooter(0), page);
    LfooterPujcovne->setObjectName(QStringLiteral("LfooterPujcovne"));
    LfooterNazev = new QLabel(LoanStatistics::CountFooter(0), page);
    LfooterNazev->setObjectName(QStringLiteral("LfooterNazev"));

    for (QToolButton* b : {SBSdnes, SBSvcera, SBtentomesic, SBminulymesic, SBStentorok, SBSminulyrok})
        ATBstat1->addWidget(b);
    ATBstat2->addWidget(new QLabel(QStringLiteral("Od:"), ATBstat2));
    ATBstat2->addWidget(DatumOd);
    ATBstat2->addWidget(new QLabel(QStringLiteral("Do:"), ATBstat2));
    ATBstat2->addWidget(DatumDo);
    ATBstat2->addSeparator();
    ATBstat2->addWidget(SBaktualizujstat);
    if (print) ATBstat2->addAction(print);
    ATBstat2->addWidget(SBstatxls);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(LfooterPujcovne);
    footer->addSpacing(24);
    footer->addWidget(LfooterNazev);
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout) layout = new QVBoxLayout(page);
    layout->addWidget(ATBstat1);
    layout->addWidget(ATBstat2);
    layout->addWidget(NGtemp);
    layout->addLayout(footer);
}

void LoanStatisticsPage::ShowPeriod(Period period) {
    const auto [from, to] = LoanStatistics::PeriodDates(period, Clock::Today());
    DatumOd->setDate(from);
    DatumDo->setDate(to);
    SBaktualizujstatClick();
}

void LoanStatisticsPage::SBaktualizujstatClick() {
    QString error;
    std::vector<LoanRow> loaded;
    const bool ok = LoanStatistics::Load(db, DatumOd->date(), DatumDo->date(), loaded, &error);
    rows = std::move(loaded);
    NGtemp->setSortingEnabled(false);
    sorted->sort(-1); // no sorting of the proxy while it is filled
    loans->setRowCount(0);
    loans->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const LoanRow& r = rows[size_t(i)];
        auto put = [&](int column, const QVariant& sortValue, const QString& text) {
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            item->setData(sortValue.isValid() ? sortValue : QVariant(text), SortRole);
            item->setData(i, RowIndexRole);
            loans->setItem(i, column, item);
        };
        put(0, r.date, DateText::Format(r.date));
        put(1, {}, r.time.isValid() ? r.time.toString(QLatin1String(LoanStatistics::TimeFormat)) : QString());
        put(2, {}, r.contactBarcode);
        put(3, {}, r.firstName);
        put(4, {}, r.lastName);
        put(5, r.fee, LoanStatistics::FeeText(r.fee));
        put(6, r.mediumNumber.isEmpty() ? QVariant() : QVariant(r.mediumNumber.toLongLong()), r.mediumNumber);
        put(7, r.filmNumber.isEmpty() ? QVariant() : QVariant(r.filmNumber.toLongLong()), r.filmNumber);
        put(8, {}, r.filmName);
        put(9, {}, r.originalName);
    }
    // The rows keep the order of the database until the user sorts them by a header.
    NGtemp->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    NGtemp->setSortingEnabled(true);
    LfooterPujcovne->setText(LoanStatistics::FeeFooter(LoanStatistics::FeeTotal(rows)));
    LfooterNazev->setText(LoanStatistics::CountFooter(int(rows.size())));
    FitColumns();
    if (!ok) Ui::Message(page, error, QStringLiteral("Chyba"), Ui::Icon::Critical);
}

void LoanStatisticsPage::FitColumns() {
    if (sizedByUser) return;
    fitting = true;
    FitColumnsToContents(NGtemp);
    fitting = false;
}

std::vector<LoanRow> LoanStatisticsPage::ShownRows() const {
    std::vector<LoanRow> shown;
    for (int r = 0; r < sorted->rowCount(); ++r) {
        const QVariant index = sorted->index(r, 0).data(RowIndexRole);
        const int i = index.isValid() ? index.toInt() : -1;
        if (i >= 0 && i < int(rows.size())) shown.push_back(rows[size_t(i)]);
    }
    return shown;
}

void LoanStatisticsPage::SBstatxlsClick() {
    const QString file = Reports::AskXlsFile(page, db.Config);
    if (file.isEmpty()) return;
    if (sorted->rowCount() == 0) {
        Ui::Message(page, MessageText(22), MessageText(1), Ui::Icon::Warning);
        return;
    }
    XlsWorkbook book;
    LoanStatistics::WriteExport(book, ShownRows());
    if (!book.Save(file)) {
        Ui::Message(page,
                    QString::fromUtf8("Export se nepodařil uložit, pravděpodobně máte daný soubor otevřen"),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return;
    }
    Ui::Message(page, QString::fromUtf8("Export v pořádku dokončen."), QStringLiteral("Export do xls"),
                Ui::Icon::Information);
    if (ExportDone::OpenWhenDone()) Launcher::Open(file);
}
