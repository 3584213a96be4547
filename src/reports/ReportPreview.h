#pragma once
// The preview of a report: its pages one below the other, each painted only when it comes into view. A page
// is laid out when it is first needed; once the first page is on screen the rest of the report is laid out a
// little at a time while the window waits for the user, and the number of pages appears when it is known.
// Printing and the exports work on the whole report, so they finish its layout first.
#include <QDialog>
#include <QHash>
#include <QImage>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace ReportLayout {
class Preparation;
}

class ReportPageView;

// Names what the template holds that the report layer cannot print ("Šablona obsahuje části, ...").
void ShowReportProblems(QWidget* parent, const QStringList& problems);

class TFReportPreview : public QDialog {
    Q_OBJECT
public:
    // The preparation is started (its queries run) and stays the caller's.
    TFReportPreview(QWidget* parent, ReportLayout::Preparation& report);
    ~TFReportPreview() override;

    // Runs an export ("pdf", "html", "jpg", "gif", "bmp") of the finished report; without it the window
    // offers no export.
    std::function<void(const QString& action)> Export;

    QToolBar* ToolBar;
    QAction *AFirst, *APrior, *ANext, *ALast;
    QSpinBox* PageNumber;
    QLabel* PageCount;
    QAction *AFitWidth, *AFitPage, *AZoomOut, *AZoomIn;
    QComboBox* Zoom;
    QAction* APrint;
    QToolButton* ExportButton;

    int CurrentPage() const; // 0-based: the page in the middle of the view
    void GoToPage(int page); // lays the report out as far as that page
    double ZoomFactor() const { return zoom_; }
    void SetZoom(double zoom);
    void FitWidth();
    void FitPage();

protected:
    void showEvent(QShowEvent* event) override;

signals:
    // A page was painted into the view (after it was laid out).
    void PagePainted(int page);
    // The last page was laid out: the number of pages is known.
    void LayoutFinished();

private:
    friend class ReportPageView;
    void LayOutAhead();
    void PagesChanged();
    void ShowCurrentPage();
    void FinishLayout();
    void RunExport(const QString& action);
    void Print();
    const QImage& PageImage(int page);

    ReportLayout::Preparation& report_;
    ReportPageView* view_;
    QTimer* ahead_;
    double zoom_ = 1.0;
    int shownProblems_ = 0;
    bool firstPainted_ = false;
    bool finishedShown_ = false; // the pages and problems of the finished layout are shown
    enum class Fit { None, Width, Page } fit_ = Fit::Width;
    QAction* exportAction_;
    QHash<int, QImage> images_; // the pages painted last, at the zoom in force
};
