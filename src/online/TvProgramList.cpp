/*
 * Shows the user's reminders in a table, one row for each programme. The first show of the window
 * starts a single fetch; its answer goes to LoadAnswer, which parses it whole and only then adds
 * rows, with the date, time and remaining minutes turned into display text. The programme cells
 * hold HTML: a delegate paints it, and a click takes the address back out of the same cell text,
 * so no separate list of links has to be kept in step with the rows.
 */
#include "online/TvProgramList.h"

#include "online/ServiceRequests.h"
#include "online/TvProgramRules.h"
#include "online/TvSpy.h"
#include "platform/DateText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QTime>
#include <QVBoxLayout>

namespace {

// Draws a cell's text as HTML.
class HtmlDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style first draws the cell without its text, so that background and selection match the
    // other columns; the document is then drawn on top. If the text were not cleared, the raw tags
    // would show under the formatted name.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        QTextDocument doc;
        doc.setHtml(o.text);
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        painter->save();
        // The document draws from its own origin, so the painter moves to the cell's corner and
        // the clip rectangle starts at 0, 0. The restore undoes both before the next cell.
        painter->translate(o.rect.topLeft());
        doc.drawContents(painter, QRectF(0, 0, o.rect.width(), o.rect.height()));
        painter->restore();
    }
};

// A date or time the program can read is shown in its format; one it cannot read keeps its text.
QString DateCell(const QString& text) {
    const QDate date = DateText::Parse(text);
    return date.isValid() ? DateText::Format(date) : text;
}
QString TimeCell(const QString& text) {
    // "20:15:30" does not fit the first format but fits the second, and is shown as "20:15".
    for (const char* format : {"H:mm", "H:mm:ss"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid()) return time.toString(QStringLiteral("H:mm"));
    }
    return text;
}

} // namespace

// The settings are kept as a reference, not copied, so the caller's object must outlive the
// window.
TFprogram::TFprogram(QWidget* parent, const TMyAppConfig& cfg) : QDialog(parent, Qt::Tool), config(cfg) {
    setObjectName(QStringLiteral("Fprogram"));
    setWindowTitle(QString::fromUtf8("Seznam připomenutí"));
    NG = new QTableWidget(0, 5, this);
    NG->setObjectName(QStringLiteral("NG"));
    NG->setHorizontalHeaderLabels({QStringLiteral("Stanice"), QStringLiteral("Datum"),
                                   QString::fromUtf8("Čas"), QString::fromUtf8("Poběží za"),
                                   QString::fromUtf8("Pořad")});
    NG->setSelectionBehavior(QAbstractItemView::SelectRows);
    NG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NG->verticalHeader()->hide();
    NG->setColumnWidth(ColZa, 140);
    NG->setColumnWidth(ColHtml, 230);
    // A view does not take ownership of its delegate; NG as the parent deletes it.
    NG->setItemDelegateForColumn(ColHtml, new HtmlDelegate(NG));
    // The signal gives the row first, NGCellClick takes the column first.
    connect(NG, &QTableWidget::cellClicked, this, [this](int row, int column) { NGCellClick(column, row); });
    SBstorno = new QPushButton(QStringLiteral("OK"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    connect(SBstorno, &QPushButton::clicked, this, &TFprogram::SBstornoClick);
    IconSets::SetImageIndex(SBstorno, IconIndex::Ok);
    ApplyFormIcons(this);
    PB = new ProgressWindow(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NG);
    layout->addWidget(SBstorno, 0, Qt::AlignRight);
    resize(720, 360);
}

void TFprogram::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window hidden and shown again gets another show event. The flag is set before the fetch,
    // so a show event during the wait cannot start a second one.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFprogram::FormShow() {
    PB->ClearLines();
    PB->AddLine(QStringLiteral("<li>Stahuji informace</li>"));
    PB->SetProgress(0);
    PB->show();
    NG->setRowCount(0);
    // A failed fetch also gives an empty text; only WasCancelled tells it from a stopped one, and
    // it speaks of this thread's last request, so it is asked before any other request is made.
    const QString answer = TvProgram::GetSpyList(config);
    // The user stopped the wait: the list stays empty, and nothing failed.
    if (answer.isEmpty() && ServiceRequests::WasCancelled()) {
        PB->hide();
        return;
    }
    LoadAnswer(answer);
}

bool TFprogram::LoadAnswer(const QString& answer) {
    NG->setRowCount(0);
    QList<TvProgram::Programme> programmes;
    // This must come before ParseReminders, which returns false for this answer too and would turn
    // "no reminders" into an error message.
    if (TvProgram::IsNoProgramme(answer)) {
        PB->hide();
        return true;
    }
    // An empty answer from a failed fetch ends here as well. No row has been added yet, so a
    // broken document leaves an empty table and not half a list.
    if (!TvProgram::ParseReminders(answer, &programmes)) {
        PB->hide();
        Ui::Message(this, QString::fromUtf8("Informace o pořadech nebyla v pořádku stažena"),
                    QStringLiteral("Chyba"), Ui::Icon::Critical);
        return false;
    }
    for (const TvProgram::Programme& p : programmes)
        AddReminderRow(p.stanice, p.minut, p.url, p.porad, TimeCell(p.cas), DateCell(p.datum));
    PB->hide();
    return true;
}

void TFprogram::AddReminderRow(const QString& station, const QString& minutes, const QString& url,
                               const QString& programme, const QString& time, const QString& date) {
    const int row = NG->rowCount();
    NG->insertRow(row);
    NG->setItem(row, ColStanice, new QTableWidgetItem(station));
    NG->setItem(row, ColDatum, new QTableWidgetItem(date));
    NG->setItem(row, ColCas, new QTableWidgetItem(time));
    NG->setItem(row, ColZa, new QTableWidgetItem(TvProgram::FormatSpyTime(minutes)));
    NG->setItem(row, ColHtml, new QTableWidgetItem(TvProgram::ProgrammeHtml(programme, url)));
}

void TFprogram::NGCellClick(int column, int row) {
    if (column != ColHtml) return;
    const QTableWidgetItem* item = NG->item(row, column);
    if (!item) return;
    // A name without a link is stored escaped, so it cannot contain the tag searched for and the
    // click does nothing.
    const QString link = TvProgram::LinkOfCell(item->text());
    if (!link.isEmpty()) TvSpy::AlertAnchorClick(link);
}

void TFprogram::SBstornoClick() {
    accept();
}
