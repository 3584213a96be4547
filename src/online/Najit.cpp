/*
 * Finds a film through the online service and hands its record to FilmData. SBhledejClick signs a
 * request, fetches the answer for the typed text, classifies it, parses the hits and lets the user
 * pick one in TFvyberkvl; a second signed request fetches that film, and TakeFilm passes it on.
 * KvlUpdate does the second half alone for an id already known. cancelled_ links Storno with a
 * running download: the button sets it, the progress callback reads it, and a new search or update
 * clears it.
 */
#include "online/Najit.h"

#include "online/KvlData.h"
#include "online/Lanchyba.h"
#include "online/ServiceRequests.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace NajitRules {

// The order decides: the two service replies are tested before the marker, so a reply recognised
// by either is not taken for a list even if it holds "%#%". A film record holds that marker too
// and would come out as HitList; IsFilmRecord is the narrower test.
Answer Classify(const QString& answer) {
    if (ServiceRequests::IsVersionDown(answer)) return Answer::VersionDown;
    if (ServiceRequests::IsNoFilm(answer)) return Answer::NoFilm;
    if (answer.contains(QLatin1String("%#%"))) return Answer::HitList;
    return Answer::Other;
}

// A hit is "%#%name%%original%%id%%year%%rating", a unit character and "###". For example
// "%#%Vlak%%%%17%%1995%%850%###" gives Vlak for both names, because the original is empty, then id
// 17, year 1995 and rating 85. A malformed hit ends the pass, and the hits read before it are
// returned.
QVector<Hit> ParseHits(const QString& answer) {
    // One pass over the answer: each hit is read where it stands, nothing of the answer is copied, so a list
    // of many thousand hits takes time in proportion to its length.
    QVector<Hit> hits;
    TKvlData decoder;
    // The views point into the characters of answer, which must stay unchanged during the pass.
    // What a hit keeps is copied out with toString().
    const QStringView all(answer);
    const QLatin1String field("%%");
    for (qsizetype from = 0;;) {
        const qsizetype start = all.indexOf(QLatin1String("%#%"), from);
        if (start < 0) break;
        const qsizetype begin = start + 3;
        const qsizetype end = all.indexOf(QLatin1String("###"), begin);
        // A hit without its end is cut short: the answer ends there.
        if (end < 0) break;
        const QStringView text = all.mid(begin, end - begin);
        QStringView parts[4];
        int found = 0;
        qsizetype at = 0;
        // Cuts at the first four separators; the text after the fourth, from at onwards, is the
        // rating. Fewer than four leave found below 4, which ends the list.
        for (; found < 4; ++found) {
            const qsizetype next = text.indexOf(field, at);
            if (next < 0) break;
            parts[found] = text.mid(at, next - at);
            at = next + field.size();
        }
        if (found < 4) break;
        Hit hit;
        hit.name = decoder.DecodeNumericEntities(parts[0].toString());
        hit.originalName = parts[1].isEmpty() ? hit.name : decoder.DecodeNumericEntities(parts[1].toString());
        hit.id = parts[2].toString();
        bool ok = false;
        hit.year = parts[3].toInt(&ok);
        if (!ok) hit.year = 2000;
        // The rating is followed by one unit character.
        const QStringView ratingText = text.mid(at).chopped(text.size() > at ? 1 : 0);
        int rating = ratingText.toInt(&ok);
        // The fallback passes through the scaling below like a read value, so 800 becomes 80.
        // Values up to 100 are kept and larger ones divided: 100 stays 100, 850 becomes 85.
        if (!ok) rating = 800;
        hit.rating = rating > 100 ? rating / 10 : rating;
        hits << hit;
        // The hits are separated by one character.
        from = end + 4;
    }
    return hits;
}

// Short answers are parsed directly in the calling thread. From LongHitList characters on, the
// work goes to a pool thread while a local event loop runs here; to the caller it is still a
// blocking call with the same result.
QVector<Hit> ParseHitsBeside(const QString& answer) {
    if (answer.size() < LongHitList) return ParseHits(answer);
    QFutureWatcher<QVector<Hit>> watcher;
    QEventLoop wait;
    // Connected before setFuture, so the end of a quick parse is not missed. The signal is
    // delivered through this thread's event loop, so it also ends a wait that begins after the
    // work is done.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(&ParseHits, answer));
    // The window keeps painting; what the user types meanwhile waits for the list.
    if (!watcher.isFinished()) wait.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.result();
}

// A hit list shares the "%#%" marker; the field name right after it is what marks a film record.
bool IsFilmRecord(const QString& answer) {
    return answer.contains(QLatin1String("%#%jmeno_filmu#"));
}

} // namespace NajitRules

