/*
 * Builds a two-column tree of settings with captions on the left and a live editor widget on the
 * right. AddGroup chooses where the following AddItem calls put their rows; AddRow creates the
 * editor for a row's kind and records it under the row's name in items_ and order_. Value and
 * SetValue find the record by that name and rely on its kind to cast the editor back. Edits by the
 * user and calls of SetValue are both reported through AfterEdit with the name. The caption column
 * is refitted whenever the tree is shown or resized.
 */
#include "platform/ui/Inspector.h"

#include "platform/ui/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <climits>

TInspector::TInspector(const QString& name, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(name);
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIndentation(14);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 260);
}

void TInspector::AddGroup(const QString& caption, int level) {
    // Any level above 0 goes directly under the latest level 0 group, so groups nest one deep:
    // levels 0, 1, 2 give one parent with two sibling groups.
    auto* row = (level > 0 && topGroup_) ? new QTreeWidgetItem(topGroup_) : new QTreeWidgetItem(this);
    row->setText(0, caption);
    row->setFirstColumnSpanned(true);
    QFont f = font();
    f.setBold(true);
    row->setFont(0, f);
    row->setFlags(Qt::ItemIsEnabled); // read only, not selectable
    row->setExpanded(true);
    // Only level 0 moves topGroup_, which keeps later subgroups beside each other. group_ follows
    // every call, so items land in the group added last.
    if (level == 0) topGroup_ = row;
    group_ = row;
}

void TInspector::AddItem(const QString& name, Kind kind, const QString& caption, const QString& extra,
                         const QStringList& buttons) {
    AddRow(group_, name, kind, caption, extra, buttons);
}

void TInspector::AddChildItem(const QString& parentName, const QString& name, Kind kind,
                              const QString& caption, const QString& extra, const QStringList& buttons) {
    // An unknown parent name yields a default record; if that has no row, the child goes into the
    // current group instead.
    QTreeWidgetItem* parent = items_.value(parentName).row;
    AddRow(parent ? parent : group_, name, kind, caption, extra, buttons);
    if (parent) parent->setExpanded(true);
}

