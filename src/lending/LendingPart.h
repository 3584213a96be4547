#pragma once
// The database window's lending part: the handlers, actions, menus and state that lending adds to the window.
// Created by the lending hook when the window is made; reaches the window through the reference it is given.
#include <QObject>

class TFdb;

class LendingPart : public QObject {
    Q_OBJECT
public:
    explicit LendingPart(TFdb& db);
    ~LendingPart() override;

    TFdb& db;
};
