#include "catalogue/ListFilterBars.h"

#include "platform/ui/CellColours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

using ListFilterTexts::FilmFilterState;
using ListFilterTexts::LetterCaptions;

namespace {
QToolButton* NewButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

void SetChecked(QAbstractButton* button, bool on) {
    const QSignalBlocker block(button);
    button->setChecked(on);
}
} // namespace

// ---- TFvyberLB ----

TFvyberLB::TFvyberLB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FvyberLB"));
    setWindowTitle(QStringLiteral("Vyberte.."));
    auto* layout = new QVBoxLayout(this);
    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    layout->addWidget(LB);
    SBok = new QPushButton(QStringLiteral("OK"), this);
    SBok->setObjectName(QStringLiteral("SBok"));
    layout->addWidget(SBok);
    connect(SBok, &QPushButton::clicked, this, &QDialog::accept);
    resize(300, 400);
}

void TFvyberLB::SetItems(const QStringList& items) {
    LB->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, LB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QList<int> TFvyberLB::Ticked() const {
    QList<int> ticked;
    for (int i = 0; i < LB->count(); ++i)
        if (LB->item(i)->checkState() == Qt::Checked) ticked << i;
    return ticked;
}

QList<int> PickFromList(QWidget* parent, const QStringList& items) {
    TFvyberLB picker(parent);
    picker.SetItems(items);
    Ui::RunModal(picker); // "OK" and closing the window both keep the ticks
    return picker.Ticked();
}

// ---- LetterBar ----

LetterBar::LetterBar(ListOverview* overview, const char* barName, const QString& caption,
                     const char* firstName, const char* allName, QWidget* parent)
    : QToolBar(caption, parent), overview_(overview) {
    setObjectName(QString::fromLatin1(barName));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const QStringList& captions = LetterCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = i == 0 ? QString::fromLatin1(firstName)
                                    : QString::fromLatin1(barName) + QLatin1Char('_') + captions.at(i);
        QToolButton* b = NewButton(this, name, captions.at(i));
        b->setCheckable(true);
        group->addButton(b);
        addWidget(b);
        letters_[size_t(i)] = b;
        connect(b, &QToolButton::clicked, overview_, [this, i] { overview_->LetterClicked(i); });
    }
    all_ = NewButton(this, QString::fromLatin1(allName), QStringLiteral("Vše"));
    all_->setCheckable(true);
    group->addButton(all_);
    addWidget(all_);
    connect(all_, &QToolButton::clicked, overview_, [this] { overview_->AllClicked(); });
    connect(overview_, &ListOverview::Changed, this, &LetterBar::Show);
    Show();
}

void LetterBar::Show() {
    const int letter = overview_->ActiveLetter();
    SetChecked(letter >= 0 ? letters_[size_t(letter)] : all_, true);
}

// ---- SearchControls ----

SearchControls::SearchControls(ListOverview* overview, QToolBar* bar, const char* editName,
                               const char* endName)
    : QObject(bar), overview_(overview) {
    end_ = NewButton(bar, QString::fromLatin1(endName), QStringLiteral("F10"));
    end_->setToolTip(QStringLiteral("Zruší hledání"));
    edit_ = new QLineEdit(bar);
    edit_->setObjectName(QString::fromLatin1(editName));
    edit_->setPlaceholderText(QStringLiteral("hledej..."));
    edit_->setMaximumWidth(180);
    bar->addWidget(end_);
    bar->addWidget(edit_);
    connect(edit_, &QLineEdit::textChanged, overview_, &ListOverview::SearchTextChanged);
    connect(end_, &QToolButton::clicked, overview_, [this] {
        if (overview_->SearchActive()) overview_->EndSearch();
    });
    connect(overview_, &ListOverview::Changed, this, &SearchControls::Show);
    Show();
}

void SearchControls::Show() {
    SetText(edit_, overview_->SearchText());
    end_->setEnabled(overview_->SearchActive());
}

// ---- FilmFilterPanel ----

