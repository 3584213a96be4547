#pragma once
// The output record of one film, one per database window: filled from the current film for the detail page,
// the templates and the simple XLS export. A new record is empty.
class TDataOut {
public:
    TDataOut() = default;
    virtual ~TDataOut() = default;
};
