#pragma once
// Several QtTest classes share one test program per area. Each .cpp registers its class with
// TAVRINO_TEST(ClassName); the shared main runs them all, or those named in TAVRINO_TEST_ONLY
// (comma-separated). ctest runs each class in a process of its own (--test-classes lists them).
// A class whose rows together take far longer than any other class registers with
// TAVRINO_TEST_IN_PARTS(ClassName, n): ctest then runs it as n tests side by side, "ClassName.1" to
// "ClassName.n", which deal its rows among them (see TestMain.cpp); TAVRINO_TEST_ONLY=ClassName still runs
// the whole class.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace TestRegistry {
struct Entry {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
    int parts = 1;
};
std::vector<Entry>& Entries();
struct Registrar {
    Registrar(const char* name, std::function<std::unique_ptr<QObject>()> make, int parts = 1) {
        Entries().push_back(Entry{name, std::move(make), parts});
    }
};
} // namespace TestRegistry

#define TAVRINO_TEST(Cls)                                                                                    \
    static TestRegistry::Registrar tavrinoRegistrar_##Cls(#Cls, [] { return std::make_unique<Cls>(); });
#define TAVRINO_TEST_IN_PARTS(Cls, n)                                                                        \
    static TestRegistry::Registrar tavrinoRegistrar_##Cls(                                                   \
        #Cls, [] { return std::make_unique<Cls>(); }, n);
