/*
 * Lets the user go through one fetched film record and tick what is to be taken. Review drives it
 * in a fixed order: Fill copies the texts and downloads the first picture, FormShow sets ticks
 * from those texts, the dialog runs modally, and WriteBack stores the choices in the same record.
 * ReviewNavigator does the picture arithmetic without widgets; the navigation slots move it, copy
 * its flags to the buttons and then download. Its current and shown numbers part when a download
 * fails, and WriteBack follows the shown one.
 */
#include "online/Nactiuloz.h"

#include "online/KvlData.h"
#include "online/Lanchyba.h"
#include "online/ServiceRequests.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ReviewRules {

// Takes a decimal comma or a point: "8,25" becomes 8.25, then 82.5, and is cut to "82". Blanks
// around the number are ignored. Empty text fails the conversion and gives "0", so Fill does not
// leave the rating edit empty.
QString RatingTimesTen(const QString& rating) {
    QString text = rating.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return QStringLiteral("0");
    // Cut towards zero; a hair added so that 7,8 (7.7999...) still reads 78.
    const double scaled = value * 10.0;
    // The small addition takes the sign of the value, so a negative number is nudged away from
    // zero as well before the cast cuts it.
    return QString::number(qint64(scaled + (scaled >= 0 ? 1e-9 : -1e-9)));
}

// A CrewCount larger than the name array reads no further than the array. With professions 1, 5, 1
// the first and third names are joined in texts[1], the second goes to texts[5], and the other
// four texts stay empty.
std::array<QString, 6> CrewTexts(const TKvlData& data) {
    std::array<QString, 6> texts;
    for (int i = 0; i < data.CrewCount && i < int(data.CrewNames.size()); ++i) {
        const int profession = data.CrewProfessions[i];
        // A code outside 0 to 5 has no place in the result; its name is dropped and the loop goes
        // on.
        if (profession < 0 || profession > 5) continue;
        QString& text = texts[profession];
        // Short names are joined like long ones.
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += data.CrewNames[i];
    }
    return texts;
}

} // namespace ReviewRules

// ---- navigator ----

ReviewNavigator::ReviewNavigator(int count) : count_(qMax(0, count)), current_(count_ > 0 ? 1 : 0) {
    // The designed state: the first picture with the way forward open, unless there is nowhere to go.
    NextEnabled = LastEnabled = count_ > 1;
}

// Succeeds even when the first picture is already current; false means that there are no pictures.
// With a single picture the forward buttons go off too.
bool ReviewNavigator::First() {
    if (count_ <= 0) return false;
    current_ = 1;
    FirstEnabled = PriorEnabled = false;
    NextEnabled = LastEnabled = count_ > 1;
    return true;
}

bool ReviewNavigator::Last() {
    if (count_ <= 0) return false;
    current_ = count_;
    FirstEnabled = PriorEnabled = count_ > 1;
    NextEnabled = LastEnabled = false;
    return true;
}

// The four flags are switched on together and the end is corrected afterwards. From 2 of 3 the
// step leads to 1: all four go on, then First and Prior go off. Already at 1, nothing moves, and
// the false result keeps the caller from downloading the same picture again.
bool ReviewNavigator::Prior() {
    bool moved = false;
    if (current_ > 1) {
        --current_;
        FirstEnabled = PriorEnabled = NextEnabled = LastEnabled = true;
        moved = true;
    }
    if (current_ == 1) FirstEnabled = PriorEnabled = false;
    return moved;
}

// Mirror of Prior: from 2 of 3 the step leads to 3, where Next and Last go off. With no pictures
// current_ and count_ are both 0, so nothing moves and the two stay off.
bool ReviewNavigator::Next() {
    bool moved = false;
    if (current_ < count_) {
        ++current_;
        FirstEnabled = PriorEnabled = NextEnabled = LastEnabled = true;
        moved = true;
    }
    if (current_ == count_) NextEnabled = LastEnabled = false;
    return moved;
}

// A failed download leaves shown_ behind current_: standing on 3 with picture 2 still on screen,
// shown_ stays 2.
void ReviewNavigator::Downloaded(bool ok) {
    if (ok) shown_ = current_;
}

// Until a picture has come, shown_ is 0 and the current number stands in for it, so the text does
// not start with 0 while there are pictures.
QString ReviewNavigator::Counter() const {
    const int number = shown_ > 0 ? shown_ : current_;
    return QString::number(number) + QLatin1Char(' ') + MessageText(24) + QLatin1Char(' ') +
           QString::number(count_);
}

// ---- dialog ----

