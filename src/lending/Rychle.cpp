/*
 * Turns each Enter key press into one attempt: the field's text is looked up as a barcode or a
 * film number, the found medium goes to the lending part, and the outcome is shown in the status
 * line. Lending and reserving search the database window's shared medium and film lists and so
 * move their current rows, while returning searches a query of the dialog's own. ContactId must be
 * set before Execute, because FormShow loads that query with it. Changed turns true at the first
 * success and holds until the next FormShow.
 */
#include "lending/Rychle.h"

#include "db/Dbhlavni.h"
#include "lending/LendingGrid.h"
#include "lending/LendingPart.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The first index follows the order of Kind and the second the order of the entry fields, so
// neither order can change alone. For example, kCaptions[2][1] labels the return dialog's barcode
// field that closes the window.
const char* const kCaptions[3][4] = {
    {"Půjčit podle čár. kódu a pokračovat", "Půjčit podle čár. kódu a zavřit okno",
     "Půjčit film podle čísla a pokračovat", "Půjčit film podle čísla a zavřít okno"},
    {"Rezervovat podle čár. kódu a pokračovat", "Rezervovat podle čár. kódu a zavřit okno",
     "Rezervovat film podle čísla a pokračovat", "Rezervovat film podle čísla a zavřít okno"},
    {"Vrátit podle čár. kódu a pokračovat", "Vrátit podle čár. kódu a zavřit okno",
     "Vrátit film podle čísla a pokračovat", "Vrátit film podle čísla a zavřít okno"}};

// The id is joined into SQL text, so it is parsed and written out again as a number: " 12 " gives
// "12" and "007" gives "7". Empty text, "12a" or a number beyond 64 bits gives "-1", which stands
// for no contact.
QString BareId(const QString& id) {
    bool whole = false;
    const qint64 n = id.trimmed().toLongLong(&whole);
    return whole ? QString::number(n) : QStringLiteral("-1");
}
} // namespace

TFrychleBase::TFrychleBase(QWidget* parent, TFdb& db, Kind kind)
    : QDialog(parent), DbWindow(&db), kind_(kind) {
    // The enumerator's value indexes the names, titles and captions, so Lend, Reserve and Return
    // must stay 0, 1 and 2.
    const int k = int(kind);
    static const char* const names[3] = {"Frychle", "Frychlereserve", "Frychlevrat"};
    static const char* const titles[3] = {"Rychlé půjčení", "Rychlá rezervace", "Rychlé vracení"};
    setObjectName(QString::fromLatin1(names[k]));
    setWindowTitle(QString::fromUtf8(titles[k]));
    auto* layout = new QVBoxLayout(this);
    Pzak = new QLabel(this);
    Pzak->setObjectName(QStringLiteral("Pzak"));
    Pzak->setTextFormat(Qt::RichText);
    layout->addWidget(Pzak);

    // Pointers to the four members let one loop build the fields and still store each in its own
    // member.
    QLineEdit** fields[4] = {&Ecarkod, &Ecarkod1, &Ecislo, &Ecislo1};
    static const char* const fieldNames[4] = {"Ecarkod", "Ecarkod1", "Ecislo", "Ecislo1"};
    for (int i = 0; i < 4; ++i) {
        auto* group = new QGroupBox(QString::fromUtf8(kCaptions[k][i]), this);
        auto* row = new QHBoxLayout(group);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(fieldNames[i]));
        row->addWidget(edit, 1);
        row->addWidget(new QLabel(QStringLiteral("/enter/"), group));
        layout->addWidget(group);
        *fields[i] = edit;
        // The position decides the behaviour: 0 and 1 take a barcode, 2 and 3 a film number, and
        // the odd ones close. Field 3, Ecislo1, therefore takes a film number and closes.
        const bool byBarcode = i < 2;
        const bool closes = i % 2 == 1;
        // The flags are captured by value, because the loop's variables are gone when the signal
        // arrives.
        connect(edit, &QLineEdit::returnPressed, this,
                [this, edit, byBarcode, closes] { Enter(edit, byBarcode, closes); });
    }

    Pstatus = new QLabel(this);
    Pstatus->setObjectName(QStringLiteral("Pstatus"));
    Pstatus->setTextFormat(Qt::RichText);
    // Without this the label would not paint its own background, and the green or red set by
    // Status would not show.
    Pstatus->setAutoFillBackground(true);
    Pstatus->setMinimumHeight(26);
    layout->addWidget(Pstatus);
    SBzpet = new QPushButton(QStringLiteral("Zpět"), this);
    SBzpet->setObjectName(QStringLiteral("SBzpet"));
    // No default button: Enter belongs to the entry fields.
    SBzpet->setAutoDefault(false);
    connect(SBzpet, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(SBzpet);
    layout->addLayout(buttons);
    // Taken after all widgets are in the layout, so that the size hint counts them. The width is
    // at least 420, the height is the hint's own.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1100);
    connect(Timer1, &QTimer::timeout, this, &TFrychleBase::Timer1Timer);

    // UQpolozky exists for the return kind alone and stays null otherwise, so LoadCustomerItems
    // and ReturnCurrentItem may run for that kind only.
    if (kind_ == Kind::Return) {
        UQpolozky = new DataSet(this);
        UQpolozky->setObjectName(QStringLiteral("UQpolozky"));
        UQpolozky->SetConnection(db.UniDatabase.get());
    }
}

