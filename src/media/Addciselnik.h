#pragma once
// "Přidej/Edituj": the editor of one simple code list (genres, types, formats ...). The list shows the
// table's rows; a panel slides open above it to add or edit a row. Every save, delete, renumbering and move
// is written at once, and Changed tells the opener to reload its lists.
#include "media/CodeListEditorBase.h"

#include <QColor>
#include <QStyledItemDelegate>

class QCheckBox;
class QToolButton;

// Draws the colour text of a list column as a small framed swatch.
class ColourSwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The swatch of a cell: 8 px from the left edge, 18 px wide, 2 px off the top and the bottom.
    static QRect SwatchRect(const QRect& cell);
};

class TFaddciselnik : public CodeListEditorBase {
    Q_OBJECT
public:
    TFaddciselnik(QWidget* parent, Connection& conn, const QString& tableName, bool showAbbreviation,
                  bool showColour);

    const bool ShowAbbreviation;
    const bool ShowColour;

    QLineEdit* Evlastni = nullptr;
    QLineEdit* Ezkratka = nullptr;
    QCheckBox* CBzobrazit = nullptr;
    QToolButton* SBbarva = nullptr; // the colour swatch; a click chooses the colour

    // The grid columns, in their order.
    enum Column { ColBarva, ColNazev, ColVlastni, ColZkratka, ColZobrazit, ColPozice };

    QColor SwatchColour() const { return swatch_; }
    void SetSwatchColour(const QColor& colour);
    void SBbarvaClick();

    // channel = a * weight + b * (1 - weight), truncated.
    static QColor BlendColour(const QColor& a, const QColor& b, double weight);

protected:
    void PrepareNew() override;
    void LoadCurrent() override;
    bool SaveFields(const QString& id, QString* newId, QString* error) override;

private:
    QColor swatch_ = Qt::red; // a new row takes the swatch's colour: red until one is loaded or chosen
};
