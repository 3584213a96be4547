#pragma once
// The quick loan group of the film and medium editors lends and returns through the database window's loan
// operations; this puts those operations into the editors' hand-over.
class TFdb;

namespace EditorLoans {
// Safe to call more than once.
void Install();
// Gives the window's media part the loan operations of the medium editor.
void AttachToMedia(TFdb& db);
} // namespace EditorLoans