int TFrychleBase::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

void TFrychleBase::FormShow() {
    if (kind_ == Kind::Return) LoadCustomerItems();
    Changed = false;
}

// Joining film gives one row per film, so a medium with three films appears three times with the
// same zid, and any of the three numbers finds it. A medium with no film gives no row.
void TFrychleBase::LoadCustomerItems() {
    UQpolozky->Close();
    UQpolozky->SetSql(
        QStringLiteral("select medium.id as id,z_item.id as zid,z_item.pujcovne as pujcovne,"
                       "z_item.datum_pujcky,z_item.cas_pujcky,medium.carovy_kod as carovy_kod, film.cislo as "
                       "cislo,z_item.reserve from z_item,medium,film where z_item.medium_id=medium.id AND "
                       "film.medium_id=medium.id AND z_item.zakaznik_id=") +
        BareId(ContactId) + QLatin1Char(' '));
    UQpolozky->Open();
}

// Empty text is ignored, and even a closing field then leaves the dialog open. Otherwise a closing
// field ends the dialog after its attempt, successful or not.
void TFrychleBase::Enter(QLineEdit* field, bool byBarcode, bool closes) {
    const QString text = field->text();
    if (text.isEmpty()) return;
    if (byBarcode)
        ByBarcode(text);
    else
        ByFilmNumber(text);
    if (closes) {
        // The dialog ends with reject even after a success, so Changed tells what happened, not
        // the dialog result.
        reject();
        return;
    }
    // The field is emptied after a failed attempt too, so the next scan does not append to the old
    // text.
    field->clear();
    field->setFocus();
}

// The plain text is kept beside the label's markup, so StatusText returns it without tags or
// escapes.
void TFrychleBase::Status(const QString& text, bool success) {
    statusText_ = text;
    statusSuccess_ = success;
    // Film names and numbers come from the catalogue: shown as text, never as markup.
    Pstatus->setText(QStringLiteral("<center><b>") + text.toHtmlEscaped() + QStringLiteral("</b></center>"));
    QPalette palette = Pstatus->palette();
    palette.setColor(QPalette::Window, success ? QColor(0, 255, 0) : QColor(255, 0, 0));
    Pstatus->setPalette(palette);
    // A timer already running keeps its start: the line is cleared 1100 ms after the first status.
    if (!Timer1->isActive()) Timer1->start();
}

void TFrychleBase::Timer1Timer() {
    // The timer repeats by default, and Status starts it only when it is idle, so it has to be
    // stopped here for the next status to get its full time.
    Timer1->stop();
    statusText_.clear();
    statusSuccess_ = false;
    Pstatus->setText(QString());
    // The dialog's own palette replaces the coloured one, which would otherwise leave an empty
    // green or red bar.
    Pstatus->setPalette(palette());
}

void TFrychleBase::ByBarcode(const QString& text) {
    if (kind_ == Kind::Return) {
        // Letter case does not matter: a barcode reader and a typist may differ there.
        UQpolozky->Locate(QStringLiteral("carovy_kod"), text, DataSet::LocateCaseInsensitive);
        // The row the query stands on after the search decides, not the result of Locate. Both
        // sides are lowered to agree with the case-insensitive search, so "ab12" matches "AB12".
        if (UQpolozky->IsEmpty() ||
            UQpolozky->Text(QStringLiteral("carovy_kod")).toLower() != text.toLower()) {
            Status(MessageText(106), false);
            return;
        }
        ReturnCurrentItem();
        return;
    }
    DataSet* media = DbWindow->UQmedium;
    media->Locate(QStringLiteral("carovy_kod"), text, DataSet::LocateCaseInsensitive);
    if (media->IsEmpty() || media->Text(QStringLiteral("carovy_kod")).toLower() != text.toLower()) {
        Status(MessageText(106), false);
        return;
    }
    // A medium with ks at 0 is turned away here, before the lending part is asked.
    if (media->Int(QStringLiteral("ks")) == 0) {
        Status(MessageText(107), false);
        return;
    }
    LendOrReserve(media->Text(QStringLiteral("id")),
                  MessageText(65) + QLatin1Char(' ') + media->Text(QStringLiteral("cislo")) +
                      QLatin1Char(' ') + MessageText(kind_ == Kind::Lend ? 66 : 67));
}