FilmFilterPanel::FilmFilterPanel(FilmFilter* filter, QWidget* parent) : QFrame(parent), filter_(filter) {
    setObjectName(QStringLiteral("PFdalsifiltry"));
    auto* grid = new QGridLayout(this);
    using S = FilmFilterState;
    struct TextRow {
        S::TextField field;
        const char* box;
        const char* edit;
        const char* hint;
    };
    static const TextRow rows[] = {
        {S::Nazev, "CheckFFnazev", "EFFnazev", "název"},
        {S::Onazev, "CheckFFonazev", "EFFonazev", "původní název"},
        {S::Rezie, "CheckFFrezie", "EFFrezie", "režie"},
        {S::Zeme, "CheckFFzeme", "EFFzeme", "země"},
        {S::Rok, "CheckFFrok", "EFFrok", "rok"},
        {S::Typ, "CheckFFtyp", "EFFtyp", "typ"},
        {S::Umisteni, "CheckFFumisteni", "EFFumisteni", "umístění"},
        {S::Status, "CheckFFstatus", "EFFstatus", "status"},
        {S::Edice, "CheckFFedice", "EFFedice", "edice"},
        {S::Herci, "CheckFFherci", "EFFherci", "herci"},
    };
    int row = 0;
    for (const TextRow& r : rows) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(r.box));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(r.edit));
        edit->setPlaceholderText(QString::fromUtf8(r.hint));
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row, 1, 1, 2);
        ++row;
        textBoxes[r.field] = box;
        textEdits[r.field] = edit;
        const S::TextField field = r.field;
        connect(box, &QCheckBox::clicked, filter_,
                [this, field](bool on) { filter_->TextTicked(field, on); });
        connect(edit, &QLineEdit::textChanged, filter_,
                [this, field](const QString& text) { filter_->TextChanged(field, text); });
    }

    CheckFnovinky = new QCheckBox(QStringLiteral("Novinky"), this);
    CheckFnovinky->setObjectName(QStringLiteral("CheckFnovinky"));
    grid->addWidget(CheckFnovinky, row++, 0, 1, 3);
    connect(CheckFnovinky, &QCheckBox::clicked, filter_, &FilmFilter::NewsTicked);

    CheckFFcislo = new QCheckBox(QString::fromUtf8("Číslo"), this);
    CheckFFcislo->setObjectName(QStringLiteral("CheckFFcislo"));
    LFFcislo = new QPushButton(QStringLiteral("="), this);
    LFFcislo->setObjectName(QStringLiteral("LFFcislo"));
    LFFcislo->setFlat(true);
    LFFcislo->setMaximumWidth(30);
    SEFFcislo = new QSpinBox(this);
    SEFFcislo->setObjectName(QStringLiteral("SEFFcislo"));
    SEFFcislo->setRange(0, 999999999);
    grid->addWidget(CheckFFcislo, row, 0);
    grid->addWidget(LFFcislo, row, 1);
    grid->addWidget(SEFFcislo, row++, 2);
    connect(CheckFFcislo, &QCheckBox::clicked, filter_, &FilmFilter::NumberTicked);
    connect(LFFcislo, &QPushButton::clicked, filter_, &FilmFilter::ComparisonClicked);
    connect(SEFFcislo, &QSpinBox::valueChanged, filter_, &FilmFilter::NumberChanged);

    static const std::pair<const char*, const char*> yesNo[S::YesNoCount] = {
        {"CheckFFpujcene", "Půjčené"},
        {"CheckFFreserve", "Rezervované"},
        {"CheckFFbooklet", "Bez bookletu"},
        {"CheckFFobal", "Bez obalu"},
        {"CheckFFneshledle", "Neshlédlé"}};
    for (int i = 0; i < S::YesNoCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(yesNo[i].second), this);
        box->setObjectName(QString::fromLatin1(yesNo[i].first));
        grid->addWidget(box, row++, 0, 1, 3);
        yesNoBoxes[size_t(i)] = box;
        const auto which = S::YesNo(i);
        connect(box, &QCheckBox::clicked, filter_,
                [this, which](bool on) { filter_->YesNoTicked(which, on); });
    }

    auto choice = [&](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box, row++, 0, 1, 3);
        return box;
    };
    CheckFFzanr = choice("CheckFFzanr", "Žánr");
    CheckFFzvuk = choice("CheckFFzvuk", "Zvuk");
    CheckFFtitle = choice("CheckFFtitle", "Titulky");
    connect(CheckFFzanr, &QCheckBox::clicked, filter_, &FilmFilter::GenreTicked);
    connect(CheckFFzvuk, &QCheckBox::clicked, filter_, &FilmFilter::AudioTicked);
    connect(CheckFFtitle, &QCheckBox::clicked, filter_, &FilmFilter::SubtitleTicked);

    SBFvfok = new QPushButton(QStringLiteral("OK"), this);
    SBFvfok->setObjectName(QStringLiteral("SBFvfok"));
    grid->addWidget(SBFvfok, row++, 0, 1, 3);

    connect(filter_, &FilmFilter::Changed, this, &FilmFilterPanel::Show);
    connect(filter_, &FilmFilter::FocusText, this, [this](S::TextField f) { textEdits[f]->setFocus(); });
    connect(filter_, &FilmFilter::FocusNumber, this, [this] { SEFFcislo->setFocus(); });
    Show();
}

