/*
 * Compares the pixel width of each shown column with what its caption and first values need in the
 * header's and the grid's own fonts. Margins come from the style, so the result follows the style
 * in use.
 */
#include "support/GridCheck.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace GridCheck {

QStringList CutTexts(const QTableView& grid, int rows) {
    QStringList cut;
    const QAbstractItemModel* model = grid.model();
    if (!model) return cut;
    const QHeaderView* header = grid.horizontalHeader();
    const QStyle* style = header->style();
    const int headerMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Once the header shows an indicator its room is added to every caption, whichever column is
    // sorted.
    const int indicator = header->isSortIndicatorShown()
                              ? style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                                    style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header)
                              : 0;
    // Qt's item views pad text by this margin plus one pixel on both sides: a margin of 2 gives 6.
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const QFontMetrics headerFont(header->font());
    const QFontMetrics cellFont(grid.font());
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const int width = header->sectionSize(c);
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        if (width < headerFont.horizontalAdvance(caption) + headerMargins + indicator) cut << caption;
        for (int r = 0; r < std::min(rows, model->rowCount()); ++r) {
            const QString value = model->index(r, c).data().toString();
            if (width < cellFont.horizontalAdvance(value) + cellMargins)
                cut << caption + QStringLiteral(": ") + value;
        }
    }
    // A value cut in several rows is listed once.
    cut.removeDuplicates();
    return cut;
}

} // namespace GridCheck
