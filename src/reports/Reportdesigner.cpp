/*
 * Edits a report template held as an XML tree in Doc and shows it as a canvas, an element tree and
 * a property form. An edit runs through Change, which lets a callback alter Doc, pushes the
 * serialized document before and after as one undo step, and calls Rebuild to draw everything
 * anew. Nodes are found by their Name attribute, so canvas items, tree items and selected_ hold
 * names, which stay usable when undo replaces the whole tree. Select sets the current name and
 * refreshes the form and the field list, while a drag on the canvas comes back through
 * ObjectDragged.
 */
#include "reports/Reportdesigner.h"

#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportTemplate.h"
#include "settings/Appconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using ReportModel::UnitsPerMm;

namespace {

// Feeds both IsBand and the toolbar's choice of band, so an element added here can at once be
// inserted by AddBand and drawn by Rebuild.
const QStringList kBands{
    QStringLiteral("TfrxReportTitle"), QStringLiteral("TfrxPageHeader"),    QStringLiteral("TfrxHeader"),
    QStringLiteral("TfrxGroupHeader"), QStringLiteral("TfrxMasterData"),    QStringLiteral("TfrxGroupFooter"),
    QStringLiteral("TfrxFooter"),      QStringLiteral("TfrxReportSummary"), QStringLiteral("TfrxPageFooter")};
// The elements that can be edited as objects; anything else inside a band is drawn hatched in red
// and refused by IsReadOnly. AddObject cuts the first four and the last four characters off these
// names, so a new entry needs the same Tfrx...View shape.
const QStringList kObjects{QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxSysMemoView"),
                           QStringLiteral("TfrxPictureView"), QStringLiteral("TfrxLineView"),
                           QStringLiteral("TfrxShapeView")};

// A number of the template for the property fields, which hold whole numbers of their own too: one that is
// no finite number reads as the fallback, and any other stays within what an int holds.
double Num(const XmlNode& n, const char* name, double fallback = 0) {
    bool ok = false;
    const double d = n.Attr(QLatin1String(name)).toDouble(&ok);
    return ok && std::isfinite(d) ? std::clamp(d, -1e9, 1e9) : fallback;
}

QString Number(double d) {
    return QString::number(d, 'g', 10);
}

// One step of the undo stack: the document before and after a change.
class DocumentChange : public QUndoCommand {
public:
    // Both snapshots are whole serialized documents, so a step does not depend on node pointers,
    // which a later SetDocument may invalidate. The designer is referred to, not owned.
    DocumentChange(TFReportDesigner* d, QByteArray before, QByteArray after, const QString& text)
        : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { d_->SetDocument(before_); }
    void redo() override {
        if (first_)
            first_ = false; // the change is already made when the step is pushed
        else
            d_->SetDocument(after_);
    }

private:
    TFReportDesigner* d_;
    QByteArray before_, after_;
    bool first_ = true;
};

// An object on the canvas: the mouse moves it when it is not read-only.
class ObjectItem : public QGraphicsRectItem {
public:
    // The rectangle is in scene coordinates while the item's own position starts at (0, 0), so
    // after a drag pos() is the distance moved and not the place on the page.
    ObjectItem(TFReportDesigner* d, const QString& name, const QRectF& r, bool movable)
        : QGraphicsRectItem(r), d_(d), name_(name) {
        // Read-only items are selectable too: the base class ignores a press on an item that is
        // neither selectable nor movable, and an ignored press brings no release event, so a click
        // could not select it.
        setFlag(ItemIsSelectable, true);
        setFlag(ItemIsMovable, movable);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        start_ = pos();
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsRectItem::mouseReleaseEvent(e);
        // One scene unit is one template unit, so the difference goes to MoveObject unchanged:
        // from (0, 0) to (12, -3) adds 12 to Left and -3 to Top. No difference means a plain
        // click. The drag call ends in Rebuild, which clears the scene and deletes this item, so
        // no member may be used after it.
        const QPointF delta = pos() - start_;
        if (!delta.isNull())
            d_->ObjectDragged(name_, delta);
        else
            d_->Select(name_);
    }

private:
    TFReportDesigner* d_;
    QString name_;
    QPointF start_;
};

} // namespace

bool ReportDesigner::IsBand(const QString& element) {
    return kBands.contains(element);
}
bool ReportDesigner::IsObject(const QString& element) {
    return kObjects.contains(element);
}

