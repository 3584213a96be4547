#pragma once
// A row of controls that wraps onto further rows where its width does not hold them all, as a line of text
// does: a window made narrow shows every button whole, one below another, instead of squeezing their
// captions. Each control keeps the width it asks for; a control wider than the row stands alone on its row.
#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect, row by row, when place is set; returns the height they take.
    int Arrange(const QRect& rect, bool place) const;
    int Gap() const;

    QList<QLayoutItem*> items_;
};