// The panel always shows the conditions that filter.
void FilmFilterPanel::Show() {
    const State& s = filter_->GetState();
    for (int f = 0; f < State::TextFieldCount; ++f) {
        SetChecked(textBoxes[size_t(f)], s.texts[size_t(f)].ticked);
        SetText(textEdits[size_t(f)], s.texts[size_t(f)].text);
    }
    SetChecked(CheckFnovinky, s.novinky);
    SetChecked(CheckFFcislo, s.cislo);
    LFFcislo->setText(s.cisloOp);
    if (SEFFcislo->value() != s.cisloValue) {
        const QSignalBlocker block(SEFFcislo);
        SEFFcislo->setValue(s.cisloValue);
    }
    for (int i = 0; i < State::YesNoCount; ++i)
        SetChecked(yesNoBoxes[size_t(i)], s.yesNo[size_t(i)]);
    SetChecked(CheckFFzanr, s.zanr);
    SetChecked(CheckFFzvuk, s.zvuk);
    SetChecked(CheckFFtitle, s.titulky);
}

// ---- FilmFilterBar ----

FilmFilterBar::FilmFilterBar(FilmFilter* filter, ListOverview* overview, QWidget* parent)
    : QToolBar(QStringLiteral("Filtr - filmy"), parent), filter_(filter) {
    setObjectName(QStringLiteral("ATBfilm2"));
    search_ = new SearchControls(overview, this, "Ehledejfilm", "SBhledejfilm");
    SBFdefiltr = NewButton(this, QStringLiteral("SBFdefiltr"), QStringLiteral("F10 Deaktivuj filtry"));
    addWidget(SBFdefiltr);
    connect(SBFdefiltr, &QToolButton::clicked, filter_, [this] {
        if (filter_->FiltersOffEnabled()) filter_->FiltersOff();
    });
    // The saved filters' button; the database window connects it (the picker needs the window).
    SBFFvlastni = NewButton(this, QStringLiteral("SBFFvlastni"), QString::fromUtf8("F12 Vlastní filtry"));
    addWidget(SBFFvlastni);
    for (int k = 0; k < 8; ++k) {
        QToolButton* b = NewButton(this, QStringLiteral("SBFV%1").arg(k + 1), QString::number(k + 1));
        b->setCheckable(true);
        b->setToolTip(QStringLiteral("Vlaječka %1").arg(k + 1));
        addWidget(b);
        flagButtons[size_t(k)] = b;
        connect(b, &QToolButton::clicked, filter_, [this, k] { filter_->FlagClicked(k); });
    }
    SBFdalsifiltry = NewButton(this, QStringLiteral("SBFdalsifiltry"), QString::fromUtf8("F9 Další filtry"));
    addWidget(SBFdalsifiltry);
    Efilmfiltr = new QLineEdit(this);
    Efilmfiltr->setObjectName(QStringLiteral("Efilmfiltr"));
    Efilmfiltr->setReadOnly(true);
    Efilmfiltr->setMaximumWidth(40);
    Efilmfiltr->setFocusPolicy(Qt::NoFocus);
    addWidget(Efilmfiltr);

    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName(QStringLiteral("SPFfiltr"));
    popup_->setFrameShape(QFrame::StyledPanel);
    popup_->setWindowTitle(QString::fromUtf8("Další filtry"));
    ScreenFit::Keep(popup_); // opens under the edit, or up from it where the screen ends below
    auto* layout = new QVBoxLayout(popup_);
    auto* header = new QLabel(QString::fromUtf8("<b>Další filtry</b>"), popup_);
    layout->addWidget(header);
    panel_ = new FilmFilterPanel(filter_, popup_);
    layout->addWidget(panel_);
    connect(panel_->SBFvfok, &QPushButton::clicked, popup_, &QWidget::hide);
    connect(SBFdalsifiltry, &QToolButton::clicked, this, &FilmFilterBar::ShowPopup);

    connect(filter_, &FilmFilter::Changed, this, &FilmFilterBar::Show);
    Show();
}