TFReportDesigner::TFReportDesigner(QWidget* parent, TFdb& db, TMyAppConfig& config,
                                   const ReportVariableSet& vars)
    : QDialog(parent), DbWindow(db), config_(config), vars_(vars) {
    setObjectName(QStringLiteral("FReportDesigner"));
    setWindowTitle(QStringLiteral("Návrhář tiskových sestav"));
    ScreenFit::Resize(this, QSize(1200, 800));
    ScreenFit::Keep(this);
    Undo = new QUndoStack(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ATBnavrhar"));
    layout->addWidget(bar);
    auto* bands = new QComboBox(this);
    bands->setObjectName(QStringLiteral("CBpas"));
    bands->addItems(kBands);
    bar->addWidget(bands);
    bar->addAction(QStringLiteral("Přidat pás"), this, [this, bands] { AddBand(bands->currentText()); });
    // Finds the band for a new object: the selected band itself, or the parent of a selected
    // object. With nothing selected the loop keeps overwriting the name, so the last band of the
    // page is taken. On a page without bands nothing is added.
    auto addObject = [this](const char* element) {
        QString band = selected_;
        if (XmlNode* n = Doc.FindByName(band); n && !ReportDesigner::IsBand(n->Name)) {
            XmlNode* parent = Doc.ParentOf(n);
            band = parent ? parent->Attr(QStringLiteral("Name")) : QString();
        }
        if (band.isEmpty() && Page())
            for (const auto& c : Page()->Children)
                if (ReportDesigner::IsBand(c->Name)) band = c->Attr(QStringLiteral("Name"));
        if (!band.isEmpty()) Select(AddObject(QString::fromLatin1(element), band, QRectF(4, 2, 200, 18)));
    };
    bar->addAction(QStringLiteral("Text"), this, [addObject] { addObject("TfrxMemoView"); });
    bar->addAction(QStringLiteral("Obrázek"), this, [addObject] { addObject("TfrxPictureView"); });
    bar->addAction(QStringLiteral("Čára"), this, [addObject] { addObject("TfrxLineView"); });
    bar->addAction(QStringLiteral("Rámeček"), this, [addObject] { addObject("TfrxShapeView"); });
    bar->addAction(QStringLiteral("Smazat"), this, [this] { Remove(selected_); });
    auto* align = new QMenu(QStringLiteral("Zarovnat"), this);
    const std::pair<const char*, Align> aligns[] = {
        {"Vlevo", Align::Left}, {"Na střed", Align::Centre},        {"Vpravo", Align::Right},
        {"Nahoru", Align::Top}, {"Na střed svisle", Align::Middle}, {"Dolů", Align::Bottom}};
    // The initialiser in the capture is needed because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [caption, how] : aligns)
        align->addAction(QString::fromUtf8(caption), this,
                         [this, how = how] { AlignObject(selected_, how); });
    auto* alignButton = new QToolButton(bar);
    alignButton->setText(QStringLiteral("Zarovnat"));
    alignButton->setMenu(align);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(alignButton);
    bar->addSeparator();
    bar->addAction(Undo->createUndoAction(this, QStringLiteral("Zpět")));
    bar->addAction(Undo->createRedoAction(this, QStringLiteral("Znovu")));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Náhled"), this, &TFReportDesigner::Preview);
    bar->addAction(QStringLiteral("Uložit"), this, &TFReportDesigner::Save);
    bar->addAction(QStringLiteral("Uložit jako"), this, [this] {
        // A new template is offered in the report folder, as "Uložit" does.
        const QString path = Ui::SaveFile(this, QStringLiteral("Uložit šablonu"),
                                          FilePath.isEmpty() ? config_.ReportFolder : FilePath,
                                          QStringLiteral("Šablona reportu (*.fr3)"));
        if (!path.isEmpty()) SaveAs(path);
    });

    auto* split = new QSplitter(this);
    layout->addWidget(split, 1);
    TVstrom = new QTreeWidget(split);
    TVstrom->setObjectName(QStringLiteral("TVstrom"));
    TVstrom->setHeaderLabel(QStringLiteral("Šablona"));
    // Items without a stored name, such as the queries and the root, yield an empty string here,
    // so clicking them clears the selection.
    connect(TVstrom, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Select(item->data(0, Qt::UserRole).toString()); });
    Scene = new QGraphicsScene(this);
    Canvas = new QGraphicsView(Scene, split);
    Canvas->setObjectName(QStringLiteral("Canvas"));
    Canvas->setBackgroundBrush(Qt::gray);

    // The properties scroll where the screen is too low for them all.
    auto* sideScroll = new QScrollArea(split);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* side = new QWidget(sideScroll);
    auto* form = new QFormLayout(side);
    EName = new QLineEdit(side);
    EName->setReadOnly(true);
    form->addRow(QStringLiteral("Objekt:"), EName);
    auto spin = [&](const QString& label) {
        auto* s = new QDoubleSpinBox(side);
        s->setRange(-10000, 10000);
        s->setDecimals(2);
        form->addRow(label, s);
        return s;
    };
    ELeft = spin(QStringLiteral("Vlevo:"));
    ETop = spin(QStringLiteral("Nahoře:"));
    EWidth = spin(QStringLiteral("Šířka:"));
    EHeight = spin(QStringLiteral("Výška:"));
    MText = new QPlainTextEdit(side);
    MText->setObjectName(QStringLiteral("MText"));
    form->addRow(QStringLiteral("Text:"), MText);
    EFontSize = new QSpinBox(side);
    EFontSize->setRange(1, 200);
    form->addRow(QStringLiteral("Velikost písma:"), EFontSize);
    CBbold = new QCheckBox(QStringLiteral("Tučně"), side);
    form->addRow(QString(), CBbold);
    CBalign = new QComboBox(side);
    CBalign->setObjectName(QStringLiteral("CBalign"));
    // Shown in words; the template keeps the engine's value.
    for (auto [caption, value] : {std::pair{"Vlevo", "haLeft"},
                                  {"Na střed", "haCenter"},
                                  {"Vpravo", "haRight"},
                                  {"Do bloku", "haBlock"}})
        CBalign->addItem(QString::fromUtf8(caption), QLatin1String(value));
    form->addRow(QStringLiteral("Zarovnání:"), CBalign);
    EFrame = new QSpinBox(side);
    // The value is a sum of the sides listed in the label: left and right give 1 + 2 = 3, all four
    // give 15.
    EFrame->setRange(0, 15);
    form->addRow(QStringLiteral("Rámeček (1 L, 2 P, 4 N, 8 D):"), EFrame);
    EFormat = new QLineEdit(side);
    form->addRow(QStringLiteral("Formát čísla:"), EFormat);
    auto* apply = new QPushButton(QStringLiteral("Použít"), side);
    apply->setObjectName(QStringLiteral("SBpouzit"));
    connect(apply, &QPushButton::clicked, this, &TFReportDesigner::ApplyProperties);
    form->addRow(QString(), apply);
    LBpole = new QListWidget(side);
    LBpole->setObjectName(QStringLiteral("LBpole"));
    form->addRow(QStringLiteral("Pole dat:"), LBpole);
    LBpromenne = new QListWidget(side);
    LBpromenne->setObjectName(QStringLiteral("LBpromenne"));
    form->addRow(QStringLiteral("Proměnné:"), LBpromenne);
    // The variables by name only: their values (the password among them) are not shown.
    for (const ReportVariable& v : vars_.All())
        LBpromenne->addItem(v.Name);
    // Inserts the reference prepared by FillFields at the cursor. Only the text box changes; the
    // template gets the text when ApplyProperties runs.
    connect(LBpole, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { MText->insertPlainText(item->data(Qt::UserRole).toString()); });
    connect(LBpromenne, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        MText->insertPlainText(QLatin1Char('[') + item->text() + QLatin1Char(']'));
    });
    sideScroll->setWidget(side);
    // The form cannot scroll sideways, so the area must be as wide as the form needs plus the
    // vertical scroll bar; otherwise the right ends of the fields would be cut off when the bar
    // appears.
    sideScroll->setMinimumWidth(side->minimumSizeHint().width() +
                                sideScroll->verticalScrollBar()->sizeHint().width());
    split->setStretchFactor(1, 1);
    // Has to come last, because it clears the undo stack and Rebuild fills the scene, the tree and
    // the property widgets created above.
    NewReport();
}

