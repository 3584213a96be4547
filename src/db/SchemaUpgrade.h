#pragma once
// The test that a catalogue may be opened by this program, and the upgrade of an older format to the
// current one (11.10) by ten fixed steps.
//
// The step number of a database is its dbminorver as a whole number (1 when it is none); step K runs when
// that number is below K. Each step runs in a transaction together with the record of its own number in
// `info`, so an interrupted upgrade resumes with the first step that did not finish, and a step that fails
// leaves the database at the last step that did (instead of claiming the current format).
#include <QString>
#include <functional>

class Connection;

namespace SchemaUpgrade {

// The major version of this program, which a catalogue's appmajorver must name.
inline constexpr const char* ProgramMajorVersion = "7";
inline constexpr int StepCount = 10;

enum class Verdict {
    Current,      // nothing to do (also an `info` without a row)
    Upgraded,     // one or more steps ran
    Refused,      // made by another major version of the program; left unchanged
    NotCatalogue, // no `info` table, or its version could not be read; left unchanged
    Failed,       // a step failed; the steps before it are kept and recorded
};

struct Result {
    Verdict verdict = Verdict::Current;
    int failedStep = 0; // the step that failed (Failed only)
    QString error;      // the failed statement and the database's answer (Failed only)
    bool Accepted() const { return verdict == Verdict::Current || verdict == Verdict::Upgraded; }
};

// Called after each step that ran (1 ... 10).
using StepDone = std::function<void(int step)>;

// dbminorver as a step number: a whole number, or 1 when the text is none.
int StepNumber(const QString& minorVersion);

// Reads `info` and upgrades where needed; targetMajor.targetMinor is what a finished upgrade records.
Result CheckDatabaseVersion(Connection& conn, int targetMajor, int targetMinor,
                            const StepDone& stepDone = {});

// Runs the steps above the database's step number. The last step records targetMajor.targetMinor, each
// earlier step K records targetMajor.K.
Result UpgradeDatabase(Connection& conn, const QString& minorVersion, int targetMajor, int targetMinor,
                       const StepDone& stepDone = {});

} // namespace SchemaUpgrade
