#pragma once
// "Nastavení odkazů": the eight favourite links, each an address and a caption. Saving stores the sixteen
// texts into the settings in memory as typed; they reach app.ini with the next save of all settings.
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QAction;
struct TFavouriteLink;

class TFnastavodkazy : public QDialog {
    Q_OBJECT
public:
    // links: the settings' eight links, which the dialog shows and saves into (none when null).
    TFnastavodkazy(QWidget* parent, std::array<TFavouriteLink, 8>* links);

    std::array<QLineEdit*, 8> E{};  // E1 .. E8: addresses
    std::array<QLineEdit*, 8> EP{}; // EP1 .. EP8: captions
    QPushButton* SBuloz;
    QPushButton* SBstorno;
    bool Saved = false;

    void FormCreate();
    void FormShow();
    void SBulozClick();
    void SBstornoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<TFavouriteLink, 8>* links_;
};

namespace FavouriteLinks {
// The menu caption of a link: its caption, or its address when the caption is empty.
QString MenuCaption(const TFavouriteLink& link);
// Sets the captions of the eight link items (http1 .. http8) from the links.
void UpdateMenu(const QList<QAction*>& items, const std::array<TFavouriteLink, 8>& links);
// Opens a link in the desktop's own program for it: a web or mail address ("www." counts as a web address),
// or an existing file or folder given as a path or a file: address. A program is never run; anything that
// cannot be opened is refused with a message. An empty address does nothing.
bool Open(QWidget* parent, const QString& url);
} // namespace FavouriteLinks