TFReportDesigner::~TFReportDesigner() = default;

XmlNode* TFReportDesigner::Page() {
    return Doc.Child(QStringLiteral("TfrxReportPage"));
}

// Starts a blank template with an empty data page, where AddQuery puts its queries, and an A4
// portrait page of 210 by 297 mm with margins of 10 mm.
void TFReportDesigner::NewReport() {
    XmlNode root;
    root.Name = QStringLiteral("TfrxReport");
    root.SetAttr(QStringLiteral("ReportOptions.Name"), QStringLiteral("Nový report"));
    auto data = std::make_shared<XmlNode>();
    data->Name = QStringLiteral("TfrxDataPage");
    data->SetAttr(QStringLiteral("Name"), QStringLiteral("Data"));
    auto page = std::make_shared<XmlNode>();
    page->Name = QStringLiteral("TfrxReportPage");
    for (auto [k, v] : {std::pair{"Name", "Page1"},
                        {"PaperWidth", "210"},
                        {"PaperHeight", "297"},
                        {"LeftMargin", "10"},
                        {"TopMargin", "10"},
                        {"RightMargin", "10"},
                        {"BottomMargin", "10"}})
        page->SetAttr(QLatin1String(k), QLatin1String(v));
    root.Children = {data, page};
    Doc = root;
    // Without a path the next Save asks for one. The undo steps go as well, since each holds a
    // whole document and would bring the previous report back.
    FilePath.clear();
    Undo->clear();
    Rebuild();
}

