#pragma once
// The quick loan group of the film and medium editors lends and returns through the database window's loan
// operations; this puts those operations into the editors' hand-over.
class FilmPart;

namespace EditorLoans {
// Safe to call more than once.
void Install();
// The film editor's loan group of the window's film part lends and returns through the same operations.
void AttachTo(FilmPart& film);
} // namespace EditorLoans
