#pragma once
// "Vyberte filtr": the saved filters of one list kind. The caller creates it with the database window it
// works on, runs it and, when Applied, applies Condition to its list with SavedFilters::Apply and shows
// CurrentName in the hint of its own-filter button. The window remembers the filter last chosen per list
// kind while it is open.
#include "catalogue/SavedPicker.h"

class DataSet;
class TFdb;
class TMyAppConfig;

class TFvyberfiltr : public SavedPicker {
    Q_OBJECT
public:
    // listKind: 0 films, 1 media, 2 collections, 3 contacts.
    TFvyberfiltr(QWidget* parent, TFdb& db, const TMyAppConfig& config, int listKind);

    int ListKind = 0;
    QString Condition; // the selected filter's condition
    TFdb* DbWindow = nullptr;

    // FormShow, then the modal run.
    int Execute();
    void FormShow();
    void done(int result) override;

protected:
    void ItemText(const QString& text) override { Condition = text; }
    void RunEditor(const QString& fileName) override;

private:
    const TMyAppConfig& config_;
};

// Runs the picker for a list and applies its choice to that list, the way every own-filter button does.
// Returns false when nothing was applied (cancelled). On success *name is the filter's name, or empty when
// the list could not evaluate the condition (the list's filter is then off).
bool PickSavedFilter(QWidget* parent, TFdb& db, const TMyAppConfig& config, int listKind, DataSet& list,
                     QString* name);
