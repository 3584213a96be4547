#pragma once
// The catalogue the importers write into: the schema, every code list with its "N/A" row, the genre "Drama"
// and the countries Česko and Slovensko with their language names.
#include <QString>

class Connection;
namespace TestEnv {
class TempDatabase;
}
namespace TestDb {
struct Window;
}

namespace ImportFixture {
bool Make(Connection& conn, QString* error);
// A fresh SQLite catalogue made by Make, with a database window open on it.
bool OpenWindow(TestEnv::TempDatabase& tmp, TestDb::Window& w, QString* error);
} // namespace ImportFixture
