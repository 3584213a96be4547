#pragma once
// Several QtTest classes share one test program per area. Each .cpp registers its class with
// TAVRINO_TEST(ClassName); the shared main runs them all, or those named in TAVRINO_TEST_ONLY
// (comma-separated). ctest runs each class in a process of its own (--test-classes lists them).
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace TestRegistry {
struct Entry {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};
std::vector<Entry>& Entries();
struct Registrar {
    Registrar(const char* name, std::function<std::unique_ptr<QObject>()> make) {
        Entries().push_back(Entry{name, std::move(make)});
    }
};
} // namespace TestRegistry

#define TAVRINO_TEST(Cls)                                                                                    \
    static TestRegistry::Registrar tavrinoRegistrar_##Cls(#Cls, [] { return std::make_unique<Cls>(); });
