#pragma once
// The report designer: a template's pages, bands and objects on a canvas, its tree, the properties of the
// chosen object, the fields of the band's query and the report variables to put into texts, a preview, and
// saving in the same file format. It edits the template's XML tree, so objects outside the printed subset
// are shown read-only and saved exactly as they were read. Every change is one step of the undo stack.
#include "reports/ReportVariables.h"
#include "reports/ReportXml.h"

#include <QDialog>
#include <QRectF>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTreeWidget;
class QUndoStack;
class TFdb;
class TMyAppConfig;

class TFReportDesigner : public QDialog {
    Q_OBJECT
public:
    TFReportDesigner(QWidget* parent, TFdb& db, TMyAppConfig& config, const ReportVariableSet& vars);
    ~TFReportDesigner() override;

    bool OpenFile(const QString& path, QString* error);
    void NewReport();

    // ---- editing; each is one step of Undo ----
    // A band of the element's kind ("TfrxMasterData" ...) at the end of the first page; its name.
    QString AddBand(const QString& element, const QString& dataSet = {});
    // A text, picture, line or frame in the band; its name.
    QString AddObject(const QString& element, const QString& band, const QRectF& geometry,
                      const QString& text = {});
    // A query of the template; its name.
    QString AddQuery(const QString& name, const QString& sql);
    bool MoveObject(const QString& name, double dx, double dy);
    // Puts an object against an edge of its band or in its middle.
    enum class Align { Left, Centre, Right, Top, Middle, Bottom };
    bool AlignObject(const QString& name, Align how);
    bool SetAttributes(const QString& name, const QList<QPair<QString, QString>>& values);
    bool Remove(const QString& name);
    bool IsReadOnly(const QString& name);
    void Select(const QString& name);
    QString Selected() const { return selected_; }

    bool Save();
    bool SaveAs(const QString& path);
    QByteArray Bytes() const { return ReportXml::Write(Doc); }
    // The document as a whole (the undo stack's steps set it back and forth).
    void SetDocument(const QByteArray& bytes);
    void Preview();

    XmlNode Doc;
    QString FilePath;
    QUndoStack* Undo;
    QGraphicsView* Canvas;
    QGraphicsScene* Scene;
    QTreeWidget* TVstrom;
    QListWidget* LBpole;
    QListWidget* LBpromenne;
    // properties of the chosen object
    QLineEdit* EName;
    QDoubleSpinBox *ELeft, *ETop, *EWidth, *EHeight;
    QPlainTextEdit* MText;
    QSpinBox* EFontSize;
    QCheckBox* CBbold;
    QComboBox* CBalign;
    QSpinBox* EFrame;
    QLineEdit* EFormat;

    // Called by the canvas when the mouse has moved an object.
    void ObjectDragged(const QString& name, const QPointF& delta);

private:
    bool Change(const QString& text, const std::function<bool(XmlNode&)>& edit);
    void Rebuild();
    void ShowProperties();
    void ApplyProperties();
    void FillFields();
    XmlNode* Page();
    QString UniqueName(const QString& base);
    TFdb& DbWindow;
    TMyAppConfig& config_;
    const ReportVariableSet& vars_;
    QString selected_;
};

namespace ReportDesigner {
bool IsBand(const QString& element);
bool IsObject(const QString& element);
} // namespace ReportDesigner
