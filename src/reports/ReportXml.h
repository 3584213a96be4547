#pragma once
// A template file as a tree of its XML elements with their attributes in file order. The designer edits this
// tree, so whatever it does not know (objects outside the printed subset, the engine's own settings) is
// written back exactly as it was read.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

struct XmlNode {
    QString Name;
    QList<QPair<QString, QString>> Attributes;
    QList<std::shared_ptr<XmlNode>> Children;
    QString Text; // character data of an element that has no children

    QString Attr(const QString& name) const;
    bool HasAttr(const QString& name) const;
    void SetAttr(const QString& name, const QString& value);
    // The first child element of this name, or null.
    XmlNode* Child(const QString& name) const;
    // Every element below (depth first) whose name is one of the names and which carries this Name attribute.
    XmlNode* FindByName(const QString& name);
    XmlNode* ParentOf(const XmlNode* node);
    bool operator==(const XmlNode& other) const;
};

namespace ReportXml {
// Templates nest a few levels (report, page, band, object, a table's rows and cells); a file that nests
// deeper than this is refused, so that neither the reading nor the tree it would give runs out of stack.
constexpr int MaxDepth = 200;
// The text that refuses a file nested deeper than MaxDepth, naming the line where it went too deep.
QString TooDeep(qint64 line);
bool Read(const QByteArray& bytes, XmlNode* root, QString* error);
QByteArray Write(const XmlNode& root);
} // namespace ReportXml
