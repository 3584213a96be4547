#pragma once
// The web window: a child tab of the main window holding a web browser, used for the online service's home
// page. The browser is created when the first page is asked for. Its placement is kept in size.ini under
// [Fweb], like every form's.
#include <QUrl>
#include <QWidget>

class QVBoxLayout;

class TFweb : public QWidget {
    Q_OBJECT
public:
    explicit TFweb(QWidget* parent = nullptr);
    ~TFweb() override;
    void Navigate(const QString& address);
    QUrl Address() const { return address_; }
    QWidget* WB1 = nullptr;

private:
    QVBoxLayout* layout_;
    QUrl address_;
};
