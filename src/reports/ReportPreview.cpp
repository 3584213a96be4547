#include "reports/ReportPreview.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int Gap = 12; // around and between the pages, in pixels
constexpr double Zooms[] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4}; // the zoom list and its steps
constexpr int AheadMs = 40; // laid out at a time while the window waits, short enough to go unnoticed
constexpr int KeptImages = 12;
} // namespace

void ShowReportProblems(QWidget* parent, const QStringList& problems) {
    Ui::Message(parent,
                QStringLiteral("Šablona obsahuje části, které program neumí vytisknout:\n") +
                    problems.join(QLatin1Char('\n')),
                QStringLiteral("Upozornění"), Ui::Icon::Warning);
}

// The pages, in a column, as far as they are laid out.
class ReportPageView : public QAbstractScrollArea {
public:
    explicit ReportPageView(TFReportPreview& owner) : QAbstractScrollArea(&owner), owner_(owner) {
        setObjectName(QStringLiteral("PageView"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(24);
        horizontalScrollBar()->setSingleStep(24);
    }

    QSize PageSize() const {
        const QSizeF size = ReportLayout::PageSize(owner_.report_.Result()) * owner_.zoom_;
        return {std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height())))};
    }
    int Pitch() const { return PageSize().height() + Gap; }
    int PageTop(int page) const { return Gap + page * Pitch(); }

    void UpdateRanges() {
        const QSize page = PageSize();
        const int pages = owner_.report_.CompletePages();
        const int height = Gap + pages * Pitch();
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    int PageAt(int y) const {
        const int pages = owner_.report_.CompletePages();
        return std::clamp((y - Gap / 2) / Pitch(), 0, std::max(0, pages - 1));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        const int pages = owner_.report_.CompletePages();
        if (pages == 0) return;
        const QSize size = PageSize();
        const int top = verticalScrollBar()->value();
        const int left =
            std::max(Gap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
        const int first = PageAt(top), last = std::min(pages - 1, PageAt(top + viewport()->height()));
        for (int i = first; i <= last; ++i) {
            const QRect r(left, PageTop(i) - top, size.width(), size.height());
            painter.fillRect(r.translated(3, 3), palette().shadow());
            painter.drawImage(r, owner_.PageImage(i));
            emit owner_.PagePainted(i);
        }
        if (!owner_.firstPainted_) {
            // The rest is laid out once the first page is on screen.
            owner_.firstPainted_ = true;
            if (!owner_.report_.Finished()) owner_.ahead_->start();
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        if (owner_.fit_ == TFReportPreview::Fit::Width)
            owner_.FitWidth();
        else if (owner_.fit_ == TFReportPreview::Fit::Page)
            owner_.FitPage();
        UpdateRanges();
    }

    void scrollContentsBy(int, int) override {
        viewport()->update();
        owner_.ShowCurrentPage();
    }

private:
    TFReportPreview& owner_;
};

TFReportPreview::TFReportPreview(QWidget* parent, ReportLayout::Preparation& report)
    : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(
        QStringLiteral("Náhled tisku - %1").arg(ReportModel::ShownName(report.Result().Template.Name)));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ScreenFit::Resize(this, QSize(860, 900));
    ScreenFit::Keep(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("TBnahled"));
    // The desktop's icon where it has one, else the style's.
    auto action = [this](const char* objectName, const QString& caption, QStyle::StandardPixmap icon,
                         const char* themed = nullptr) {
        QAction* a =
            ToolBar->addAction(themed ? QIcon::fromTheme(QLatin1String(themed), style()->standardIcon(icon))
                                      : style()->standardIcon(icon),
                               caption);
        a->setObjectName(QString::fromLatin1(objectName));
        return a;
    };
    AFirst = action("AFirst", QStringLiteral("První strana"), QStyle::SP_MediaSkipBackward);
    APrior = action("APrior", QStringLiteral("Předchozí strana"), QStyle::SP_MediaSeekBackward);
    PageNumber = new QSpinBox(this);
    PageNumber->setObjectName(QStringLiteral("PageNumber"));
    PageNumber->setRange(1, 1);
    PageNumber->setKeyboardTracking(false);
    PageNumber->setButtonSymbols(QAbstractSpinBox::NoButtons);
    PageNumber->setAlignment(Qt::AlignRight);
    PageNumber->setMinimumWidth(60);
    ToolBar->addWidget(PageNumber);
    PageCount = new QLabel(this);
    PageCount->setObjectName(QStringLiteral("PageCount"));
    PageCount->setContentsMargins(4, 0, 4, 0);
    ToolBar->addWidget(PageCount);
    ANext = action("ANext", QStringLiteral("Další strana"), QStyle::SP_MediaSeekForward);
    ALast = action("ALast", QStringLiteral("Poslední strana"), QStyle::SP_MediaSkipForward);
    ToolBar->addSeparator();
    AFitWidth = action("AFitWidth", QStringLiteral("Přizpůsobit šířku"), QStyle::SP_TitleBarShadeButton,
                       "zoom-fit-width");
    AFitPage = action("AFitPage", QStringLiteral("Přizpůsobit stranu"), QStyle::SP_TitleBarNormalButton,
                      "zoom-fit-best");
    AZoomOut = action("AZoomOut", QStringLiteral("Zmenšit"), QStyle::SP_ArrowDown, "zoom-out");
    Zoom = new QComboBox(this);
    Zoom->setObjectName(QStringLiteral("Zoom"));
    Zoom->setEditable(true);
    Zoom->setInsertPolicy(QComboBox::NoInsert);
    for (double z : Zooms)
        Zoom->addItem(QStringLiteral("%1 %").arg(std::lround(z * 100)), z);
    ToolBar->addWidget(Zoom);
    AZoomIn = action("AZoomIn", QStringLiteral("Zvětšit"), QStyle::SP_ArrowUp, "zoom-in");
    ToolBar->addSeparator();
    APrint = action("APrint", QStringLiteral("Tisk"), QStyle::SP_FileIcon, "document-print");
    ExportButton = new QToolButton(this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setText(QStringLiteral("Export"));
    ExportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ExportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exports = new QMenu(ExportButton);
    const std::pair<const char*, const char*> targets[] = {{"pdf", "Export do PDF"},
                                                           {"html", "Export do HTML"},
                                                           {"jpg", "Export do JPG"},
                                                           {"gif", "Export do GIF"},
                                                           {"bmp", "Export do BMP"}};
    for (const auto& [kind, caption] : targets) {
        QAction* a = exports->addAction(QString::fromUtf8(caption));
        a->setObjectName(QStringLiteral("AExport") + QString::fromLatin1(kind));
        const QString k = QString::fromLatin1(kind);
        connect(a, &QAction::triggered, this, [this, k] { RunExport(k); });
    }
    ExportButton->setMenu(exports);
    exportAction_ = ToolBar->addWidget(ExportButton);
    layout->addWidget(ToolBar);

    view_ = new ReportPageView(*this);
    layout->addWidget(view_, 1);

    ahead_ = new QTimer(this);
    ahead_->setInterval(0);
    connect(ahead_, &QTimer::timeout, this, &TFReportPreview::LayOutAhead);

    connect(AFirst, &QAction::triggered, this, [this] { GoToPage(0); });
    connect(APrior, &QAction::triggered, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(ANext, &QAction::triggered, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(ALast, &QAction::triggered, this, [this] {
        FinishLayout();
        GoToPage(report_.CompletePages() - 1);
    });
    connect(PageNumber, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != CurrentPage()) GoToPage(value - 1);
    });
    connect(AFitWidth, &QAction::triggered, this, &TFReportPreview::FitWidth);
    connect(AFitPage, &QAction::triggered, this, &TFReportPreview::FitPage);
    auto step = [this](int direction) {
        double next = zoom_;
        for (double z : Zooms)
            if (direction > 0 ? z > zoom_ + 1e-6 && next == zoom_ : z < zoom_ - 1e-6) next = z;
        fit_ = Fit::None;
        SetZoom(next);
    };
    connect(AZoomIn, &QAction::triggered, this, [step] { step(1); });
    connect(AZoomOut, &QAction::triggered, this, [step] { step(-1); });
    connect(Zoom, &QComboBox::activated, this, [this](int index) {
        fit_ = Fit::None;
        SetZoom(Zoom->itemData(index).toDouble());
    });
    connect(Zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double percent = Zoom->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (!ok || percent < 10 || percent > 800) return SetZoom(zoom_); // shows the zoom in force again
        fit_ = Fit::None;
        SetZoom(percent / 100);
    });
    connect(APrint, &QAction::triggered, this, &TFReportPreview::Print);

    shownProblems_ = int(report.Result().Problems.size());
    if (report_.CompletePages() == 0) report_.LayOut(1);
    FitWidth();
    PagesChanged();
}

TFReportPreview::~TFReportPreview() = default;

void TFReportPreview::showEvent(QShowEvent* event) {
    exportAction_->setVisible(bool(Export));
    QDialog::showEvent(event);
}

void TFReportPreview::FitWidth() {
    fit_ = Fit::Width;
    const double width = ReportLayout::PageSize(report_.Result()).width();
    const int room = view_->viewport()->width() - 2 * Gap;
    SetZoom(std::clamp(room / width, 0.1, 8.0));
    fit_ = Fit::Width;
}

void TFReportPreview::FitPage() {
    fit_ = Fit::Page;
    const QSizeF page = ReportLayout::PageSize(report_.Result());
    const QSize room = view_->viewport()->size() - QSize(2 * Gap, 2 * Gap);
    SetZoom(std::clamp(std::min(room.width() / page.width(), room.height() / page.height()), 0.1, 8.0));
    fit_ = Fit::Page;
}

void TFReportPreview::SetZoom(double zoom) {
    const int page = CurrentPage();
    if (std::abs(zoom - zoom_) > 1e-9) images_.clear();
    zoom_ = zoom;
    Zoom->setEditText(QStringLiteral("%1 %").arg(std::lround(zoom * 100)));
    view_->UpdateRanges();
    view_->verticalScrollBar()->setValue(view_->PageTop(page) - Gap);
    view_->viewport()->update();
}

int TFReportPreview::CurrentPage() const {
    // Scrolled to the end, the last page is the current one even when it does not reach the middle.
    const QScrollBar* bar = view_->verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum()) return std::max(0, report_.CompletePages() - 1);
    return view_->PageAt(bar->value() + view_->viewport()->height() / 2);
}

