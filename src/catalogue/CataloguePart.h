#pragma once
// The database window's catalogue part: the handlers, actions, menus and state that catalogue adds to the
// window. Created by the catalogue hook when the window is made; reaches the window through the reference it
// is given.
#include <QObject>

class TFdb;

class CataloguePart : public QObject {
    Q_OBJECT
public:
    explicit CataloguePart(TFdb& db);
    ~CataloguePart() override;

    TFdb& db;
};
