#include "reports/ReportXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

QString XmlNode::Attr(const QString& name) const {
    for (const auto& a : Attributes)
        if (a.first == name) return a.second;
    return {};
}

bool XmlNode::HasAttr(const QString& name) const {
    for (const auto& a : Attributes)
        if (a.first == name) return true;
    return false;
}

void XmlNode::SetAttr(const QString& name, const QString& value) {
    for (auto& a : Attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    Attributes.append({name, value});
}

XmlNode* XmlNode::Child(const QString& name) const {
    for (const auto& c : Children)
        if (c->Name == name) return c.get();
    return nullptr;
}

XmlNode* XmlNode::FindByName(const QString& name) {
    for (const auto& c : Children) {
        if (c->Attr(QStringLiteral("Name")) == name) return c.get();
        if (XmlNode* found = c->FindByName(name)) return found;
    }
    return nullptr;
}

XmlNode* XmlNode::ParentOf(const XmlNode* node) {
    for (const auto& c : Children) {
        if (c.get() == node) return this;
        if (XmlNode* found = c->ParentOf(node)) return found;
    }
    return nullptr;
}

bool XmlNode::operator==(const XmlNode& other) const {
    if (Name != other.Name || Attributes != other.Attributes || Text != other.Text ||
        Children.size() != other.Children.size())
        return false;
    for (int i = 0; i < Children.size(); ++i)
        if (!(*Children[i] == *other.Children[i])) return false;
    return true;
}

QString ReportXml::TooDeep(qint64 line) {
    return QStringLiteral("Šablonu nelze přečíst: prvky jsou do sebe vnořené hlouběji než do %1 úrovní "
                          "(řádek %2).")
        .arg(MaxDepth)
        .arg(line);
}

bool ReportXml::Read(const QByteArray& bytes, XmlNode* root, QString* error) {
    *root = XmlNode();
    QXmlStreamReader xml(bytes);
    QList<XmlNode*> stack;
    bool seenRoot = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (stack.size() >= MaxDepth) {
                if (error) *error = TooDeep(xml.lineNumber());
                *root = XmlNode();
                return false;
            }
            XmlNode* node = nullptr;
            if (stack.isEmpty()) {
                if (seenRoot) break;
                seenRoot = true;
                node = root;
            } else {
                stack.last()->Children.append(std::make_shared<XmlNode>());
                node = stack.last()->Children.last().get();
            }
            node->Name = xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                node->Attributes.append({a.qualifiedName().toString(), a.value().toString()});
            stack.append(node);
        } else if (token == QXmlStreamReader::EndElement) {
            stack.removeLast();
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !stack.isEmpty()) {
            stack.last()->Text += xml.text().toString();
        }
    }
    if (xml.hasError() || !seenRoot) {
        if (error)
            *error = QStringLiteral("Šablonu nelze přečíst: %1")
                         .arg(xml.hasError() ? xml.errorString() : QStringLiteral("prázdný soubor"));
        return false;
    }
    return true;
}

namespace {
void WriteNode(QXmlStreamWriter& w, const XmlNode& n) {
    w.writeStartElement(n.Name);
    for (const auto& a : n.Attributes)
        w.writeAttribute(a.first, a.second);
    if (!n.Text.isEmpty()) w.writeCharacters(n.Text);
    for (const auto& c : n.Children)
        WriteNode(w, *c);
    w.writeEndElement();
}
} // namespace

QByteArray ReportXml::Write(const XmlNode& root) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    WriteNode(w, root);
    w.writeEndDocument();
    return out;
}
