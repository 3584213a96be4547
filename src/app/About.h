#pragma once
// "O programu": product name and version, the maker's notice and logo, the support address, the web site and
// a scrolling thank-you text.
#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;
class QTextBrowser;
class QTimer;

// A label that reports clicks (the addresses of the box open on a click).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFabout : public QDialog {
    Q_OBJECT
public:
    explicit TFabout(QWidget* parent = nullptr);

    QFrame* AdvPanel1 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* STapp = nullptr;
    QLabel* STver = nullptr;
    TClickLabel* Label1 = nullptr;
    QLabel* Ilogo = nullptr;
    QLabel* Label4 = nullptr;
    TClickLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TClickLabel* Label5 = nullptr;
    QTextBrowser* HTMLCredit1 = nullptr;
    QPushButton* SBok = nullptr;

    void FormCreate();
    void FormShow();
    void Label1Click();
    void Label2Click();
    void Label5Click();
    void SBokClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScrollCredits();
    QTimer* creditTimer_ = nullptr;
};