namespace {
enum Column { ColNazev, ColONazev, ColRok, ColHodnoceni, ColId };

// The rating column: a bar from 0 to 100 with its number inside.
class RatingBar : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionProgressBar bar;
        // The cell's colours, font and direction; a bar lies across the cell unless told it is horizontal.
        bar.QStyleOption::operator=(option);
        bar.state |= QStyle::State_Horizontal;
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        // The bar's length is held within 0 to 100 while the text shows the stored number: 120
        // gives a full bar labelled 120. A cell without a number reads as 0.
        bar.progress = qBound(0, index.data(Qt::DisplayRole).toInt(), 100);
        bar.text = QString::number(index.data(Qt::DisplayRole).toInt());
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        // The option may come without a widget; the application's style is used then.
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }
};

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

// ---- the pick list ----

TFvyberkvl::TFvyberkvl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fvyberkvl"));
    setWindowTitle(QStringLiteral("Vyberte ..."));
    auto* layout = new QVBoxLayout(this);
    Ngrid = new QTableWidget(0, 5, this);
    Ngrid->setObjectName(QStringLiteral("Ngrid"));
    Ngrid->setHorizontalHeaderLabels({QStringLiteral("Nazev"), QStringLiteral("Originální název"),
                                      QStringLiteral("Rok"), QStringLiteral("Hodnocení"),
                                      QStringLiteral("ID")});
    const int widths[] = {160, 160, 40, 100, 50};
    for (int c = 0; c < 5; ++c)
        Ngrid->setColumnWidth(c, widths[c]);
    // A view does not take ownership of its delegate, so the grid is made the parent and deletes
    // it.
    Ngrid->setItemDelegateForColumn(ColHodnoceni, new RatingBar(Ngrid));
    Ngrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Ngrid->setSelectionMode(QAbstractItemView::SingleSelection);
    Ngrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Ngrid->verticalHeader()->hide();
    Ngrid->installEventFilter(this);
    layout->addWidget(Ngrid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBok = NewButton(this, "SBok", QStringLiteral("Pokračovat"));
    SBstorno = NewButton(this, "SBstorno", QStringLiteral("Storno"));
    buttons->addWidget(SBok);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBok, &QPushButton::clicked, this, &TFvyberkvl::SBokClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFvyberkvl::SBstornoClick);
    // The row and column of the signal are dropped, because SelectedId reads the grid's current
    // row, which the click has already set.
    connect(Ngrid, &QTableWidget::cellDoubleClicked, this, [this] { SBokClick(); });
    IconSets::SetImageIndex(SBok, IconIndex::Ok);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    ApplyFormIcons(this);
    resize(560, 360);
}

// Appends below the rows already there: with 3 rows and 2 hits the grid grows to 5, and the new
// hits go to rows 3 and 4. Updates must be switched on again at the end, or the grid stays
// unpainted.
void TFvyberkvl::AddHits(const QVector<NajitRules::Hit>& hits) {
    // The rows are made at once and filled without the grid repainting for each.
    Ngrid->setUpdatesEnabled(false);
    int row = Ngrid->rowCount();
    Ngrid->setRowCount(row + int(hits.size()));
    for (const NajitRules::Hit& hit : hits)
        SetHit(row++, hit);
    Ngrid->setUpdatesEnabled(true);
}

// The row must exist already, and the grid takes over the items. Year and rating are stored as
// integers, which RatingBar reads back for its column.
void TFvyberkvl::SetHit(int row, const NajitRules::Hit& hit) {
    const auto number = [](int n) {
        auto* item = new QTableWidgetItem;
        item->setData(Qt::DisplayRole, n);
        return item;
    };
    Ngrid->setItem(row, ColNazev, new QTableWidgetItem(hit.name));
    Ngrid->setItem(row, ColONazev, new QTableWidgetItem(hit.originalName));
    Ngrid->setItem(row, ColRok, number(hit.year));
    Ngrid->setItem(row, ColHodnoceni, number(hit.rating));
    // The id stays the service's text: it goes back to the service as it came.
    Ngrid->setItem(row, ColId, new QTableWidgetItem(hit.id));
}

// Empty when no row is current, as in an empty grid; SBhledejClick takes an empty id for no
// choice.
QString TFvyberkvl::SelectedId() const {
    const int row = Ngrid->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : Ngrid->item(row, ColId);
    return item ? item->text() : QString();
}

void TFvyberkvl::SBokClick() {
    Chosen = true;
    accept();
}

void TFvyberkvl::SBstornoClick() {
    Chosen = false;
    reject();
}

// Clears the result of an earlier run. Esc does not pass through SBstornoClick, so it relies on
// this reset to leave Chosen false.
void TFvyberkvl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Chosen = false;
}

// Return and the keypad's Enter on the grid act like SBok. Returning true ends the handling of the
// key, so the grid does not receive it as well.
bool TFvyberkvl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Ngrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SBokClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the search ----

