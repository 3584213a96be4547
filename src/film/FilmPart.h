#pragma once
// The database window's film part: the handlers, actions, menus and state that film adds to the window.
// Created by the film hook when the window is made; reaches the window through the reference it is given.
#include <QObject>

class TFdb;

class FilmPart : public QObject {
    Q_OBJECT
public:
    explicit FilmPart(TFdb& db);
    ~FilmPart() override;

    TFdb& db;
};