namespace {
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
QToolButton* NavButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}
// A count larger than the container stops at its end. A count of 0 gives empty text, which
// FormShow turns into an unticked row.
QString Joined(const auto& items, int count) {
    QStringList list;
    for (int i = 0; i < count && i < int(items.size()); ++i)
        list << items[i];
    return list.join(QStringLiteral(", "));
}
} // namespace

// Builds and wires the widgets without reading a record; that is left to Fill. Config is held as a
// reference, so the caller's configuration must outlive the dialog.
TFnactiuloz::TFnactiuloz(QWidget* parent, const TMyAppConfig& config) : QDialog(parent), Config(config) {
    setObjectName(QStringLiteral("Fnactiuloz"));
    setWindowTitle(QStringLiteral("Načtené informace"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* values = new QGroupBox(QStringLiteral("Načtené informace"), this);
    auto* grid = new QGridLayout(values);
    int row = 0;
    // check and edit are references to the member pointers, so a call creates the row and sets
    // both members. row is captured by reference and counts on from call to call, which makes the
    // order of the calls the order on screen.
    const auto valueRow = [&](QCheckBox*& check, const char* checkName, const QString& caption,
                              QLineEdit*& edit, const char* editName) {
        check = new QCheckBox(caption, values);
        check->setObjectName(QString::fromLatin1(checkName));
        check->setChecked(true);
        edit = new QLineEdit(values);
        edit->setObjectName(QString::fromLatin1(editName));
        grid->addWidget(check, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    valueRow(Checkname, "Checkname", QStringLiteral("Přeložený název"), Ename, "Ename");
    valueRow(Checkoriginalname, "Checkoriginalname", QStringLiteral("Původní název"), Eoriginalname,
             "Eoriginalname");
    valueRow(Checkkategorie, "Checkkategorie", QStringLiteral("Žánr"), Ekategorie, "Ekategorie");
    valueRow(Checkdirector, "Checkdirector", QStringLiteral("Režie"), Edirector, "Edirector");
    valueRow(Checkcountry, "Checkcountry", QStringLiteral("Stát"), Ecountry, "Ecountry");
    valueRow(Checkyear, "Checkyear", QStringLiteral("Rok"), Eyear, "Eyear");
    valueRow(Checklength, "Checklength", QStringLiteral("Délka"), Elength, "Elength");
    valueRow(Checkdistri, "Checkdistri", QStringLiteral("Distributor"), Edistri, "Edistri");
    valueRow(Checkhodnoceni, "Checkhodnoceni", QStringLiteral("Hodnocení"), Ehodnoceni, "Ehodnoceni");
    valueRow(Checkurl, "Checkurl", QStringLiteral("Url "), Eurl, "Eurl");
    valueRow(Checknamet, "Checknamet", QStringLiteral("Námět"), Enamet, "Enamet");
    valueRow(Checkscenar, "Checkscenar", QStringLiteral("Scénář"), Escenar, "Escenar");
    valueRow(Checkkamera, "Checkkamera", QStringLiteral("Kamera"), Ekamera, "Ekamera");
    valueRow(Checkhudba, "Checkhudba", QStringLiteral("Hudba"), Ehudba, "Ehudba");
    valueRow(Checkzvuk, "Checkzvuk", QStringLiteral("Zvuk"), Ezvuk, "Ezvuk");
    left->addWidget(values);

    Checkinfo = new QCheckBox(QStringLiteral("Uložit aktivní záložku jako Info/Obsah"), this);
    Checkinfo->setObjectName(QStringLiteral("Checkinfo"));
    Checkinfo->setChecked(true);
    left->addWidget(Checkinfo);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // The tab order matters beyond the looks: WriteBack stores the index of the active tab as the
    // number of the chosen description, and Fill puts Descriptions[i] into Minfo[i].
    const char* const memoNames[] = {"Minfo", "Minfo2", "Minfo3", "Minfo4", "Minfo5"};
    for (int i = 0; i < 5; ++i) {
        Minfo[i] = new QPlainTextEdit(PC);
        Minfo[i]->setObjectName(QString::fromLatin1(memoNames[i]));
        PC->addTab(Minfo[i], QStringLiteral("Popis %1").arg(i + 1));
    }
    left->addWidget(PC);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    Checkherci = new QCheckBox(QStringLiteral("Herci"), this);
    Checkherci->setObjectName(QStringLiteral("Checkherci"));
    Checkherci->setChecked(true);
    right->addWidget(Checkherci);
    Mherci = new QPlainTextEdit(this);
    Mherci->setObjectName(QStringLiteral("Mherci"));
    right->addWidget(Mherci);
    Checkcover1 = new QCheckBox(QStringLiteral("Malý náhled"), this);
    Checkcover1->setObjectName(QStringLiteral("Checkcover1"));
    Checkcover1->setChecked(true);
    right->addWidget(Checkcover1);
    Cover1 = new QLabel(this);
    Cover1->setObjectName(QStringLiteral("Cover1"));
    Cover1->setFixedSize(150, 210);
    Cover1->setAlignment(Qt::AlignCenter);
    right->addWidget(Cover1);
    auto* nav = new QHBoxLayout;
    SBfirst = NavButton(this, "SBfirst", QStyle::SP_MediaSkipBackward);
    SBprior = NavButton(this, "SBprior", QStyle::SP_MediaSeekBackward);
    // A placeholder text that FormShow replaces with the real numbers.
    Lcounter = new QLabel(QStringLiteral("1 z 10"), this);
    Lcounter->setObjectName(QStringLiteral("Lcounter"));
    SBnext = NavButton(this, "SBnext", QStyle::SP_MediaSeekForward);
    SBlast = NavButton(this, "SBlast", QStyle::SP_MediaSkipForward);
    for (QWidget* w : std::initializer_list<QWidget*>{SBfirst, SBprior, Lcounter, SBnext, SBlast})
        nav->addWidget(w);
    right->addLayout(nav);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->hide();
    right->addWidget(PB);
    auto* marks = new QHBoxLayout;
    SBadd = NewButton(this, "SBadd", QStringLiteral("+ Označit vše"));
    SBsubtract = NewButton(this, "SBsubtract", QStringLiteral("- Odoznačit vše"));
    marks->addWidget(SBadd);
    marks->addWidget(SBsubtract);
    right->addLayout(marks);
    auto* buttons = new QHBoxLayout;
    SBsave = NewButton(this, "SBsave", QStringLiteral("F2 Načíst"));
    SBstorno = NewButton(this, "SBstorno", QStringLiteral("Storno"));
    // Enter confirms. The other push buttons lose autoDefault, because one that has it takes over
    // the default role when it gets the focus.
    SBsave->setDefault(true);
    for (QPushButton* b : {SBadd, SBsubtract, SBstorno})
        b->setAutoDefault(false);
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    right->addLayout(buttons);
    layout->addLayout(right, 2);

    connect(SBsave, &QPushButton::clicked, this, &TFnactiuloz::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFnactiuloz::SBstornoClick);
    connect(SBadd, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(SBsubtract, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(SBfirst, &QToolButton::clicked, this, &TFnactiuloz::SBfirstClick);
    connect(SBprior, &QToolButton::clicked, this, &TFnactiuloz::SBpriorClick);
    connect(SBnext, &QToolButton::clicked, this, &TFnactiuloz::SBnextClick);
    connect(SBlast, &QToolButton::clicked, this, &TFnactiuloz::SBlastClick);
    // The keys of the hidden menu: F2 confirms, the keypad's + and - tick and untick everything.
    auto* save = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // The shortcut clicks the button instead of calling the slot, so key and mouse share one path
    // and a disabled button would block its key too.
    connect(save, &QShortcut::activated, SBsave, &QPushButton::click);
    auto* plus = new QShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), this);
    connect(plus, &QShortcut::activated, SBadd, &QPushButton::click);
    auto* minus = new QShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), this);
    connect(minus, &QShortcut::activated, SBsubtract, &QPushButton::click);
    IconSets::SetImageIndex(SBstorno, IconIndex::Cancel);
    IconSets::SetImageIndex(SBsave, IconIndex::Ok);
    IconSets::SetImageIndex(SBadd, IconIndex::Add);
    IconSets::SetImageIndex(SBsubtract, IconIndex::Remove);
    ApplyFormIcons(this);
    // Navigator still holds no pictures at this point, so the four buttons start disabled until
    // Fill brings the real count.
    UpdateNavigationButtons();
    // An Esc or the close box leaves Saved false.
    connect(this, &QDialog::rejected, this, [this] { Saved = false; });
}

// Has to run before FormShow, which derives the ticks from the texts set here. The picture
// addresses are copied before the first download, since Download reads them from PictureUrls.
void TFnactiuloz::Fill(const TKvlData& data) {
    PictureUrls.fill(QString());
    if (data.PictureCount <= 0) {
        Checkcover1->setChecked(false);
        Checkcover1->setEnabled(false);
        PictureCount = 0;
        Navigator = ReviewNavigator(0);
    } else {
        // The count is limited to the size of the record's address array. The record counts from 0
        // and the slots from 1, so address 0 goes to slot 1. PictureUrls has 51 entries, so the
        // record's array must not hold more than 50.
        PictureCount = qMin(data.PictureCount, int(data.PictureUrls.size()));
        Navigator = ReviewNavigator(PictureCount);
        for (int i = 0; i < PictureCount; ++i)
            PictureUrls[i + 1] = data.PictureUrls[i];
        // No progress bar and no error box for this one, as the dialog is not yet on screen. After
        // a failure Shown() stays 0, and the user can still step to the other pictures.
        Navigator.Downloaded(Download(1, false, nullptr));
    }
    CurrentPicture = Navigator.Current();
    UpdateNavigationButtons();

    Ename->setText(data.Name);
    Eoriginalname->setText(data.OriginalName);
    Eyear->setText(data.Year);
    Elength->setText(data.Length);
    Edistri->setText(data.Distributor);
    Eurl->setText(data.FilmPageUrl);
    Ehodnoceni->setText(ReviewRules::RatingTimesTen(data.Rating));
    for (int i = 0; i < 5; ++i)
        Minfo[i]->setPlainText(data.Descriptions[i]);
    Ekategorie->setText(Joined(data.Genres, data.GenreCount));
    Ecountry->setText(Joined(data.Countries, data.CountryCount));
    QStringList cast;
    for (int i = 0; i < data.CastCount && i < int(data.CastNames.size()); ++i)
        cast << data.CastNames[i];
    Mherci->setPlainText(cast.join(QLatin1Char('\n')));
    const auto crew = ReviewRules::CrewTexts(data);
    // The position in this array is the profession code used by CrewTexts, from 0 for Enamet to 5
    // for Edirector. Another order would put the names into the wrong edits.
    QLineEdit* const crewEdits[6] = {Enamet, Escenar, Ekamera, Ehudba, Ezvuk, Edirector};
    for (int p = 0; p < 6; ++p)
        crewEdits[p]->setText(crew[p]);
    PC->setCurrentIndex(0);
}

// The counter starts from Current(), so it reads 1 even if the first download failed, and 0 when
// there are no pictures. The ticks set here replace those from the constructor; boxes missing from
// the table keep their state.
void TFnactiuloz::FormShow() {
    Lcounter->setText(QString::number(Navigator.Current()) + QStringLiteral(" z ") +
                      QString::number(Navigator.Count()));
    const std::pair<QCheckBox*, QLineEdit*> rows[] = {
        {Checkname, Ename},           {Checkoriginalname, Eoriginalname},
        {Checkkategorie, Ekategorie}, {Checkdirector, Edirector},
        {Checkcountry, Ecountry},     {Checkyear, Eyear},
        {Checklength, Elength},       {Checkdistri, Edistri},
        {Checknamet, Enamet},         {Checkscenar, Escenar},
        {Checkkamera, Ekamera},       {Checkhudba, Ehudba},
        {Checkzvuk, Ezvuk},           {Checkhodnoceni, Ehodnoceni}};
    for (const auto& [check, edit] : rows)
        check->setChecked(!edit->text().isEmpty());
}

// Runs after Storno as well, so the caller has to look at the result of Review before using the
// choices. Picture numbers go back to counting from 0: shown picture 3 is stored as 2, and no
// shown picture as -1.
void TFnactiuloz::WriteBack(TKvlData& data) const {
    data.TakeName = Checkname->isChecked();
    data.TakeOriginalName = Checkoriginalname->isChecked();
    data.TakeGenres = Checkkategorie->isChecked();
    data.TakeDirector = Checkdirector->isChecked();
    data.TakeCountries = Checkcountry->isChecked();
    data.TakeYear = Checkyear->isChecked();
    data.TakeLength = Checklength->isChecked();
    data.TakeDistributor = Checkdistri->isChecked();
    // The ticks of professions 0 to 4 in that order; the director, profession 5, has its own
    // TakeDirector.
    data.TakeCrew = {Checknamet->isChecked(), Checkscenar->isChecked(), Checkkamera->isChecked(),
                     Checkhudba->isChecked(), Checkzvuk->isChecked()};
    data.TakeUrl = Checkurl->isChecked();
    data.TakeDescription = Checkinfo->isChecked();
    // currentIndex() is -1 for a tab widget without a current page; qMax turns that into the first
    // description.
    data.ChosenDescription = qMax(0, PC->currentIndex());
    data.TakeRating = Checkhodnoceni->isChecked();
    data.TakeCast = Checkherci->isChecked();
    // The picture taken is the one the user saw: none when no download succeeded.
    data.ChosenPicture = Navigator.Shown() - 1;
    data.TakeCover = Checkcover1->isChecked();
}

void TFnactiuloz::SetAllChecks(bool checked) {
    for (QCheckBox* c : {Checkname, Checkoriginalname, Checkkategorie, Checkdirector, Checkcountry, Checkyear,
                         Checklength, Checkdistri, Checknamet, Checkscenar, Checkkamera, Checkhudba,
                         Checkzvuk, Checkhodnoceni, Checkurl, Checkinfo, Checkherci, Checkcover1})
        c->setChecked(checked);
}

// done(Accepted) does not emit rejected, so the handler in the constructor that clears Saved stays
// out of this path.
void TFnactiuloz::SBsaveClick() {
    Saved = true;
    done(QDialog::Accepted);
}

void TFnactiuloz::SBstornoClick() {
    Saved = false;
    reject();
}

// The slots call this before the download, so the buttons and CurrentPicture already match the new
// position while the picture is loading.
void TFnactiuloz::UpdateNavigationButtons() {
    SBfirst->setEnabled(Navigator.FirstEnabled);
    SBprior->setEnabled(Navigator.PriorEnabled);
    SBnext->setEnabled(Navigator.NextEnabled);
    SBlast->setEnabled(Navigator.LastEnabled);
    CurrentPicture = Navigator.Current();
}

// The four navigation slots share this pattern: move, refresh the buttons, then download if the
// move succeeded. If the download fails, the navigator is not moved back; the old picture remains
// on screen.
void TFnactiuloz::SBfirstClick() {
    const bool moved = Navigator.First();
    UpdateNavigationButtons();
    if (moved) ShowCurrentPicture();
}

void TFnactiuloz::SBlastClick() {
    const bool moved = Navigator.Last();
    UpdateNavigationButtons();
    if (moved) ShowCurrentPicture();
}

void TFnactiuloz::SBpriorClick() {
    const bool moved = Navigator.Prior();
    UpdateNavigationButtons();
    if (moved) ShowCurrentPicture();
}

void TFnactiuloz::SBnextClick() {
    const bool moved = Navigator.Next();
    UpdateNavigationButtons();
    if (moved) ShowCurrentPicture();
}

// fetched tells two failures apart. A failed request opens the error box and gives false. A body
// that arrived but could not be decoded gives true, with shown_ unchanged and the counter still
// naming the earlier picture if there was one.
bool TFnactiuloz::ShowCurrentPicture() {
    bool fetched = false;
    const bool shown = Download(Navigator.Current(), true, &fetched);
    if (!fetched) {
        ShowConnectionError(this, Config.ServiceHomeUrl);
        return false;
    }
    Navigator.Downloaded(shown);
    Lcounter->setText(Navigator.Counter());
    return true;
}

// Slot 0 is unused, so the accepted range is 1 to 50. fetched may be null; otherwise it is cleared
// at the start and set once the body has arrived, before the decoding is tried.
bool TFnactiuloz::Download(int slot, bool withProgress, bool* fetched) {
    if (fetched) *fetched = false;
    if (slot < 1 || slot >= int(PictureUrls.size())) return false;
    QByteArray body;
    ServiceRequests::Progress progress;
    if (withProgress) {
        PB->setValue(0);
        PB->show();
        progress = [this](qint64 received, qint64 total) {
            // The byte counts are 64-bit and the bar takes an int, hence the limits. Without a
            // known total the old maximum stays, and the received count is held to it.
            if (total > 0) PB->setMaximum(int(qMin<qint64>(total, INT_MAX)));
            PB->setValue(int(qMin<qint64>(received, PB->maximum())));
            // Keeps the bar painting during the request. User input is held back, so a click on a
            // navigation button cannot start a second download inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        };
    }
    const bool ok = ServiceRequests::FetchBytes(Config, PictureUrls[slot], &body, progress);
    PB->hide();
    if (!ok) return false;
    if (fetched) *fetched = true;
    QImage image;
    // The format is fixed, so data in another image format fails here and Cover1 keeps what it
    // had.
    if (!image.loadFromData(body, "JPEG")) return false;
    // The picture is fitted into the 150 by 210 label with its proportions kept: 600 by 900
    // becomes 140 by 210, limited by the height.
    Cover1->setPixmap(
        QPixmap::fromImage(image).scaled(Cover1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

bool TFnactiuloz::Review(QWidget* parent, const TMyAppConfig& config, TKvlData& data) {
    TFnactiuloz dialog(parent, config);
    dialog.Fill(data);
    dialog.FormShow();
    Ui::RunModal(dialog);
    dialog.WriteBack(data);
    return dialog.Saved;
}
