/*
 * Edits the rows of c_zeme, where one row serves as a country, an audio language and a subtitle
 * language. The constructor lays out the panel, PrepareNew and LoadCurrent fill it, and SaveFields
 * gathers it into a CountryRow for SaveCountry. IsShippedCountry, asked with the id of the current
 * row, decides both which fields LoadCurrent unlocks and whether MayDelete agrees. FocusFirstField
 * relies on the enabled state those two filling methods leave on Enazev, so it has to run after
 * them.
 */
#include "media/Addciselnikzeme.h"

#include "db/CodeListRules.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The descriptions follow the order of the Column enum, and ColPozice must stay the index of
// "pozice". Two columns carry the heading "Zvuky": the first holds the language name from z_nazev,
// the second the flag from stav_zvuk.
TFaddciselnikzeme::TFaddciselnikzeme(QWidget* parent, Connection& conn)
    : CodeListEditorBase(parent, conn, QStringLiteral("c_zeme"),
                         {{"nazev", QStringLiteral("Název"), 0},
                          {"vlastni_nazev", QStringLiteral("Vl. název"), 0},
                          {"zkratka", QStringLiteral("Zkratka"), 0},
                          {"z_nazev", QStringLiteral("Zvuky"), 0},
                          {"z_zkratka", QStringLiteral("Zvuky-zkratka"), 0},
                          {"t_nazev", QStringLiteral("Titulky"), 0},
                          {"t_zkratka", QStringLiteral("Titulky-zkratka"), 0},
                          {"stav", QStringLiteral("Země"), 2},
                          {"stav_zvuk", QStringLiteral("Zvuky"), 2},
                          {"stav_tit", QStringLiteral("Tit"), 2},
                          {"pozice", QStringLiteral("Pozice"), 1}},
                         ColPozice, 97) {
    setObjectName(QStringLiteral("TFaddciselnikzeme"));
    resize(1100, 600);
    // Makes Pedit the parent of each field; its place in the panel comes from the form row it is
    // added to afterwards.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(Pedit);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto* panel = new QHBoxLayout(Pedit);
    panel->setContentsMargins(4, 2, 4, 2);
    auto* left = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    Enazev = edit("Enazev");
    NameError = new FieldErrorHint(Pedit);
    NameError->setObjectName(QStringLiteral("NameError"));
    nameRow->addWidget(Enazev, 1);
    nameRow->addWidget(NameError);
    left->addRow(QStringLiteral("Název"), nameRow);
    Ezkratka = edit("Ezkratka");
    left->addRow(QStringLiteral("Zkratka"), Ezkratka);
    Evlastni = edit("Evlastni");
    left->addRow(QStringLiteral("Vlastní název"), Evlastni);
    panel->addLayout(left, 1);
    auto* middle = new QFormLayout;
    Ezvuky = edit("Ezvuky");
    middle->addRow(QStringLiteral("Zvuky"), Ezvuky);
    Ezvukyzkratka = edit("Ezvukyzkratka");
    middle->addRow(QStringLiteral("Zvuky-zkratka"), Ezvukyzkratka);
    Etitulky = edit("Etitulky");
    middle->addRow(QStringLiteral("Titulky"), Etitulky);
    Etitulkyzkratka = edit("Etitulkyzkratka");
    middle->addRow(QStringLiteral("Titulky-zkratka"), Etitulkyzkratka);
    panel->addLayout(middle, 1);
    auto* right = new QVBoxLayout;
    CBzeme = new QCheckBox(QStringLiteral("Zobrazit v zemích"), Pedit);
    CBzeme->setObjectName(QStringLiteral("CBzeme"));
    CBzvuky = new QCheckBox(QStringLiteral("Zobrazit ve zvucích"), Pedit);
    CBzvuky->setObjectName(QStringLiteral("CBzvuky"));
    CBtitulky = new QCheckBox(QStringLiteral("Zobrazit v titulcích"), Pedit);
    CBtitulky->setObjectName(QStringLiteral("CBtitulky"));
    SBuloz = new QPushButton(QStringLiteral("F2 Uložit"), Pedit);
    SBuloz->setObjectName(QStringLiteral("SBuloz"));
    SBne = new QPushButton(QStringLiteral("Zrušit"), Pedit);
    SBne->setObjectName(QStringLiteral("SBne"));
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // order of the list is the order from top to bottom.
    for (QWidget* w :
         {static_cast<QWidget*>(CBzeme), static_cast<QWidget*>(CBzvuky), static_cast<QWidget*>(CBtitulky),
          static_cast<QWidget*>(SBuloz), static_cast<QWidget*>(SBne)})
        right->addWidget(w);
    panel->addLayout(right);
    // Stays last, after all fields and buttons of the panel exist.
    FinishSetup();
}

