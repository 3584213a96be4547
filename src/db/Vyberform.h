#pragma once
// The database picker: the user chooses one of the open database windows. The caller fills LB (HTML rows)
// and WindowIndexes (the MDI index of each row's window, as text), shows it only when it has rows, and
// reads the chosen window after a confirmed close.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TFvyberform : public QDialog {
    Q_OBJECT
public:
    explicit TFvyberform(QWidget* parent = nullptr);
    ~TFvyberform() override;

    QListWidget* LB = nullptr; // rows are simple HTML ("<b>Databáze: </b>" + caption)
    QStringList WindowIndexes; // per row of LB, the MDI index of its window as a decimal text
    bool Confirmed = false;
    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;

    void FormCreate();
    void FormDestroy();
    void SBsaveClick();
    void SBstornoClick();

    // Adds a row for every database window (Tag 100) among the children, in their order, except `exclude`.
    void AddDatabaseWindows(const QList<QWidget*>& mdiChildren, const QWidget* exclude = nullptr);
    // After a confirmed close: the MDI index stored beside the chosen row (0 when it is no number); -1 when
    // not confirmed.
    int ChosenWindowIndex() const;
};