void TFReportPreview::GoToPage(int page) {
    if (page < 0) page = 0;
    if (page >= report_.CompletePages()) {
        report_.LayOut(page + 1);
        PagesChanged();
    }
    page = std::min(page, report_.CompletePages() - 1);
    view_->verticalScrollBar()->setValue(view_->PageTop(page) - Gap);
    ShowCurrentPage();
}

void TFReportPreview::ShowCurrentPage() {
    const int pages = report_.CompletePages();
    const int current = CurrentPage();
    const bool last = report_.Finished() && current >= pages - 1;
    PageNumber->blockSignals(true);
    PageNumber->setRange(1, std::max(1, report_.Finished() ? pages : pages + 1));
    PageNumber->setValue(current + 1);
    PageNumber->blockSignals(false);
    PageCount->setText(report_.Finished() ? QStringLiteral("/ %1").arg(pages) : QStringLiteral("/ …"));
    AFirst->setEnabled(current > 0);
    APrior->setEnabled(current > 0);
    ANext->setEnabled(!last);
    ALast->setEnabled(!last);
}

void TFReportPreview::PagesChanged() {
    view_->UpdateRanges();
    ShowCurrentPage();
    if (!report_.Finished() || finishedShown_) return;
    finishedShown_ = true;
    ahead_->stop();
    // The pages painted before hold a mark for the number of pages.
    images_.clear();
    view_->viewport()->update();
    const QStringList& problems = report_.Result().Problems;
    if (problems.size() > shownProblems_) {
        const QStringList late = problems.mid(shownProblems_);
        shownProblems_ = int(problems.size());
        ShowReportProblems(this, late);
    }
    emit LayoutFinished();
}

void TFReportPreview::LayOutAhead() {
    if (report_.Finished()) return ahead_->stop();
    QElapsedTimer timer;
    timer.start();
    while (!report_.Finished() && timer.elapsed() < AheadMs)
        report_.LayOut(report_.CompletePages() + 4);
    PagesChanged();
}

void TFReportPreview::FinishLayout() {
    if (report_.Finished()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report_.LayOut();
    QApplication::restoreOverrideCursor();
    PagesChanged();
}

const QImage& TFReportPreview::PageImage(int page) {
    auto it = images_.find(page);
    if (it != images_.end()) return *it;
    if (images_.size() >= KeptImages) images_.clear();
    const double ratio = view_->devicePixelRatioF();
    QImage img = ReportOutput::PageImage(report_.Result(), page, zoom_ * ratio);
    img.setDevicePixelRatio(ratio);
    return *images_.insert(page, img);
}

void TFReportPreview::Print() {
    FinishLayout();
    ReportOutput::Print(this, report_.Result());
}

void TFReportPreview::RunExport(const QString& action) {
    FinishLayout();
    if (Export) Export(action);
}
