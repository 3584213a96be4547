#pragma once
// The database window's pictures part: the handlers, actions, menus and state that pictures adds to the
// window. Created by the pictures hook when the window is made; reaches the window through the reference it
// is given.
#include <QObject>

class TFdb;

class PicturesPart : public QObject {
    Q_OBJECT
public:
    explicit PicturesPart(TFdb& db);
    ~PicturesPart() override;

    TFdb& db;
};
