#pragma once
// The quick loan group of the film and medium editors lends and returns through the database window's loan
// operations; this puts those operations into the editors' hand-over.
namespace EditorLoans {
// Safe to call more than once.
void Install();
} // namespace EditorLoans
