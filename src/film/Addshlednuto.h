#pragma once
// "Informace o shlédnutí": the date a film was last seen and how many times it was seen.
#include "film/FilmItemDialog.h"

class QDateEdit;
class QSpinBox;

class TFaddshlednuto : public FilmItemDialog {
    Q_OBJECT
public:
    explicit TFaddshlednuto(QWidget* parent = nullptr);

    QDateEdit* Datum = nullptr;
    QSpinBox* SEkrat = nullptr;
};