QString TFnajit::CurrentOnlineId;

TFnajit::TFnajit(QWidget* parent, const TMyAppConfig& config) : QDialog(parent), Config(config) {
    setObjectName(QStringLiteral("Fnajit"));
    setWindowTitle(QStringLiteral("Najít"));
    auto* layout = new QVBoxLayout(this);
    Preg = new QWidget(this);
    Preg->setObjectName(QStringLiteral("Preg"));
    auto* panel = new QVBoxLayout(Preg);
    panel->addWidget(new QLabel(QStringLiteral("Zde napište aspoň kousek názvu filmu který hledáte"), Preg));
    Etext = new QLineEdit(Preg);
    Etext->setObjectName(QStringLiteral("Etext"));
    panel->addWidget(Etext);
    Ldown = new QLabel(Preg);
    Ldown->setObjectName(QStringLiteral("Ldown"));
    panel->addWidget(Ldown);
    PB = new QProgressBar(Preg);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setValue(0);
    panel->addWidget(PB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBhledej = NewButton(Preg, "SBhledej", QStringLiteral("Najít"));
    SBstorno = NewButton(Preg, "SBstorno", QStringLiteral("Storno"));
    // Enter in Etext is handled by returnPressed below. An automatic default button would react to
    // the same key press and search a second time.
    SBhledej->setAutoDefault(false);
    SBstorno->setAutoDefault(false);
    buttons->addWidget(SBhledej);
    buttons->addWidget(SBstorno);
    panel->addLayout(buttons);
    layout->addWidget(Preg);
    // The panel stays hidden until ShowSearchPanel; KvlUpdate does not open it.
    Preg->hide();
    IconSets::SetImageIndex(SBhledej, IconIndex::Find);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    ApplyFormIcons(this);
    connect(SBhledej, &QPushButton::clicked, this, &TFnajit::SBhledejClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFnajit::SBstornoClick);
    // Enter in the text searches; Esc is the dialog's own cancel.
    connect(Etext, &QLineEdit::returnPressed, this, [this] {
        // The button is disabled while a search runs, and Get lets key presses through. Testing it
        // here stops Enter from starting a second search inside the first.
        if (!Etext->text().isEmpty() && SBhledej->isEnabled()) SBhledejClick();
    });
}

void TFnajit::ShowSearchPanel() {
    Preg->show();
    adjustSize();
}

void TFnajit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Etext->setFocus();
    Found = false;
}

// The dialog closes at once while SBhledejClick may still be on the call stack; that call then
// gets false from Get and ends through Finish(false).
void TFnajit::SBstornoClick() {
    // A download under way stops at its next progress report.
    cancelled_ = true;
    Found = false;
    reject();
}

// The caller may use hash only after a true result.
bool TFnajit::Sign(QString* hash) {
    bool answered = false;
    *hash = ServiceRequests::MakeServiceHash(Config, &answered);
    if (answered) return true;
    // A service that gave no token would keep the user waiting just as long for the signed request: the
    // action ends here, with one message (none when the user stopped the wait).
    if (ServiceRequests::WasCancelled())
        cancelled_ = true;
    else
        ShowConnectionError(this, Config.ServiceHomeUrl);
    return false;
}

// False covers a failed and a stopped download alike. The error box is for failures; a user who
// pressed Storno gets no message.
bool TFnajit::Get(const QString& address, QString* answer) {
    Ldown->setText(MessageText(53));
    const auto progress = [this](qint64 received, qint64 total) {
        // The bar starts again from 0 when a different size is announced. Without a size the old
        // maximum stays and the received count is held to it.
        if (total > 0 && PB->maximum() != int(qMin<qint64>(total, INT_MAX))) {
            PB->setValue(0);
            PB->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        }
        PB->setValue(int(qMin<qint64>(received, PB->maximum())));
        Ldown->setText(MessageText(88) + QLatin1Char(' ') + QString::number(received) + QStringLiteral(" B"));
        // User input is let through here so that Storno can be clicked during the download. Its
        // slot sets cancelled_, and the result below then tells Fetch to stop.
        QApplication::processEvents();
        return !cancelled_;
    };
    if (ServiceRequests::Fetch(Config, address, answer, progress)) return true;
    if (!cancelled_ && !ServiceRequests::WasCancelled()) ShowConnectionError(this, Config.ServiceHomeUrl);
    return false;
}