// A file that cannot be opened or read leaves the open report, its path and its undo steps
// untouched, because both parsers fill locals and Doc is assigned only after they succeed.
bool TFReportDesigner::OpenFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Soubor %1 nelze otevřít.").arg(path);
        return false;
    }
    const QByteArray bytes = f.readAll();
    ReportModel::Template check;
    // Parse serves only as a gate here and its result is dropped. The editor works on the raw tree
    // from ReportXml::Read, which is what Bytes later writes back.
    if (!ReportModel::Parse(bytes, &check, error)) return false; // compressed, encrypted or broken
    XmlNode doc;
    if (!ReportXml::Read(bytes, &doc, error)) return false;
    Doc = doc;
    FilePath = path;
    Undo->clear();
    Rebuild();
    return true;
}

// Runs inside QUndoStack while it undoes or redoes, so the stack must not be pushed to or cleared
// here. A snapshot that cannot be read leaves Doc as it is. The selected name is kept; if the
// restored document lacks it, ShowProperties blanks the name and disables the fields.
void TFReportDesigner::SetDocument(const QByteArray& bytes) {
    XmlNode doc;
    if (!ReportXml::Read(bytes, &doc, nullptr)) return;
    Doc = doc;
    Rebuild();
}

// Runs one edit as one undo step. The callback works directly on Doc and nothing is rolled back
// when it returns false, so it must finish its checks before its first change. A false result
// leaves no undo step and causes no redraw.
bool TFReportDesigner::Change(const QString& text, const std::function<bool(XmlNode&)>& edit) {
    const QByteArray before = Bytes();
    if (!edit(Doc)) return false;
    // The stack takes ownership of the command and calls its redo at once, which first_ turns into
    // a no-op because Doc already holds the new state. Rebuild therefore has to be called
    // separately.
    Undo->push(new DocumentChange(this, before, Bytes(), text));
    Rebuild();
    return true;
}

// Tries base1, base2 and so on across the whole document, so gaps are filled: with Memo1 and Memo3
// present the result is Memo2. Names must be unique because edits find their node by name.
QString TFReportDesigner::UniqueName(const QString& base) {
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!Doc.FindByName(name)) return name;
    }
}

QString TFReportDesigner::AddBand(const QString& element, const QString& dataSet) {
    if (!ReportDesigner::IsBand(element)) return {};
    const QString name = UniqueName(element.mid(4));
    Change(QStringLiteral("Přidat pás"), [&](XmlNode& doc) {
        XmlNode* page = doc.Child(QStringLiteral("TfrxReportPage"));
        if (!page) return false;
        // The new band goes below the lowest existing one with a gap of 10 units. Bands at 0 and
        // 40, both 22 high, give 32 and 72, so the new Top is 72; the first band of a page starts
        // at 0.
        double top = 0;
        for (const auto& c : page->Children)
            if (ReportDesigner::IsBand(c->Name)) top = std::max(top, Num(*c, "Top") + Num(*c, "Height") + 10);
        auto band = std::make_shared<XmlNode>();
        band->Name = element;
        band->SetAttr(QStringLiteral("Name"), name);
        band->SetAttr(QStringLiteral("Top"), Number(top));
        band->SetAttr(QStringLiteral("Height"), QStringLiteral("22"));
        if (!dataSet.isEmpty()) band->SetAttr(QStringLiteral("DataSetName"), dataSet);
        page->Children.append(band);
        return true;
    });
    return name;
}

