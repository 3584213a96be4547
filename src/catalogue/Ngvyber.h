#pragma once
// "Vyberte řazení": the saved sort orders of one list kind. On apply the chosen order's sort text is left
// in the settings' ChosenSortOrder of the list kind for the caller (CataloguePart::SBFVRaditClick).
#include "catalogue/SavedPicker.h"

class TMyAppConfig;

class TFngvyber : public SavedPicker {
    Q_OBJECT
public:
    TFngvyber(QWidget* parent, TMyAppConfig& config, int listKind);

    int ListKind = 0;
    QString OrderText; // the selected order's sort text

    int Execute();
    void FormShow();

protected:
    void ItemText(const QString& text) override { OrderText = text; }
    void RunEditor(const QString& fileName) override;
    void done(int result) override;

private:
    TMyAppConfig& config_;
};
