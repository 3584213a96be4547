#pragma once
// The widget makers the film editor's constructor and its page builders share.
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace AddfilmInternal {

template <typename W> W* Named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = Named<QPushButton>(parent, name);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

} // namespace AddfilmInternal
