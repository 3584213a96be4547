#pragma once
// A shared library opened when the program first needs it instead of linked in: every linked library (and
// every library it needs in turn) is mapped and relocated at each start, also for a user who never sends a
// mail or reads a database server. The library is opened by its soname, which the build takes from the
// library the program was compiled against, so the headers' declarations fit the functions found.
#include <QString>
#include <mutex>

// A table of a library's functions is written from one list of names, X(name) X(name) ...: each member is
// a pointer with the name and the type of the header's declaration, and Resolve(LazyLibrary& library) fills
// them all.
#define TAVRINO_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define TAVRINO_LIBRARY_RESOLVE(name) library.Resolve(name, #name);

class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library and lets table.Resolve(*this) bind the table's functions (and set the library up),
    // on the first call only; later calls, from any thread, wait for the first and give its answer. The
    // table when the library and every function were found, else nullptr and ErrorText() says what is
    // missing. The library stays loaded until the program ends.
    template <class Table> const Table* Load(Table& table) {
        std::call_once(once_, [&] {
            if (Open()) table.Resolve(*this);
            loaded_ = Finish();
        });
        return loaded_ ? &table : nullptr;
    }

    // For Resolve: fn becomes the library's function of that name; a missing one fails the load.
    template <class Fn> void Resolve(Fn*& fn, const char* name) { fn = reinterpret_cast<Fn*>(Symbol(name)); }

    // Whether all went well so far (Resolve asks before it sets the library up).
    bool Ok() const { return error_.isEmpty(); }
    // For the user, in Czech: which library or function is missing. Empty after a good load.
    const QString& ErrorText() const { return error_; }

private:
    bool Open();
    bool Finish();
    void* Symbol(const char* name);

    const char* soname_;
    void* handle_ = nullptr;
    QString error_;
    bool loaded_ = false;
    std::once_flag once_;
};
