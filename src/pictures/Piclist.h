#pragma once
// "Výběr obalů": the covers of related owners as thumbnails in one row; the user picks some and confirms.
// The caller fills it with AddPicture, runs it modally and reads Accepted and SelectedTags().
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TFpiclist : public QDialog {
    Q_OBJECT
public:
    explicit TFpiclist(QWidget* parent);

    QListWidget* PL = nullptr;
    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;
    bool Accepted = false;

    // One thumbnail: the caption (the owner's name), the picture file and the tag (the source row's id).
    void AddPicture(const QString& caption, const QString& fileName, const QString& tag);
    int Count() const;
    // The tags of the selected thumbnails, in list order.
    QStringList SelectedTags() const;

    void SBsaveClick();
    void SBstornoClick();
};