void FilmFilterBar::ShowPopup() {
    popup_->adjustSize();
    popup_->move(Efilmfiltr->mapToGlobal(QPoint(0, Efilmfiltr->height())));
    popup_->show();
}

void FilmFilterBar::Show() {
    SBFdefiltr->setEnabled(filter_->FiltersOffEnabled());
    SBFFvlastni->setToolTip(filter_->SavedFilterName());
    const auto& flags = filter_->GetState().flags;
    for (int k = 0; k < 8; ++k)
        SetChecked(flagButtons[size_t(k)], flags[size_t(k)]);
}

// ---- PanelFilterPanel ----

namespace {
using ListFilterTexts::ListKind;
using P = ListFilterTexts::PanelFilterState;

// One row of a panel: a text condition, a yes/no box or a number comparison.
struct PanelRow {
    enum Kind { Text, YesNo, Number } kind;
    int slot;
    const char* box;
    const char* caption; // of the box
    const char* edit;    // text: the edit; number: the spin edit
    const char* extra;   // text: the hint; number: the comparison label
};

const std::vector<PanelRow>& PanelRows(ListKind list) {
    static const std::vector<PanelRow> media = {
        {PanelRow::Text, P::MNazev, "CheckFMnazev", "", "EFMnazev", "název"},
        {PanelRow::YesNo, P::MNovinky, "CheckFMnovinky", "Novinky", nullptr, nullptr},
        {PanelRow::Text, P::MCkod, "CheckFMckod", "", "EFMckod", "čárový kód"},
        {PanelRow::YesNo, P::MPujceno, "CheckFMpujceno", "Půjčeno", nullptr, nullptr},
        {PanelRow::YesNo, P::MReserve, "CheckFMreserve", "Rezervováno", nullptr, nullptr},
        {PanelRow::YesNo, P::MZadnyfilm, "CheckFMzadnyfilm", "Žádný film", nullptr, nullptr},
        {PanelRow::YesNo, P::MVice, "CheckFMvice", "Více filmů", nullptr, nullptr},
    };
    static const std::vector<PanelRow> collections = {
        {PanelRow::Text, P::KNazev, "CheckFKnazev", "", "EFKnazev", "název kolekce"},
        {PanelRow::Number, P::KVkolekci, "CheckFKvkolekci", "Médií v kolekci", "SEFKmedii", "LFKvkolekci"},
        {PanelRow::Number, P::KCislo, "CheckFKcislo", " Číslo", "SEFKcislo", "LFKcislo"},
        {PanelRow::YesNo, P::KKomplet, "CheckFKkomplet", "Kompletní", nullptr, nullptr},
    };
    static const std::vector<PanelRow> contacts = {
        {PanelRow::Text, P::ZPrijmeni, "CheckFZprijmeni", "", "EFZprijmeni", "příjmení"},
        {PanelRow::Text, P::ZCkod, "CheckFZckod", "", "EFZckod", "čárový kód"},
        {PanelRow::YesNo, P::ZPujceno, "CheckFZpujceno", "Půjčeno", nullptr, nullptr},
        {PanelRow::YesNo, P::ZReserve, "CheckFZreserve", "Rezervováno", nullptr, nullptr},
    };
    switch (list) {
    case ListKind::Media:
        return media;
    case ListKind::Collections:
        return collections;
    default:
        break;
    }
    return contacts;
}

// The names of a list's filter controls: panel, popup, F9 button, anchor edit, OK button and its caption,
// "Deaktivuj filtry" and its hint, "Vlastní filtry", the flag buttons' prefix.
struct PanelNames {
    const char* panel;
    const char* popup;
    const char* dalsi;
    const char* anchor;
    const char* ok;
    const char* okCaption;
    const char* defiltr;
    const char* defiltrHint;
    const char* vlastni;
    const char* flagPrefix;
};

const PanelNames& NamesOf(ListKind list) {
    static const PanelNames media{"PMdalsifiltry", "SPMfiltr", "SBMdalsifiltry", "Efiltrmedium",
                                  "SBMvfok",       "Ok",       "SBMdefiltr",     "",
                                  "SBFMvlastni",   "SBMV"};
    static const PanelNames collections{
        "PKdalsifiltry", "SPKfiltr", "SBKdalsifiltry", "Efiltrkolekce",
        "SBKvfok",       "OK",       "SBKdefiltr",     "Deaktivuj filtr kolekcí",
        "SBFKvlastni",   "SBKV"};
    static const PanelNames contacts{
        "PZdalsifiltry", "SPZfiltr", "SBZdalsifiltry", "Efiltrzakaznik",
        "SBZvfok",       "Ok",       "SBZdefiltr",     "Deaktivuj filtr kontaktů",
        "SBFZvlastni",   "SBZV"};
    switch (list) {
    case ListKind::Media:
        return media;
    case ListKind::Collections:
        return collections;
    default:
        break;
    }
    return contacts;
}
} // namespace

