#pragma once
// "Nastavení programu": most settings of the program on six pages. It works with the database window that
// was active when it was created: the default-value lists come from that window's code lists, and saving
// re-applies the look to it. Settings change only when the user saves; saving also writes app.ini.
#include "app/NastaveniForm.h"

#include <QColor>
#include <QDialog>
#include <QPushButton>

class QCheckBox;
class QComboBox;
class QMenu;
class QAction;
class QTabWidget;
class QTableWidget;
class TFdb;
class TInspector;
class TMyAppConfig;

// A colour selector: a button that shows its colour and lets the user choose another.
class TColourSelector : public QPushButton {
    Q_OBJECT
public:
    TColourSelector(const QString& name, const QString& caption, QWidget* parent = nullptr);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

private:
    void Choose();
    QColor color_;
};

class TFnastaveni : public QDialog {
    Q_OBJECT
public:
    // config: the settings (the main window's when null); database: the window it works with (the main
    // window's active database window when null).
    explicit TFnastaveni(QWidget* parent = nullptr, TMyAppConfig* config = nullptr, TFdb* database = nullptr);

    TFdb* Database = nullptr;

    QTabWidget* PC;
    QWidget *TSobecne, *TSvzhled, *TSdatabaze, *TSprehled, *TSpripojeni, *TStvspion;
    QTabWidget *AdvOfficePager1, *AdvOfficePager2, *PCproxy;
    QWidget *TSproxy, *TSftp, *TSsmtp, *TSkvl;
    TInspector *NI, *NIvzhled, *NIfilm, *NImedium, *NIkolekce, *NIzakaznik, *NIprehled, *NIpripojeni, *NIftp,
        *NIsmtp, *NIkvl, *NItvspion;
    QTableWidget* NG;
    QComboBox *CBpbfilm, *CBpbmedium, *CBpbkolekce, *CBpbzakaznik;
    QPushButton *SBfkop, *SBmkop, *SBkkop, *SBkzak;
    QPushButton* SBuloz;
    QPushButton* SBstorno;
    QMenu* PMhlavni;
    QAction* F21;

    // The items' values as a form, and back.
    TNastaveniForm ReadForm() const;
    void WriteForm(const TNastaveniForm& form);

    void FormCreate();
    // Shows the page of the account on KVL (the service's commands lead here when it is missing).
    void ShowAccountPage();
    void FormShow();
    void SBulozClick();
    void F21Click();
    void SBstornoClick();
    void PCChange();
    void SBfkopClick();
    void SBmkopClick();
    void SBkkopClick();
    void SBkzakClick();
    void NIprehledAfterEdit();
    void FillComboFromQuery(ListSql::CodeList list, const QString& item);
    void UpdatePreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPages();
    QWidget* ListColourPage(QChar letter);
    void Copy(QChar from, QComboBox* combo);
    QList<TInspector*> Inspectors() const;
    TMyAppConfig* config_;
    TNastaveniForm loaded_;
    bool shown_ = false;
};