QTreeWidgetItem* TInspector::AddRow(QTreeWidgetItem* parent, const QString& name, Kind kind,
                                    const QString& caption, const QString& extra,
                                    const QStringList& buttons) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    row->setText(0, caption);
    Item item;
    item.kind = kind;
    item.row = row;
    QWidget* editor = nullptr;
    // The name is captured by value because the connection outlives this call. The lambda takes no
    // arguments, which lets it serve signals of different signatures.
    auto changed = [this, name] { emit AfterEdit(name); };
    switch (kind) {
    case Kind::Check: {
        auto* c = new QCheckBox;
        connect(c, &QCheckBox::toggled, this, changed);
        editor = c;
        break;
    }
    case Kind::Radio: {
        auto* r = new QRadioButton;
        // For radios, extra is the key of the exclusive group: rows with the same key release each
        // other wherever they stand in the tree. The reference stores a new group back into the
        // map. Choosing another radio toggles two buttons, so AfterEdit comes once for each name.
        QButtonGroup*& g = radioGroups_[extra];
        if (!g) g = new QButtonGroup(this);
        g->addButton(r);
        connect(r, &QRadioButton::toggled, this, changed);
        editor = r;
        break;
    }
    case Kind::Spin: {
        auto* s = new QSpinBox;
        // A spin box starts with the range 0 to 99 and clamps values outside it, so the range is
        // opened fully. Here extra is a unit shown after the number and is not part of value().
        s->setRange(INT_MIN, INT_MAX);
        s->setSingleStep(1);
        if (!extra.isEmpty()) s->setSuffix(QLatin1Char(' ') + extra);
        connect(s, &QSpinBox::valueChanged, this, changed);
        editor = s;
        break;
    }
    case Kind::Decimal: {
        auto* s = new QDoubleSpinBox;
        // Widened from the default 0 to 99.99. Values are rounded to the two decimals, so 1.239
        // becomes 1.24.
        s->setRange(-1e9, 1e9);
        s->setDecimals(2);
        connect(s, &QDoubleSpinBox::valueChanged, this, changed);
        editor = s;
        break;
    }
    case Kind::Text:
    case Kind::Password: {
        auto* e = new QLineEdit;
        if (kind == Kind::Password) e->setEchoMode(QLineEdit::Password);
        connect(e, &QLineEdit::textChanged, this, changed);
        editor = e;
        break;
    }
    case Kind::Combo:
    case Kind::ListCombo:
    case Kind::IndexCombo: {
        auto* c = new QComboBox;
        c->setEditable(kind != Kind::ListCombo);
        // Without NoInsert, pressing Enter in an editable box would add the typed text to its
        // lines.
        c->setInsertPolicy(QComboBox::NoInsert);
        // Each kind reports on what Value returns for it: the text for Combo, the index for the
        // other two.
        if (kind == Kind::Combo)
            connect(c, &QComboBox::currentTextChanged, this, changed);
        else
            connect(c, &QComboBox::currentIndexChanged, this, changed);
        editor = c;
        break;
    }
    case Kind::FontName: {
        auto* c = new QFontComboBox;
        c->setEditable(true);
        connect(c, &QComboBox::currentTextChanged, this, changed);
        editor = c;
        break;
    }
    case Kind::Folder: {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* e = new QLineEdit;
        e->setObjectName(name);
        auto* pick = new QToolButton;
        pick->setText(QStringLiteral("..."));
        layout->addWidget(e, 1);
        layout->addWidget(pick);
        connect(e, &QLineEdit::textChanged, this, changed);
        connect(pick, &QToolButton::clicked, this, [this, e, caption] {
            const QString folder = Ui::ChooseFolder(this, caption, e->text());
            if (!folder.isEmpty()) e->setText(folder);
        });
        // The recorded editor is the line edit and not the box that fills the cell, because Value
        // and SetValue cast it to QLineEdit. That is why this case registers its row itself and
        // returns before the common ending.
        item.editor = e;
        setItemWidget(row, 1, box);
        items_.insert(name, item);
        order_.append(name);
        return row;
    }
    case Kind::Buttons:
    case Kind::Toggles: {
        auto* box = new QWidget;
        box->setObjectName(name);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        for (int i = 0; i < buttons.size(); ++i) {
            auto* b = new QToolButton;
            b->setObjectName(name + QString::number(i));
            b->setText(buttons[i]);
            b->setCheckable(true);
            b->setAutoRaise(false);
            layout->addWidget(b);
            item.buttons.append(b);
            // One pressed at a time: pressing one releases the others; pressing the pressed one releases it.
            connect(b, &QToolButton::clicked, this, [this, name, b, kind] {
                // Toggles skip this and stay independent. The buttons are looked up at click time,
                // since the record is stored only after this loop. The signal is clicked, not
                // toggled, so releasing the others from code does not emit AfterEdit for each of
                // them.
                if (kind == Kind::Buttons && b->isChecked())
                    for (QAbstractButton* other : items_.value(name).buttons)
                        if (other != b) other->setChecked(false);
                emit AfterEdit(name);
            });
        }
        layout->addStretch(1);
        editor = box;
        break;
    }
    }
    if (kind != Kind::Buttons && kind != Kind::Toggles) editor->setObjectName(name);
    item.editor = editor;
    setItemWidget(row, 1, editor);
    items_.insert(name, item);
    order_.append(name);
    return row;
}

// The result is a bool, int, double or string depending on the kind, and an invalid QVariant for
// an unknown name. The casts are unchecked, so a new kind has to be handled alike in AddRow, here
// and in SetValue.
QVariant TInspector::Value(const QString& name) const {
    const Item item = items_.value(name);
    if (!item.editor) return QVariant();
    switch (item.kind) {
    case Kind::Check:
    case Kind::Radio:
        return static_cast<QAbstractButton*>(item.editor)->isChecked();
    case Kind::Spin:
        return static_cast<QSpinBox*>(item.editor)->value();
    case Kind::Decimal:
        return static_cast<QDoubleSpinBox*>(item.editor)->value();
    case Kind::Text:
    case Kind::Password:
    case Kind::Folder:
        return static_cast<QLineEdit*>(item.editor)->text();
    case Kind::Combo:
    case Kind::FontName:
        return static_cast<QComboBox*>(item.editor)->currentText();
    case Kind::ListCombo:
    case Kind::IndexCombo:
        return static_cast<QComboBox*>(item.editor)->currentIndex();
    case Kind::Buttons:
        for (int i = 0; i < item.buttons.size(); ++i)
            if (item.buttons[i]->isChecked()) return i;
        return -1;
    case Kind::Toggles: {
        int bits = 0;
        for (int i = 0; i < item.buttons.size(); ++i)
            if (item.buttons[i]->isChecked()) bits |= 1 << i;
        return bits;
    }
    }
    return QVariant();
}