PanelFilterPanel::PanelFilterPanel(PanelFilter* filter, QWidget* parent) : QFrame(parent), filter_(filter) {
    const ListKind kind = filter_->Kind();
    setObjectName(QString::fromLatin1(NamesOf(kind).panel));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const PanelRow& r : PanelRows(kind)) {
        auto* box = new QCheckBox(QString::fromUtf8(r.caption), this);
        box->setObjectName(QString::fromLatin1(r.box));
        const int slot = r.slot;
        switch (r.kind) {
        case PanelRow::Text: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(r.edit));
            edit->setPlaceholderText(QString::fromUtf8(r.extra));
            grid->addWidget(box, row, 0);
            grid->addWidget(edit, row, 1, 1, 2);
            textBoxes[size_t(slot)] = box;
            textEdits[size_t(slot)] = edit;
            connect(box, &QCheckBox::clicked, filter_,
                    [this, slot](bool on) { filter_->TextTicked(slot, on); });
            connect(edit, &QLineEdit::textChanged, filter_,
                    [this, slot](const QString& text) { filter_->TextChanged(slot, text); });
            break;
        }
        case PanelRow::YesNo:
            grid->addWidget(box, row, 0, 1, 3);
            yesNoBoxes[size_t(slot)] = box;
            connect(box, &QCheckBox::clicked, filter_,
                    [this, slot](bool on) { filter_->YesNoTicked(slot, on); });
            break;
        case PanelRow::Number: {
            auto* label = new QPushButton(filter_->GetState().numbers[size_t(slot)].op, this);
            label->setObjectName(QString::fromLatin1(r.extra));
            label->setFlat(true);
            label->setMaximumWidth(30);
            auto* spin = new QSpinBox(this);
            spin->setObjectName(QString::fromLatin1(r.edit));
            spin->setRange(0, 999999999);
            grid->addWidget(box, row, 0);
            grid->addWidget(label, row, 1);
            grid->addWidget(spin, row, 2);
            numberBoxes[size_t(slot)] = box;
            comparisons[size_t(slot)] = label;
            numbers[size_t(slot)] = spin;
            connect(box, &QCheckBox::clicked, filter_,
                    [this, slot](bool on) { filter_->NumberTicked(slot, on); });
            connect(label, &QPushButton::clicked, filter_,
                    [this, slot] { filter_->ComparisonClicked(slot); });
            connect(spin, &QSpinBox::valueChanged, filter_,
                    [this, slot](int value) { filter_->NumberChanged(slot, value); });
            break;
        }
        }
        ++row;
    }
    OkButton = new QPushButton(QString::fromLatin1(NamesOf(kind).okCaption), this);
    OkButton->setObjectName(QString::fromLatin1(NamesOf(kind).ok));
    grid->addWidget(OkButton, row, 0, 1, 3);

    connect(filter_, &PanelFilter::Changed, this, &PanelFilterPanel::Show);
    connect(filter_, &PanelFilter::FocusText, this, [this](int t) {
        if (textEdits[size_t(t)]) textEdits[size_t(t)]->setFocus();
    });
    connect(filter_, &PanelFilter::FocusNumber, this, [this](int n) {
        if (numbers[size_t(n)]) numbers[size_t(n)]->setFocus();
    });
    Show();
}