// The checks come first, so a refused answer leaves FilmData untouched. If no FilmData is set, the
// result is false without a message.
bool TFnajit::TakeFilm(const QString& answer, const QString& id) {
    if (ServiceRequests::IsVersionDown(answer)) {
        Ui::Message(this, MessageText(48), MessageText(20), Ui::Icon::Information);
        return false;
    }
    if (!NajitRules::IsFilmRecord(answer)) {
        Ui::Message(this, MessageText(52), MessageText(20), Ui::Icon::Information);
        return false;
    }
    if (!FilmData) return false;
    FilmData->SetAnswer(answer, id);
    FilmData->Parse();
    return true;
}

// Found is set before accept() or reject() ends the dialog, so it is ready when the caller goes
// on. The button is enabled again for a later search.
void TFnajit::Finish(bool found) {
    SBhledej->setEnabled(true);
    Found = found;
    if (found)
        accept();
    else
        reject();
}

void TFnajit::SBhledejClick() {
    using NajitRules::Answer;
    // Disabled before events are processed, so a second click waiting in the queue cannot start
    // another search. Each way out must enable it again: the empty-text case does so itself, the
    // others go through Finish.
    SBhledej->setEnabled(false);
    QApplication::processEvents();
    if (Etext->text().isEmpty()) {
        Ui::Message(this, QStringLiteral("Zadejte nazev"), windowTitle(), Ui::Icon::Information);
        SBhledej->setEnabled(true);
        return;
    }
    // A Storno from an earlier run would otherwise stop this search at its first progress report.
    cancelled_ = false;
    const ServiceRequests::Account account = ServiceRequests::AccountOf(Config);
    QString hash;
    if (!Sign(&hash)) {
        Finish(false);
        return;
    }
    // The text goes form-encoded: each blank a "+", as the service expects.
    const QString address =
        ServiceRequests::SearchAddress(Config.ServiceBaseUrl, account, hash, Etext->text());
    QString answer;
    if (!Get(address, &answer)) {
        Finish(false);
        return;
    }
    switch (NajitRules::Classify(answer)) {
    case Answer::VersionDown:
        Ui::Message(this, MessageText(48), MessageText(20), Ui::Icon::Information);
        Finish(false);
        return;
    case Answer::NoFilm:
        Ui::Message(this, MessageText(52), MessageText(20), Ui::Icon::Information);
        Finish(false);
        return;
    case Answer::Other:
        // Neither hits nor NOFILM (a film record would hold "%#%" too): an error page or an empty body, which
        // is no film.
        Ui::Message(this, MessageText(52), MessageText(20), Ui::Icon::Information);
        Finish(false);
        return;
    case Answer::HitList:
        break;
    }
    emit signedIn();
    const QVector<NajitRules::Hit> hits = NajitRules::ParseHitsBeside(answer);
    QString chosenId;
    bool chosen = false;
    {
        TFvyberkvl pick(this);
        pick.AddHits(hits);
        if (!hits.isEmpty()) CurrentOnlineId = hits.last().id;
        // selectRow also makes the row current, so SelectedId has an id and Enter can take the
        // first hit straight away.
        if (pick.Ngrid->rowCount() > 0) pick.Ngrid->selectRow(0);
        Ui::RunModal(pick);
        // Both tests are needed: SBok on an empty list sets Chosen, but there is no row and so no
        // id.
        chosen = pick.Chosen && !pick.SelectedId().isEmpty();
        chosenId = pick.SelectedId();
    }
    if (!chosen) {
        Finish(false);
        return;
    }
    CurrentOnlineId = chosenId;
    // A starting range for the second download; Get replaces it when a size is reported.
    PB->setMaximum(10);
    PB->setValue(0);
    QApplication::processEvents();
    // The film request is signed anew, overwriting the hash of the search. If this fails, the
    // picked film is not fetched.
    if (!Sign(&hash)) {
        Finish(false);
        return;
    }
    const QString filmAddress = ServiceRequests::FilmAddress(Config.ServiceBaseUrl, account, hash, chosenId);
    if (!Get(filmAddress, &answer)) {
        Finish(false);
        return;
    }
    Finish(TakeFilm(answer, chosenId));
}

// Fetches a known film without search text or pick list. The outcome is the return value alone:
// Found is not changed and Finish is not called. CurrentOnlineId is set before the request and
// keeps the id even if that fails.
bool TFnajit::KvlUpdate(const QString& onlineId) {
    QApplication::processEvents();
    CurrentOnlineId = onlineId;
    cancelled_ = false;
    QString hash;
    if (!Sign(&hash)) return false;
    const QString address = ServiceRequests::FilmAddress(Config.ServiceBaseUrl,
                                                         ServiceRequests::AccountOf(Config), hash, onlineId);
    QString answer;
    if (!Get(address, &answer)) return false;
    QApplication::processEvents();
    // Emitted before the record itself is checked. A version refusal is left to TakeFilm, which
    // shows its message and returns false.
    if (!ServiceRequests::IsVersionDown(answer)) emit signedIn();
    return TakeFilm(answer, onlineId);
}