// LoadCurrent may have locked the name and the abbreviation for a shipped country; without
// unlocking them here a new country could not be named. The audio and subtitle flags are left as
// they were, like the language texts.
void TFaddciselnikzeme::PrepareNew() {
    Enazev->setEnabled(true);
    Ezkratka->setEnabled(true);
    Enazev->clear();
    Evlastni->clear();
    Ezkratka->clear();
    CBzeme->setChecked(true);
    // The language fields keep what the last edited country showed: a new country often shares them.
}

// Locks the name and abbreviation of a shipped country and opens them for one the user added. A
// disabled field still takes setText, so the stored values show in both cases.
void TFaddciselnikzeme::LoadCurrent() {
    const bool own = !CodeListRules::IsShippedCountry(UQciselnik->Int(QStringLiteral("id")));
    Enazev->setEnabled(own);
    Ezkratka->setEnabled(own);
    Enazev->setText(UQciselnik->Text(QStringLiteral("nazev")));
    Evlastni->setText(UQciselnik->Text(QStringLiteral("vlastni_nazev")));
    Etitulky->setText(UQciselnik->Text(QStringLiteral("t_nazev")));
    Ezvuky->setText(UQciselnik->Text(QStringLiteral("z_nazev")));
    Ezkratka->setText(UQciselnik->Text(QStringLiteral("zkratka")));
    Ezvukyzkratka->setText(UQciselnik->Text(QStringLiteral("z_zkratka")));
    Etitulkyzkratka->setText(UQciselnik->Text(QStringLiteral("t_zkratka")));
    // In all three flags any number other than 0 counts as checked.
    CBzeme->setChecked(UQciselnik->Int(QStringLiteral("stav")) != 0);
    CBzvuky->setChecked(UQciselnik->Int(QStringLiteral("stav_zvuk")) != 0);
    CBtitulky->setChecked(UQciselnik->Int(QStringLiteral("stav_tit")) != 0);
}

// A disabled field cannot take the focus, so for a shipped country the cursor goes to its own
// name, which is never locked here.
void TFaddciselnikzeme::FocusFirstField() {
    if (Enazev->isEnabled())
        Enazev->setFocus();
    else
        Evlastni->setFocus();
}

// Passes the whole row, locked fields included; for a shipped country these still hold the name
// and abbreviation that LoadCurrent put there.
bool TFaddciselnikzeme::SaveFields(const QString& id, QString* newId, QString* error) {
    CodeListRules::CountryRow row;
    row.nazev = Enazev->text();
    row.vlastniNazev = Evlastni->text();
    row.zkratka = Ezkratka->text();
    row.zNazev = Ezvuky->text();
    row.zZkratka = Ezvukyzkratka->text();
    row.tNazev = Etitulky->text();
    row.tZkratka = Etitulkyzkratka->text();
    // The three flags are independent: a row can be offered as an audio language and yet be hidden
    // among the countries.
    row.country = CBzeme->isChecked();
    row.audio = CBzvuky->isChecked();
    row.subtitles = CBtitulky->isChecked();
    return CodeListRules::SaveCountry(conn_, id, row, newId, error);
}

// Judges the current row of UQciselnik and tells the user the reason itself before it refuses.
bool TFaddciselnikzeme::MayDelete() {
    if (!CodeListRules::IsShippedCountry(UQciselnik->Int(QStringLiteral("id")))) return true;
    Ui::Message(this, QStringLiteral("Nelze mazat vložené země, jen vlastní přidané"),
                QStringLiteral("Smazání"), Ui::Icon::Warning);
    return false;
}

// Splits one outcome into two answers. InUse sets *inUse and returns false, Done clears it and
// returns true, and any other outcome gives false in both. The caller must pass a valid inUse, as
// it is written every time.
bool TFaddciselnikzeme::DeleteRow(const QString& id, bool* inUse, QString* error) {
    const CodeListRules::Outcome o = CodeListRules::DeleteCountry(conn_, id, error);
    *inUse = o == CodeListRules::Outcome::InUse;
    return o == CodeListRules::Outcome::Done;
}
