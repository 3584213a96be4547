#pragma once
// The database window's media part: the handlers, actions, menus and state that media adds to the window.
// Created by the media hook when the window is made; reaches the window through the reference it is given.
#include <QObject>

class TFdb;

class MediaPart : public QObject {
    Q_OBJECT
public:
    explicit MediaPart(TFdb& db);
    ~MediaPart() override;

    TFdb& db;
};
