#include "media/CollectionDetailPage.h"

#include "db/Dbhlavni.h"
#include "pictures/DetailRules.h"
#include "pictures/PictureNavigator.h"
#include "pictures/PictureStore.h"
#include "pictures/Slideshow.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DetailParts;

CollectionDetailPage::CollectionDetailPage(TFdb& db, QWidget* parent) : DetailPage(db, parent) {
    setObjectName(QStringLiteral("TSkolekcedetail"));
    auto* top = new QVBoxLayout(this);
    top->addLayout(NavigationBar(this, SBeditkolekce, "SBeditkolekce", QStringLiteral("F4 Edituj kolekci"),
                                 SBtisk, {&SBKDfirst, &SBKDprior, &SBKDnext, &SBKDlast}, "SBKD", LKDpocet,
                                 "LKDpocet"));
    auto* body = new QHBoxLayout;
    auto* panel = Named<QWidget>(this, "AdvPanel5");
    auto* form = new QFormLayout(panel);
    LKnazev = ValueLabel(panel, form, "LKnazev", QStringLiteral("Název kolekce"));
    LKcislo = ValueLabel(panel, form, "LKcislo", QStringLiteral("Čislo"));
    LKckod = ValueLabel(panel, form, "LKckod", QStringLiteral("Čárový kód"));
    LKdatum = ValueLabel(panel, form, "LKdatum", QStringLiteral("Datum založení"));
    LKtema = ValueLabel(panel, form, "LKtema", QStringLiteral("Téma"));
    LKdelka = ValueLabel(panel, form, "LKdelka", QStringLiteral("Délka"));
    LKncena = ValueLabel(panel, form, "LKncena", QStringLiteral("Nákupní cena"));
    CheckKomplet = Named<QCheckBox>(panel, "CheckKomplet");
    CheckKomplet->setText(QStringLiteral("Kompletní"));
    CheckKomplet->setAttribute(Qt::WA_TransparentForMouseEvents);
    form->addRow(QString(), CheckKomplet);
    MKinfo = Memo(panel, "MKinfo");
    form->addRow(MKinfo);
    body->addWidget(panel, 1);
    NKobaly = NameControls(Named<PictureNavigator>(this, "NKobaly"), "K", "obal");
    PictureViews::Attach(*NKobaly, db_, true);
    body->addWidget(NKobaly, 1);
    top->addLayout(body, 1);

    connect(SBKDfirst, &QToolButton::clicked, this,
            [this] { Move(db_.UQkolekce, -2), FillCollectionDetailPanel(); });
    connect(SBKDprior, &QToolButton::clicked, this,
            [this] { Move(db_.UQkolekce, -1), FillCollectionDetailPanel(); });
    connect(SBKDnext, &QToolButton::clicked, this,
            [this] { Move(db_.UQkolekce, 1), FillCollectionDetailPanel(); });
    connect(SBKDlast, &QToolButton::clicked, this,
            [this] { Move(db_.UQkolekce, 2), FillCollectionDetailPanel(); });
    connect(SBeditkolekce, &QToolButton::clicked, this, [this] {
        if (auto* edit = db_.findChild<QAction*>(QStringLiteral("SBeditujkolekce"))) edit->trigger();
        FillCollectionDetailPanel();
    });
}

void CollectionDetailPage::UpdateNavigation() {
    SetNavigation(db_.UQkolekce, LKDpocet, SBKDfirst, SBKDprior, SBKDnext, SBKDlast);
}

void CollectionDetailPage::FillCollectionDetailPanel() {
    UpdateNavigation();
    DataSet* k = db_.UQkolekce;
    if (!HasRow(k)) {
        NKobaly->Clear();
        return;
    }
    auto t = [k](const char* field) { return k->Text(QString::fromLatin1(field)); };
    LKnazev->setText(t("nazev"));
    LKcislo->setText(t("cislo"));
    LKckod->setText(t("carovy_kod"));
    LKdatum->setText(t("datum"));
    LKtema->setText(t("tema"));
    LKdelka->setText(t("delka"));
    LKncena->setText(t("nakupni_cena"));
    CheckKomplet->setChecked(k->Int(QStringLiteral("kompletni")) != 0);
    MKinfo->setPlainText(t("info"));
    NKobaly->Load(*db_.UniDatabase, PictureBaseOf(db_), PictureKind::CollectionCover, t("id"));
}