// AfterEdit is emitted at the end even when the value was already set. An editor whose content
// does change also reports through its own signal, so a handler can run more than once per call.
void TInspector::SetValue(const QString& name, const QVariant& value) {
    const Item item = items_.value(name);
    if (!item.editor) return;
    switch (item.kind) {
    case Kind::Check:
    case Kind::Radio: {
        auto* b = static_cast<QAbstractButton*>(item.editor);
        if (item.kind == Kind::Radio && !value.toBool() && b->group()) {
            // An exclusive group never lets its last ticked button go; untick through a pause in exclusivity.
            b->group()->setExclusive(false);
            b->setChecked(false);
            b->group()->setExclusive(true);
        } else
            b->setChecked(value.toBool());
        break;
    }
    case Kind::Spin:
        static_cast<QSpinBox*>(item.editor)->setValue(value.toInt());
        break;
    case Kind::Decimal:
        static_cast<QDoubleSpinBox*>(item.editor)->setValue(value.toDouble());
        break;
    case Kind::Text:
    case Kind::Password:
    case Kind::Folder:
        static_cast<QLineEdit*>(item.editor)->setText(value.toString());
        break;
    case Kind::Combo:
    case Kind::FontName:
        static_cast<QComboBox*>(item.editor)->setCurrentText(value.toString());
        break;
    case Kind::ListCombo:
    case Kind::IndexCombo: {
        auto* c = static_cast<QComboBox*>(item.editor);
        const int index = value.toInt();
        // An index outside the lines clears the choice, so the lines have to be filled before the
        // value is set.
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
        break;
    }
    case Kind::Buttons:
        for (int i = 0; i < item.buttons.size(); ++i)
            item.buttons[i]->setChecked(i == value.toInt());
        break;
    case Kind::Toggles:
        for (int i = 0; i < item.buttons.size(); ++i)
            item.buttons[i]->setChecked(value.toInt() & (1 << i));
        break;
    }
    emit AfterEdit(name);
}

void TInspector::SetLines(const QString& name, const QStringList& lines) {
    const Item item = items_.value(name);
    auto* c = qobject_cast<QComboBox*>(item.editor);
    if (!c) return;
    const QString text = c->currentText();
    // Clearing and refilling would otherwise report passing states through AfterEdit. Combo gets
    // its text back, even if the new lines lack it; the others end with no choice, since an old
    // index could now mean another line.
    c->blockSignals(true);
    c->clear();
    c->addItems(lines);
    if (item.kind == Kind::Combo)
        c->setCurrentText(text);
    else
        c->setCurrentIndex(-1);
    c->blockSignals(false);
}

QStringList TInspector::Lines(const QString& name) const {
    QStringList out;
    if (auto* c = qobject_cast<QComboBox*>(items_.value(name).editor))
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    return out;
}

namespace {
// What an editor beside a caption keeps at least.
constexpr int EditorRoom = 100;
} // namespace

QSize TInspector::minimumSizeHint() const {
    const QSize base = QTreeWidget::minimumSizeHint();
    const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    // The width leaves room for the widest caption, a 12 pixel margin, the smallest editor, the
    // frame and a scroll bar, so FitCaptions need not cut captions at this size.
    return QSize(qMax(base.width(), sizeHintForColumn(0) + 12 + EditorRoom + frame), base.height());
}

void TInspector::FitCaptions() {
    const int wanted = sizeHintForColumn(0) + 12;
    // Captions get their full width only while the editors keep EditorRoom. With 350 wanted and a
    // viewport of 400 the column becomes 300; with a viewport of 180 it stops at 120 and the
    // editors give way.
    setColumnWidth(0, qMin(wanted, qMax(120, viewport()->width() - EditorRoom)));
}

void TInspector::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    FitCaptions();
}

void TInspector::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    FitCaptions();
}

void TInspector::SelectFirstEditable() {
    // Group rows are not in order_, so the search passes over them and takes the first row, in
    // order of adding, that is not itself hidden.
    for (const QString& name : order_) {
        const Item item = items_.value(name);
        if (item.row && !item.row->isHidden()) {
            setCurrentItem(item.row, 1);
            return;
        }
    }
}