void TFrychleBase::ByFilmNumber(const QString& text) {
    if (kind_ == Kind::Return) {
        UQpolozky->Locate(QStringLiteral("cislo"), text);
        // The number is compared as text, so a typed "007" is refused when the row reads "7".
        if (UQpolozky->IsEmpty() || UQpolozky->Text(QStringLiteral("cislo")) != text) {
            Status(MessageText(108), false);
            return;
        }
        ReturnCurrentItem();
        return;
    }
    DataSet* films = DbWindow->UQfilm;
    DataSet* media = DbWindow->UQmedium;
    films->Locate(QStringLiteral("cislo"), text);
    if (films->IsEmpty() || films->Text(QStringLiteral("cislo")) != text) {
        Status(MessageText(108), false);
        return;
    }
    const QString mediumId = films->Text(QStringLiteral("medium_id"));
    const QString name = films->Text(QStringLiteral("nazev"));
    // The medium must be found in the list as well, because LendOrReserve reads the price from the
    // list's current row. A medium missing there gets the same message as one with ks at 0.
    if (!media->Locate(QStringLiteral("id"), mediumId) || media->Int(QStringLiteral("ks")) == 0) {
        Status(MessageText(107), false);
        return;
    }
    if (kind_ == Kind::Reserve && !DbWindow->Lending->CheckContactReliable(ContactId)) return;
    LendOrReserve(mediumId, MessageText(28) + QLatin1Char(' ') + name + QLatin1Char(' ') +
                                MessageText(kind_ == Kind::Lend ? 66 : 67));
}

// The medium list must already stand on mediumId, since the price comes from its current row; both
// callers move it there first.
void TFrychleBase::LendOrReserve(const QString& mediumId, const QString& successText) {
    DataSet* media = DbWindow->UQmedium;
    const float price = float(media->Real(QStringLiteral("pujcovne")));
    int result = 0;
    if (kind_ == Kind::Lend) {
        result = DbWindow->Lending->LendMedium(mediumId, ContactId, price);
        if (result == 2) return; // the user declined the reliability question
        if (result == 1) {
            // The list showed a piece that another loan has taken meanwhile.
            Status(MessageText(107), false);
            return;
        }
        if (result == 3) {
            Status(DbWindow->Lending->LoanError, false);
            return;
        }
    } else {
        result = DbWindow->Lending->ReserveMedium(mediumId, ContactId, price);
        if (result != 0) {
            Status(result == 1 ? MessageText(52) : DbWindow->Lending->LoanError, false);
            return;
        }
    }
    Status(successText, true);
    Changed = true;
    // Puts the list back on the medium just handled, whatever row the lending part left it on.
    media->Locate(QStringLiteral("id"), mediumId);
}

void TFrychleBase::ReturnCurrentItem() {
    // A reserved item is not a loan, so it is refused before the lending part is called.
    if (UQpolozky->Int(QStringLiteral("reserve")) != 0) {
        Status(MessageText(52), false);
        return;
    }
    const int result = DbWindow->Lending->ReturnMedium(
        UQpolozky->Text(QStringLiteral("zid")), UQpolozky->Text(QStringLiteral("id")), ContactId,
        UQpolozky->Date(QStringLiteral("datum_pujcky")),
        LendingGrid::LoanTime(*UQpolozky, QStringLiteral("cas_pujcky")),
        float(UQpolozky->Real(QStringLiteral("pujcovne"))));
    // The rows are read again before the result is judged, so the next attempt searches the
    // present state after a failure too. The values for ReturnMedium had to be taken before this,
    // as reloading closes the query.
    LoadCustomerItems();
    if (result != 0) {
        Status(result == 1 ? MessageText(52) : DbWindow->Lending->LoanError, false);
        return;
    }
    Status(MessageText(109), true);
    Changed = true;
}
