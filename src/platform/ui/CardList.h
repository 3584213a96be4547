#pragma once
// A list shown as cards: every row of a loaded list is a card 300 pixels wide, in columns 320 pixels wide,
// headed by one field and listing labelled fields (or a picture) below it. It shows the rows of the model it
// is bound to, follows that list's current row and shows nothing while it is unbound.
#include <QImage>
#include <QListView>
#include <QString>
#include <functional>
#include <vector>

class DataSetModel;

class CardList : public QListView {
    Q_OBJECT
public:
    static constexpr int CardWidth = 300;
    static constexpr int ColumnWidth = 320;

    struct Item {
        QString label;
        QString field;
        bool hidden = false;
        int pictureHeight = 0; // > 0: the field is a picture of this height
    };

    explicit CardList(QWidget* parent = nullptr);

    void SetTemplate(const QString& captionField, std::vector<Item> items, int labelWidth);
    const QString& CaptionField() const { return captionField_; }
    const std::vector<Item>& Items() const { return items_; }
    int LabelWidth() const { return labelWidth_; }
    int CardHeight() const;

    // Binds the cards to a list's model, or detaches them (null).
    void SetDataSource(DataSetModel* model);
    DataSetModel* DataSource() const { return source_; }

    // The picture of a row for a picture item, scaled to fit the size.
    std::function<QImage(int row, const QSize& size)> PictureForRow;

private:
    void Relayout();
    QString captionField_;
    std::vector<Item> items_;
    int labelWidth_ = 75;
    DataSetModel* source_ = nullptr;
};
