#include "pictures/Addwebimage.h"

#include "pictures/PictureStore.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kPlacementPath = QStringLiteral("Faddwebimage\\");
}

TFaddwebimage::TFaddwebimage(QWidget* parent, const TMyAppConfig* config, TAppIniStorage* placements)
    : QDialog(parent), config_(config), placements_(placements) {
    setObjectName(QStringLiteral("Faddwebimage"));
    setWindowTitle(QStringLiteral("Obrázek z internetu"));
    setMinimumSize(588, 420);
    resize(604, 458);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("URL obrázku"), this);
    Eurl = new QLineEdit(this);
    Eurl->setObjectName(QStringLiteral("Eurl"));
    label->setBuddy(Eurl);
    SBload = new QPushButton(QStringLiteral("F8 Nahrát"), this);
    SBload->setObjectName(QStringLiteral("SBload"));
    SBload->setAutoDefault(false);
    top->addWidget(label);
    top->addWidget(Eurl, 1);
    top->addWidget(SBload);
    layout->addLayout(top);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(100, 100);
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image, 1);

    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setTextVisible(false);
    PB->setProperty("error", false);
    layout->addWidget(PB);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SBsave = new QPushButton(QStringLiteral("F2 Uložit"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    SBsave->setDefault(true);
    SBsave->setEnabled(false);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    SBload->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SBsave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SBstorno->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    connect(SBload, &QPushButton::clicked, this, &TFaddwebimage::SBloadClick);
    connect(SBsave, &QPushButton::clicked, this, &TFaddwebimage::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFaddwebimage::SBstornoClick);
    connect(Eurl, &QLineEdit::returnPressed, this, &TFaddwebimage::SBloadClick);
    // F2 confirms only a picture that was loaded; a click on a disabled button does nothing.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, SBsave, &QPushButton::click);
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, SBload, &QPushButton::click);

    if (placements_) placements_->RestorePlacement(kPlacementPath, this);
}

TFaddwebimage::~TFaddwebimage() = default;

void TFaddwebimage::Fail(const QString& why) {
    error_ = why;
    jpeg_.clear();
    picture_ = QImage();
    Image->clear();
    SBsave->setEnabled(false);
    PB->setProperty("error", true);
    PB->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #c0392b; }"));
    PB->setToolTip(why);
    PB->setValue(PB->maximum());
}

void TFaddwebimage::ShowPreview() {
    if (picture_.isNull()) return;
    QPixmap pixmap = QPixmap::fromImage(picture_);
    // Shrunk to the control, never enlarged.
    if (pixmap.width() > Image->width() || pixmap.height() > Image->height())
        pixmap = pixmap.scaled(Image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image->setPixmap(pixmap);
}

void TFaddwebimage::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ShowPreview();
}

void TFaddwebimage::SBloadClick() {
    PB->setProperty("error", false);
    PB->setStyleSheet(QString());
    PB->setToolTip(QString());
    PB->setRange(0, 100);
    PB->setValue(0);
    jpeg_.clear();
    picture_ = QImage();
    Image->clear();
    SBsave->setEnabled(false);
    error_.clear();

    const QString url = Eurl->text().trimmed();
    if (url.isEmpty()) {
        Fail(QStringLiteral("prázdná adresa"));
        return;
    }
    HttpClient client;
    if (config_)
        config_->SetupHttpClient(client);
    else
        client.ConnectTimeoutMs = 5000;
    client.TimeoutMs = TimeoutMs;
    client.MaxBodyBytes = MaxBytes;
    client.MaxRedirects = 0;
    client.Progress = [this](qint64 received, qint64 total) {
        if (total > 0 && PB->maximum() != int(qMin<qint64>(total, INT_MAX)))
            PB->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        if (total > 0) PB->setValue(int(qMin<qint64>(received, PB->maximum())));
        // The download runs on this thread: the bar is drawn now, input waits for the end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    setCursor(Qt::WaitCursor);
    QByteArray body;
    const bool ok = client.Get(url, &body);
    unsetCursor();
    if (!ok) {
        Fail(client.ErrorText());
        return;
    }
    if (!PictureStore::IsJpeg(body) || !picture_.loadFromData(body, "JPEG")) {
        picture_ = QImage();
        Fail(QStringLiteral("odpověď není obrázek JPG"));
        return;
    }
    jpeg_ = body;
    PB->setMaximum(100);
    PB->setValue(100);
    ShowPreview();
    SBsave->setEnabled(true);
}

void TFaddwebimage::SBsaveClick() {
    if (jpeg_.isEmpty()) return;
    Accepted = true;
    accept();
}

void TFaddwebimage::SBstornoClick() {
    Accepted = false;
    reject();
}

void TFaddwebimage::done(int result) {
    // The caller receives a picture only with an accepted dialog, and only one loaded in this showing.
    Accepted = result == QDialog::Accepted && !jpeg_.isEmpty();
    if (placements_) placements_->StorePlacement(kPlacementPath, this);
    QDialog::done(result);
}
