#pragma once
// The mini film detail: a read-only summary of the current film of the database window's film list.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFdb;

class TFminid : public QDialog {
    Q_OBJECT
public:
    TFminid(QWidget* parent, TFdb& db);

    TFdb& DbWindow;
    QString OnlineId; // the film's kvl_id, empty until shown

    QLabel* Ibooklet = nullptr;
    QLabel* Lnazev = nullptr;
    QLabel* Loriginal_nazev = nullptr;
    QLabel* Lrezie = nullptr;
    QLabel* Ldelka = nullptr;
    QLabel* Lrok = nullptr;
    QLabel* Lzanr = nullptr;
    QLabel* Lzvuky = nullptr;
    QLabel* Ltitulky = nullptr;
    std::array<QLabel*, 8> FI{}; // FI1 .. FI8
    QPlainTextEdit* REinfo = nullptr;
    QLabel* Lkkvl = nullptr;
    QLabel* Lkvl = nullptr;
    QPushButton* SBok = nullptr;

    // Reads the current film of the window's list into the controls.
    void FormShow();
    void SBokClick();
    void LkkvlClick();
    void LkvlClick();

protected:
    void showEvent(QShowEvent* event) override;
};
