#pragma once
// A property grid: group rows with a caption and, below them, items of a few kinds, each a caption and an
// editor. Every editor carries the item's name as its object name, so an item is found with findChild.
// Values go in and out as QVariant by item name (see Kind for the type of each).
#include <QHash>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

class QButtonGroup;

class TInspector : public QTreeWidget {
    Q_OBJECT
public:
    enum class Kind {
        Check,      // bool
        Radio,      // bool; the radio items of one group exclude each other
        Spin,       // int
        Decimal,    // double
        Text,       // QString
        Password,   // QString, shown as "*"
        Combo,      // QString: an editable line with a drop-down of lines
        ListCombo,  // int: index of the shown line, -1 for none (the lines only)
        IndexCombo, // int: index of the shown line; editable, but a typed text does not move the index
        Folder,     // QString, with a folder picker
        FontName,   // QString
        Buttons,    // int: index of the pressed button, -1 when none (one at a time)
        Toggles,    // int: bit i set when button i is pressed (each on its own)
    };

    explicit TInspector(const QString& name, QWidget* parent = nullptr);

    // A group row; items added afterwards belong to it. A sub-group (level 1) sits inside the last group.
    void AddGroup(const QString& caption, int level = 0);
    // An item of the current group. For Radio, extra names the radio group; for Spin and Decimal it is the
    // suffix; for Combo, ListCombo and IndexCombo it holds no meaning (use SetLines). For Buttons and
    // Toggles, buttons gives the buttons' captions.
    void AddItem(const QString& name, Kind kind, const QString& caption, const QString& extra = QString(),
                 const QStringList& buttons = QStringList());
    // An item shown below another (indented under it).
    void AddChildItem(const QString& parentName, const QString& name, Kind kind, const QString& caption,
                      const QString& extra = QString(), const QStringList& buttons = QStringList());

    bool HasItem(const QString& name) const { return items_.contains(name); }
    Kind KindOf(const QString& name) const { return items_.value(name).kind; }
    QStringList ItemNames() const { return order_; }
    QVariant Value(const QString& name) const;
    void SetValue(const QString& name, const QVariant& value);
    void SetLines(const QString& name, const QStringList& lines);
    QStringList Lines(const QString& name) const;
    QWidget* Editor(const QString& name) const { return items_.value(name).editor; }

    // Selects the first item that can be edited (not a group row).
    void SelectFirstEditable();

    // Room for the widest caption and an editor beside it.
    QSize minimumSizeHint() const override;

protected:
    // The captions get the room they need, the editors the rest.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

signals:
    // An item's value was changed by the user or by SetValue.
    void AfterEdit(const QString& name);

private:
    struct Item {
        Kind kind = Kind::Text;
        QTreeWidgetItem* row = nullptr;
        QWidget* editor = nullptr;
        QList<class QAbstractButton*> buttons;
    };
    QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, const QString& name, Kind kind, const QString& caption,
                            const QString& extra, const QStringList& buttons);
    void FitCaptions();
    QTreeWidgetItem* group_ = nullptr;
    QTreeWidgetItem* topGroup_ = nullptr;
    QHash<QString, Item> items_;
    QStringList order_;
    QHash<QString, QButtonGroup*> radioGroups_;
};