// The rectangle is relative to the band's top left corner. An unknown element, or a name that
// belongs to no band, gives an empty string and leaves the document unchanged.
QString TFReportDesigner::AddObject(const QString& element, const QString& band, const QRectF& g,
                                    const QString& text) {
    if (!ReportDesigner::IsObject(element)) return {};
    const QString name = UniqueName(element.mid(4).chopped(4)); // "Memo1", "Picture1" ...
    const bool ok = Change(QStringLiteral("Přidat objekt"), [&](XmlNode& doc) {
        XmlNode* b = doc.FindByName(band);
        if (!b || !ReportDesigner::IsBand(b->Name)) return false;
        auto o = std::make_shared<XmlNode>();
        o->Name = element;
        o->SetAttr(QStringLiteral("Name"), name);
        o->SetAttr(QStringLiteral("Left"), Number(g.left()));
        o->SetAttr(QStringLiteral("Top"), Number(g.top()));
        o->SetAttr(QStringLiteral("Width"), Number(g.width()));
        // A line is stored with no height, whatever rectangle was given, so it lies flat.
        o->SetAttr(QStringLiteral("Height"),
                   Number(element == QLatin1String("TfrxLineView") ? 0 : g.height()));
        // Matches both TfrxMemoView and TfrxSysMemoView; for pictures, lines and frames the text
        // argument is ignored.
        if (element.endsWith(QLatin1String("MemoView"))) {
            o->SetAttr(QStringLiteral("Font.Name"), QStringLiteral("DejaVu Sans"));
            o->SetAttr(QStringLiteral("Font.Size"), QStringLiteral("10"));
            o->SetAttr(QStringLiteral("Text"), text);
        }
        b->Children.append(o);
        return true;
    });
    return ok ? name : QString();
}

// Takes the name as given, without UniqueName, because a band refers to the query by it in
// DataSetName, which FillFields compares.
QString TFReportDesigner::AddQuery(const QString& name, const QString& sql) {
    Change(QStringLiteral("Přidat dotaz"), [&](XmlNode& doc) {
        XmlNode* data = doc.Child(QStringLiteral("TfrxDataPage"));
        // A template read from a file may lack the data page; it is then created as the first
        // child, ahead of the report page, as NewReport arranges them.
        if (!data) {
            doc.Children.prepend(std::make_shared<XmlNode>());
            data = doc.Children.first().get();
            data->Name = QStringLiteral("TfrxDataPage");
            data->SetAttr(QStringLiteral("Name"), QStringLiteral("Data"));
        }
        auto q = std::make_shared<XmlNode>();
        q->Name = QStringLiteral("TfrxDBQuery");
        q->SetAttr(QStringLiteral("Name"), name);
        q->SetAttr(QStringLiteral("SQL.Text"), sql);
        data->Children.append(q);
        return true;
    });
    return name;
}

// A name that is not found counts as read-only, as do pages, queries and unknown elements. The
// editing methods test this first, which is why their callbacks can use the result of FindByName
// without a null check.
bool TFReportDesigner::IsReadOnly(const QString& name) {
    XmlNode* n = Doc.FindByName(name);
    return !n || !(ReportDesigner::IsObject(n->Name) || ReportDesigner::IsBand(n->Name));
}

// Moves bands as well as objects and sets no limits, so a position may become negative. Left 4
// moved by 6.5 is stored as 10.5.
bool TFReportDesigner::MoveObject(const QString& name, double dx, double dy) {
    if (IsReadOnly(name)) return false;
    return Change(QStringLiteral("Posunout"), [&](XmlNode& doc) {
        XmlNode* n = doc.FindByName(name);
        n->SetAttr(QStringLiteral("Left"), Number(Num(*n, "Left") + dx));
        n->SetAttr(QStringLiteral("Top"), Number(Num(*n, "Top") + dy));
        return true;
    });
}

