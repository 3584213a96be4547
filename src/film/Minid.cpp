#include "film/Minid.h"

#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "film/MiniDetail.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/CellColours.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int LabelLeft = 292;
constexpr int RowHeight = 22;
const char* const ServiceSite = "KVL";

QLabel* Caption(QWidget* parent, const QString& text, int row) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(LabelLeft, 8 + row * RowHeight, 100, 20);
    return label;
}

QLabel* Value(QWidget* parent, const char* name, int row) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(LabelLeft + 104, 8 + row * RowHeight, 300, 20);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TFminid::TFminid(QWidget* parent, TFdb& db) : QDialog(parent), DbWindow(db) {
    setObjectName(QStringLiteral("TFminid"));
    setWindowTitle(QStringLiteral("Mini detail"));
    setFixedSize(712, 560);

    Ibooklet = new QLabel(this);
    Ibooklet->setObjectName(QStringLiteral("Ibooklet"));
    Ibooklet->setGeometry(8, 8, 276, 380);
    Ibooklet->setAlignment(Qt::AlignCenter);

    const char* const captions[] = {
        "Název:", "Původní název:", "Režie:", "Délka:", "Rok:", "Žánr:", "Zvuky:", "Titulky:"};
    QLabel** values[] = {&Lnazev, &Loriginal_nazev, &Lrezie, &Ldelka, &Lrok, &Lzanr, &Lzvuky, &Ltitulky};
    const char* const names[] = {"Lnazev", "Loriginal_nazev", "Lrezie", "Ldelka",
                                 "Lrok",   "Lzanr",           "Lzvuky", "Ltitulky"};
    for (int row = 0; row < 8; ++row) {
        Caption(this, QString::fromUtf8(captions[row]), row);
        *values[row] = Value(this, names[row], row);
    }
    for (int k = 0; k < 8; ++k) {
        FI[size_t(k)] = new QLabel(this);
        FI[size_t(k)]->setObjectName(QStringLiteral("FI%1").arg(k + 1));
        // The same pictures as the lists' flag columns, so that a flag reads alike everywhere.
        FI[size_t(k)]->setPixmap(QPixmap::fromImage(CellColours::FlagIcon(k)));
        FI[size_t(k)]->setAlignment(Qt::AlignCenter);
        FI[size_t(k)]->setGeometry(MiniDetail::FirstFlagLeft, 8 + 8 * RowHeight + 4, 20, 20);
        FI[size_t(k)]->hide();
    }

    REinfo = new QPlainTextEdit(this);
    REinfo->setObjectName(QStringLiteral("REinfo"));
    REinfo->setReadOnly(true);
    REinfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REinfo->setGeometry(8, 396, 696, 112);

    const QString site = QString::fromLatin1(ServiceSite);
    Lkkvl = new QLabel(QStringLiteral("<a href=\"#\">Komentáře k filmu na %1</a>").arg(site), this);
    Lkkvl->setObjectName(QStringLiteral("Lkkvl"));
    Lkkvl->setGeometry(8, 524, 280, 20);
    Lkkvl->hide();
    Lkvl = new QLabel(QStringLiteral("<a href=\"#\">Stránky filmu na %1</a>").arg(site), this);
    Lkvl->setObjectName(QStringLiteral("Lkvl"));
    Lkvl->setGeometry(300, 524, 280, 20);
    Lkvl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lkvl->hide();
    SBok = new QPushButton(QStringLiteral("Zpět"), this);
    SBok->setObjectName(QStringLiteral("SBok"));
    SBok->setGeometry(600, 520, 104, 28);

    connect(Lkkvl, &QLabel::linkActivated, this, [this] { LkkvlClick(); });
    connect(Lkvl, &QLabel::linkActivated, this, [this] { LkvlClick(); });
    connect(SBok, &QPushButton::clicked, this, &TFminid::SBokClick);
}

void TFminid::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFminid::FormShow() {
    for (QLabel* flag : FI)
        flag->hide();
    Ibooklet->clear();
    if (!DbWindow.UQfilm || DbWindow.UQfilm->IsEmpty() || !DbWindow.UniDatabase) return;
    Connection& conn = *DbWindow.UniDatabase;
    const qint64 id = DbWindow.UQfilm->Int(QStringLiteral("id"));

    const MiniDetail::FilmValues film = MiniDetail::ReadFilm(conn, id);
    if (film.found) {
        OnlineId = film.onlineId;
        Lnazev->setText(film.nazev);
        Loriginal_nazev->setText(film.originalNazev);
        Ldelka->setText(film.delka);
        Lrezie->setText(film.rezie);
        Lrok->setText(film.rok);
        Lzanr->setText(film.zanr);
        Lzvuky->setText(film.zvuky);
        Ltitulky->setText(film.titulky);
        REinfo->setPlainText(film.info);
        const auto left = MiniDetail::FlagPositions(film.vlajecky);
        for (int k = 0; k < MiniDetail::FlagCount; ++k) {
            QLabel* flag = FI[size_t(k)];
            if (left[size_t(k)] < 0) continue;
            flag->move(left[size_t(k)], flag->y());
            flag->show();
        }
        const bool links = MiniDetail::ShowsServiceLinks(OnlineId);
        Lkkvl->setVisible(links);
        Lkvl->setVisible(links);
    }

    // A booklet that is no picture shows nothing rather than failing the dialog.
    const QImage booklet = MiniDetail::DecodeBooklet(MiniDetail::ReadBooklet(conn, id));
    if (booklet.isNull()) return;
    const QSize size = MiniDetail::PictureSize(booklet.size(), Ibooklet->size());
    Ibooklet->setPixmap(QPixmap::fromImage(
        size == booklet.size() ? booklet
                               : booklet.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFminid::SBokClick() {
    accept();
}

void TFminid::LkkvlClick() {
    if (DbWindow.Film) DbWindow.Film->OpenServicePage(QStringLiteral("3"), OnlineId);
}

void TFminid::LkvlClick() {
    if (DbWindow.Film) DbWindow.Film->OpenServicePage(QStringLiteral("2"), OnlineId);
}