// The panel always shows the conditions that filter.
void PanelFilterPanel::Show() {
    const PanelFilter::State& s = filter_->GetState();
    for (size_t t = 0; t < textBoxes.size(); ++t) {
        if (!textBoxes[t]) continue;
        SetChecked(textBoxes[t], s.texts[t].ticked);
        SetText(textEdits[t], s.texts[t].text);
    }
    for (size_t b = 0; b < yesNoBoxes.size(); ++b)
        if (yesNoBoxes[b]) SetChecked(yesNoBoxes[b], s.yesNo[b]);
    for (size_t n = 0; n < numberBoxes.size(); ++n) {
        if (!numberBoxes[n]) continue;
        SetChecked(numberBoxes[n], s.numbers[n].ticked);
        comparisons[n]->setText(s.numbers[n].op);
        if (numbers[n]->value() != s.numbers[n].value) {
            const QSignalBlocker block(numbers[n]);
            numbers[n]->setValue(s.numbers[n].value);
        }
    }
}

// ---- PanelFilterControls ----

PanelFilterControls::PanelFilterControls(PanelFilter* filter, QToolBar* bar) : QObject(bar), filter_(filter) {
    const PanelNames& names = NamesOf(filter_->Kind());
    Defiltr = NewButton(bar, QString::fromLatin1(names.defiltr), QStringLiteral("F10 Deaktivuj filtry"));
    if (*names.defiltrHint) Defiltr->setToolTip(QString::fromUtf8(names.defiltrHint));
    bar->addWidget(Defiltr);
    connect(Defiltr, &QToolButton::clicked, filter_, [this] {
        if (filter_->FiltersOffEnabled()) filter_->FiltersOff();
    });
    // The saved filters' button; the database window connects it (the picker needs the window).
    Vlastni = NewButton(bar, QString::fromLatin1(names.vlastni), QString::fromUtf8("F12 Vlastní filtry"));
    bar->addWidget(Vlastni);
    connect(filter_, &PanelFilter::SwitchedOff, Vlastni, [this] { Vlastni->setToolTip(QString()); });
    for (int k = 0; k < 8; ++k) {
        QToolButton* b = NewButton(bar, QString::fromLatin1(names.flagPrefix) + QString::number(k + 1),
                                   QString::number(k + 1));
        b->setCheckable(true);
        b->setIcon(QIcon(QPixmap::fromImage(CellColours::FlagIcon(k))));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(QStringLiteral("Vlaječka %1").arg(k + 1));
        bar->addWidget(b);
        flagButtons[size_t(k)] = b;
        connect(b, &QToolButton::clicked, filter_, [this, k] { filter_->FlagClicked(k); });
    }
    Dalsi = NewButton(bar, QString::fromLatin1(names.dalsi), QString::fromUtf8("F9 Další filtry"));
    bar->addWidget(Dalsi);
    Anchor = new QLineEdit(bar);
    Anchor->setObjectName(QString::fromLatin1(names.anchor));
    Anchor->setReadOnly(true);
    Anchor->setMaximumWidth(40);
    Anchor->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(Anchor);

    popup_ = new QFrame(bar, Qt::Popup);
    popup_->setObjectName(QString::fromLatin1(names.popup));
    popup_->setFrameShape(QFrame::StyledPanel);
    popup_->setWindowTitle(QString::fromUtf8("Další filtry"));
    ScreenFit::Keep(popup_);
    auto* layout = new QVBoxLayout(popup_);
    layout->addWidget(new QLabel(QString::fromUtf8("<b>Další filtry</b>"), popup_));
    panel_ = new PanelFilterPanel(filter_, popup_);
    layout->addWidget(panel_);
    connect(panel_->OkButton, &QPushButton::clicked, popup_, &QWidget::hide);
    connect(Dalsi, &QToolButton::clicked, this, &PanelFilterControls::ShowPopup);

    connect(filter_, &PanelFilter::Changed, this, &PanelFilterControls::Show);
    Show();
}

void PanelFilterControls::ShowPopup() {
    popup_->adjustSize();
    popup_->move(Anchor->mapToGlobal(QPoint(0, Anchor->height())));
    popup_->show();
}

void PanelFilterControls::Show() {
    Defiltr->setEnabled(filter_->FiltersOffEnabled());
    const auto& flags = filter_->GetState().flags;
    for (int k = 0; k < 8; ++k)
        SetChecked(flagButtons[size_t(k)], flags[size_t(k)]);
}