bool TFReportDesigner::AlignObject(const QString& name, Align how) {
    XmlNode* n = Doc.FindByName(name);
    if (!n || IsReadOnly(name) || !ReportDesigner::IsObject(n->Name)) return false;
    XmlNode* band = Doc.ParentOf(n);
    XmlNode* page = Page();
    if (!band || !page) return false;
    // A band spans the page between its margins; objects are placed relative to the band.
    const double bandWidth =
        (Num(*page, "PaperWidth", 210) - Num(*page, "LeftMargin", 10) - Num(*page, "RightMargin", 10)) *
        UnitsPerMm;
    const double bandHeight = Num(*band, "Height");
    const double width = Num(*n, "Width"), height = Num(*n, "Height");
    double left = Num(*n, "Left"), top = Num(*n, "Top");
    // Each case changes one axis only. In a band 700 wide, an object 200 wide gets Left (700 -
    // 200) / 2 = 250 for Centre and 500 for Right.
    switch (how) {
    case Align::Left:
        left = 0;
        break;
    case Align::Centre:
        left = (bandWidth - width) / 2;
        break;
    case Align::Right:
        left = bandWidth - width;
        break;
    case Align::Top:
        top = 0;
        break;
    case Align::Middle:
        top = (bandHeight - height) / 2;
        break;
    case Align::Bottom:
        top = bandHeight - height;
        break;
    }
    return Change(QStringLiteral("Zarovnat"), [&](XmlNode& doc) {
        XmlNode* o = doc.FindByName(name);
        // An object larger than its band would get a negative position: 800 centred in a band of
        // 700 gives -50, which is raised to 0. Both axes are limited, so a negative coordinate on
        // the axis not being aligned becomes 0 too.
        o->SetAttr(QStringLiteral("Left"), Number(std::max(0.0, left)));
        o->SetAttr(QStringLiteral("Top"), Number(std::max(0.0, top)));
        return true;
    });
}

// The selection is set before the move, so that the Rebuild inside MoveObject already shows the
// dragged object's properties. If the move is refused, Rebuild puts the item back where the
// template has it.
void TFReportDesigner::ObjectDragged(const QString& name, const QPointF& delta) {
    selected_ = name;
    if (!MoveObject(name, delta.x(), delta.y())) Rebuild();
}

// Writes all pairs as one undo step. Names and ranges are not checked, so callers must format
// numbers in the way Num reads them.
bool TFReportDesigner::SetAttributes(const QString& name, const QList<QPair<QString, QString>>& values) {
    if (IsReadOnly(name)) return false;
    return Change(QStringLiteral("Změnit vlastnosti"), [&](XmlNode& doc) {
        XmlNode* n = doc.FindByName(name);
        for (const auto& [k, v] : values)
            n->SetAttr(k, v);
        return true;
    });
}

// Removing a band takes its objects with it, since they are its children in the tree.
bool TFReportDesigner::Remove(const QString& name) {
    if (name.isEmpty() || IsReadOnly(name)) return false;
    const bool ok = Change(QStringLiteral("Smazat"), [&](XmlNode& doc) {
        XmlNode* n = doc.FindByName(name);
        XmlNode* parent = doc.ParentOf(n);
        if (!parent) return false;
        for (int i = 0; i < parent->Children.size(); ++i)
            if (parent->Children[i].get() == n) parent->Children.removeAt(i);
        return true;
    });
    // The toolbar passes selected_ itself as name, and Select overwrites it, so name must not be
    // read after this call.
    if (ok) Select(QString());
    return ok;
}

// An empty or unknown name is allowed and leaves the fields disabled and the field list empty. The
// field list is refreshed here and not in Rebuild, so ordinary edits do not ask for the query's
// fields again.
void TFReportDesigner::Select(const QString& name) {
    selected_ = name;
    ShowProperties();
    FillFields();
}

void TFReportDesigner::ShowProperties() {
    XmlNode* n = selected_.isEmpty() ? nullptr : Doc.FindByName(selected_);
    // Only objects can be changed in the form. A band shows its name with the fields disabled, and
    // other elements get the read-only note as well.
    const bool editable = n && ReportDesigner::IsObject(n->Name);
    EName->setText(n ? n->Name.mid(4) + QStringLiteral(" ") + selected_ +
                           (editable || (n && ReportDesigner::IsBand(n->Name))
                                ? QString()
                                : QStringLiteral(" (jen pro čtení)"))
                     : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{ELeft, ETop, EWidth, EHeight, MText, EFontSize, CBbold,
                                                      CBalign, EFrame, EFormat})
        w->setEnabled(editable);
    if (!editable) return;
    ELeft->setValue(Num(*n, "Left"));
    ETop->setValue(Num(*n, "Top"));
    EWidth->setValue(Num(*n, "Width"));
    EHeight->setValue(Num(*n, "Height"));
    MText->setPlainText(n->Attr(QStringLiteral("Text")));
    EFontSize->setValue(int(Num(*n, "Font.Size", 10)));
    // Bold is the lowest bit of Font.Style: 1 and 3 tick the box, 2 does not.
    CBbold->setChecked(int(Num(*n, "Font.Style")) & 1);
    const int align = CBalign->findData(n->Attr(QStringLiteral("HAlign")));
    CBalign->setCurrentIndex(align < 0 ? 0 : align);
    EFrame->setValue(int(Num(*n, "Frame.Typ")));
    EFormat->setText(n->Attr(QStringLiteral("DisplayFormat.FormatStr")));
}

