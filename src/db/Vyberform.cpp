/*
 * A dialog that lets the user pick one of the open database windows. The caller fills it through
 * AddDatabaseWindows(), runs it, and asks ChosenWindowIndex() for the answer, which is a position
 * in the caller's own window list. List rows and WindowIndexes run in parallel and must grow
 * together. Confirmed, set by the two buttons, decides whether the selected row counts.
 */
#include "db/Vyberform.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Draws a row's text as rich text, so the caller's "<b>Databáze: </b>" comes out bold.
class HtmlItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setHtml(opt.text);
        // The style draws only the background and selection; with the text left in, the raw tags
        // would show beneath the formatted text.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        // The document draws from its own origin, so the painter is moved to the row's corner;
        // restore() undoes this for the next row.
        painter->translate(opt.rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The document does not know about the selection, so its text colour is set here to stay
        // readable on the highlight.
        if (opt.state & QStyle::State_Selected)
            ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        doc.documentLayout()->draw(painter, ctx);
        painter->restore();
    }
    // Measures the same HTML that paint() draws; the default size would be that of the text with
    // its tags.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(index.data().toString());
        return QSize(int(doc.idealWidth()), int(doc.size().height()));
    }
};
} // namespace

TFvyberform::TFvyberform(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fvyberform"));
    setWindowTitle(QStringLiteral("Vyberte databázi"));
    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    // The view does not take ownership of a delegate; LB as parent deletes it.
    LB->setItemDelegate(new HtmlItemDelegate(LB));
    SBsave = new QPushButton(QStringLiteral("Provést"), this);
    SBsave->setObjectName(QStringLiteral("SBsave"));
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LB, 1);
    layout->addLayout(buttons);
    setFixedSize(420, 300);
    connect(SBsave, &QPushButton::clicked, this, &TFvyberform::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &TFvyberform::SBstornoClick);
    FormCreate();
}

TFvyberform::~TFvyberform() {
    FormDestroy();
}

void TFvyberform::FormCreate() {
    ApplyFormIcons(this);
    WindowIndexes.clear();
}

void TFvyberform::FormDestroy() {
    WindowIndexes.clear();
}

void TFvyberform::SBsaveClick() {
    // A current row need not be selected, so both are tested. On refusal the dialog stays open.
    if (LB->currentRow() < 0 || !LB->currentItem() || !LB->currentItem()->isSelected()) {
        Ui::Message(this, QStringLiteral("Musíte vybrat databázi ze seznamu"), QStringLiteral("Upozornění"),
                    Ui::Icon::Critical);
        return;
    }
    Confirmed = true;
    accept();
}

void TFvyberform::SBstornoClick() {
    Confirmed = false;
    reject();
}

void TFvyberform::AddDatabaseWindows(const QList<QWidget*>& mdiChildren, const QWidget* exclude) {
    for (int i = 0; i < mdiChildren.size(); ++i) {
        QWidget* child = mdiChildren.at(i);
        if (!child || child == exclude || child->property("Tag").toInt() != 100) continue;
        // The caption is a path or a server name: escaped, so that "<" or "&" in it shows as typed.
        LB->addItem(QStringLiteral("<b>Databáze: </b>") + child->windowTitle().toHtmlEscaped());
        // Stores the position in mdiChildren, not the row. If children 0 and 3 qualify, the rows 0
        // and 1 hold "0" and "3", and choosing row 1 yields 3.
        WindowIndexes << QString::number(i);
    }
}

int TFvyberform::ChosenWindowIndex() const {
    // -1 means no choice: the dialog was not confirmed, or no listed row is current.
    if (!Confirmed) return -1;
    const int row = LB->currentRow();
    if (row < 0 || row >= WindowIndexes.size()) return -1;
    bool ok = false;
    const int index = WindowIndexes.at(row).toInt(&ok);
    return ok ? index : 0;
}
