#pragma once
// "Seznam připomenutí": every TV reminder the user set on the online service, with a link to the
// programme's page where the service gives one.
#include <QDialog>

class QPushButton;
class QTableWidget;
class ProgressWindow;
class TMyAppConfig;

class TFprogram : public QDialog {
    Q_OBJECT
public:
    TFprogram(QWidget* parent, const TMyAppConfig& config);

    enum Column { ColStanice, ColDatum, ColCas, ColZa, ColHtml };

    QTableWidget* NG;
    QPushButton* SBstorno;
    ProgressWindow* PB;

    // Loads the list from the service (akce 20).
    void FormShow();
    // Loads the rows of a reminder answer; false with the message shown when the answer holds no list.
    bool LoadAnswer(const QString& answer);
    void AddReminderRow(const QString& station, const QString& minutes, const QString& url,
                        const QString& programme, const QString& time, const QString& date);
    // A click in the programme column opens its link.
    void NGCellClick(int column, int row);
    void SBstornoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TMyAppConfig& config;
    bool shown_ = false;
};
