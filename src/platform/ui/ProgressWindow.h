#pragma once
// The progress window of long operations (opening and creating databases, conversions): a title line, a
// list of steps given as HTML list items, and a bar in percent. A change shown is on the screen when the call
// returns, also when the caller goes on without handling events. It stands over the window it works for (its
// parent's) as it is shown, and widens for a longer title, which it shows whole.
#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void SetTitle(const QString& text);
    QString Title() const { return title_; }
    void ClearLines();
    // One step, as HTML (for example "<li>Načítám tabulky</li>").
    void AddLine(const QString& html);
    QStringList Lines() const { return lines_; }
    void SetProgress(int percent);
    int Progress() const { return progress_; }

    // Changes between BeginUpdate and EndUpdate are drawn once, at EndUpdate.
    void BeginUpdate();
    void EndUpdate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Redraw();
    QLabel* titleLabel_;
    QLabel* linesLabel_;
    QProgressBar* bar_;
    QString title_;
    QStringList lines_;
    int progress_ = 0;
    int updating_ = 0;
};