void TFReportDesigner::ApplyProperties() {
    XmlNode* n = Doc.FindByName(selected_);
    if (!n || !ReportDesigner::IsObject(n->Name)) return;
    QList<QPair<QString, QString>> v{{QStringLiteral("Left"), Number(ELeft->value())},
                                     {QStringLiteral("Top"), Number(ETop->value())},
                                     {QStringLiteral("Width"), Number(EWidth->value())},
                                     {QStringLiteral("Height"), Number(EHeight->value())},
                                     {QStringLiteral("Frame.Typ"), QString::number(EFrame->value())}};
    if (n->Name.endsWith(QLatin1String("MemoView"))) {
        // Changes the bold bit alone and keeps the other style bits, which the form does not show:
        // 3 unticked becomes 2, and 2 ticked becomes 3.
        const int style = (int(Num(*n, "Font.Style")) & ~1) | (CBbold->isChecked() ? 1 : 0);
        v << QPair{QStringLiteral("Text"), MText->toPlainText()}
          << QPair{QStringLiteral("Font.Size"), QString::number(EFontSize->value())}
          << QPair{QStringLiteral("Font.Style"), QString::number(style)}
          << QPair{QStringLiteral("HAlign"), CBalign->currentData().toString()};
        if (!EFormat->text().isEmpty())
            v << QPair{QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkNumeric")}
              << QPair{QStringLiteral("DisplayFormat.FormatStr"), EFormat->text()};
    }
    SetAttributes(selected_, v);
}

// Lists the fields of the query behind the selected band, or behind the parent band of a selected
// object. The list stays empty when there is no selection, no DataSetName or no data page.
void TFReportDesigner::FillFields() {
    LBpole->clear();
    XmlNode* n = selected_.isEmpty() ? nullptr : Doc.FindByName(selected_);
    if (n && !ReportDesigner::IsBand(n->Name)) n = Doc.ParentOf(n);
    const QString dataSet = n ? n->Attr(QStringLiteral("DataSetName")) : QString();
    XmlNode* data = Doc.Child(QStringLiteral("TfrxDataPage"));
    if (dataSet.isEmpty() || !data) return;
    for (const auto& q : data->Children) {
        // A query goes by its UserName when it has that attribute and by its Name otherwise, and
        // DataSetName must match that exactly.
        const QString qName = q->HasAttr(QStringLiteral("UserName")) ? q->Attr(QStringLiteral("UserName"))
                                                                     : q->Attr(QStringLiteral("Name"));
        if (qName != dataSet) continue;
        ReportModel::Query query;
        query.Name = qName;
        query.Sql = q->Attr(QStringLiteral("SQL.Text"));
        for (const QString& field :
             ReportLayout::QueryFields(query, DbWindow.UniDatabase.get(), vars_, nullptr)) {
            // The list owns the item. The two-value form of arg fills both places in one pass, so
            // a "%2" inside the query name is left alone; Films and title give [Films."title"].
            auto* item = new QListWidgetItem(field, LBpole);
            item->setData(Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(qName, field));
        }
    }
}

// Draws the tree and the canvas from scratch, so no item survives a change and other code must
// keep names instead of item pointers. ShowProperties at the end then refills the form for the
// name still selected.
void TFReportDesigner::Rebuild() {
    Scene->clear();
    TVstrom->clear();
    auto* root = new QTreeWidgetItem(TVstrom, {Doc.Attr(QStringLiteral("ReportOptions.Name"))});
    XmlNode* page = Page();
    if (!page) return;
    // Paper size and margins are in millimetres in the template and need converting; positions and
    // sizes of bands and objects are already in scene units.
    const double w = Num(*page, "PaperWidth", 210) * UnitsPerMm,
                 h = Num(*page, "PaperHeight", 297) * UnitsPerMm;
    const double left = Num(*page, "LeftMargin", 10) * UnitsPerMm,
                 top = Num(*page, "TopMargin", 10) * UnitsPerMm;
    Scene->addRect(0, 0, w, h, QPen(Qt::black), Qt::white);
    for (const auto& child : Doc.Children) {
        if (child->Name == QLatin1String("TfrxDataPage"))
            for (const auto& q : child->Children)
                new QTreeWidgetItem(root, {QStringLiteral("Dotaz ") + q->Attr(QStringLiteral("Name"))});
    }
    for (const auto& b : page->Children) {
        const QString bandName = b->Attr(QStringLiteral("Name"));
        auto* bandItem = new QTreeWidgetItem(root, {b->Name.mid(4) + QStringLiteral(" ") + bandName});
        bandItem->setData(0, Qt::UserRole, bandName);
        if (!ReportDesigner::IsBand(b->Name)) {
            bandItem->setText(0, bandItem->text(0) + QStringLiteral(" (jen pro čtení)"));
            continue;
        }
        const double by = top + Num(*b, "Top");
        // The band's own Left plays no part: it is drawn from margin to margin, 190 mm on a 210 mm
        // page with margins of 10. A pen of width 0 stays one pixel thick at any zoom.
        auto* bandRect = Scene->addRect(left, by, w - left - Num(*page, "RightMargin", 10) * UnitsPerMm,
                                        Num(*b, "Height"), QPen(Qt::darkGray, 0, Qt::DashLine));
        bandRect->setData(0, bandName);
        auto* label = Scene->addSimpleText(b->Name.mid(4) + QStringLiteral(": ") + bandName);
        label->setBrush(Qt::darkGray);
        label->setPos(2, by);
        label->setScale(0.7);
        for (const auto& o : b->Children) {
            const QString name = o->Attr(QStringLiteral("Name"));
            const bool known = ReportDesigner::IsObject(o->Name);
            auto* item =
                new QTreeWidgetItem(bandItem, {o->Name.mid(4) + QStringLiteral(" ") + name +
                                               (known ? QString() : QStringLiteral(" (jen pro čtení)"))});
            item->setData(0, Qt::UserRole, name);
            // Left and Top are relative to the band, so the margin and the band's position are
            // added. The minimum of 1 gives a line, whose stored height is 0, an area that can be
            // clicked.
            auto* rect =
                new ObjectItem(this, name,
                               QRectF(left + Num(*o, "Left"), by + Num(*o, "Top"),
                                      std::max(1.0, Num(*o, "Width")), std::max(1.0, Num(*o, "Height"))),
                               known);
            rect->setPen(QPen(known ? Qt::blue : Qt::red, 0));
            if (!known) rect->setBrush(QBrush(Qt::red, Qt::BDiagPattern));
            rect->setData(0, name);
            Scene->addItem(rect);
            // As a child of the rectangle the text moves with it during a drag and is deleted with
            // it when the scene is cleared.
            auto* text = new QGraphicsSimpleTextItem(o->Attr(QStringLiteral("Text")), rect);
            text->setPos(rect->rect().topLeft() + QPointF(2, 1));
            text->setScale(0.8);
        }
    }
    TVstrom->expandAll();
    ShowProperties();
}

// Works from the same bytes that saving would write, so unsaved changes are included and Doc is
// not touched. Prepare runs only after Parse succeeds, and the error text of whichever failed goes
// into the message.
void TFReportDesigner::Preview() {
    ReportModel::Template t;
    QString error;
    ReportLayout::Report prepared;
    if (!ReportModel::Parse(Bytes(), &t, &error) ||
        !ReportLayout::Prepare(t, DbWindow.UniDatabase.get(), vars_, &prepared, &error)) {
        Ui::Message(this, QStringLiteral("Report nelze připravit.\n") + error, QStringLiteral("Chyba"),
                    Ui::Icon::Warning);
        return;
    }
    ReportOutput::ShowPreview(this, prepared);
}

bool TFReportDesigner::Save() {
    if (FilePath.isEmpty()) {
        const QString path = Ui::SaveFile(this, QStringLiteral("Uložit šablonu"), config_.ReportFolder,
                                          QStringLiteral("Šablona reportu (*.fr3)"));
        return !path.isEmpty() && SaveAs(path);
    }
    return SaveAs(FilePath);
}

bool TFReportDesigner::SaveAs(const QString& path) {
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any of these steps leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes()) < 0 || !f.commit()) {
        Ui::Message(this, QStringLiteral("Šablonu nelze uložit do souboru %1.").arg(path),
                    QStringLiteral("Chyba"), Ui::Icon::Warning);
        return false;
    }
    // Reached only after a successful commit, so a failed save changes neither the path nor the
    // undo stack's clean mark.
    FilePath = path;
    Undo->setClean();
    return true;
}
