#pragma once
// The report variables: what a report template knows of the program and of the database window it is printed
// for. They are a snapshot of the window taken when a report is opened, always the same 43 names in the same
// order, each with the type name the templates declare it with.
#include <QList>
#include <QString>
#include <QVariant>

class DbWindowData;
class TMyAppConfig;

struct ReportVariable {
    QString Name;
    QString Type; // "string" or "integer"
    QVariant Value;
    // Never printed, shown or handed to an expression: the connection's password is listed for templates
    // that expect the name, but a report prints from the window's open connection and needs no password.
    bool Secret = false;
};

namespace ReportVariables {

// The 43 variables of the window, in their fixed order. versionText is the program's version ("7.0").
QList<ReportVariable> Collect(const DbWindowData& db, const TMyAppConfig& config, const QString& versionText);

// The version text of the running program, as the main window published it at start-up ("7.0" before).
QString ProgramVersionText();

} // namespace ReportVariables

// The variables set on a report: setting them again replaces every earlier one, so one of each name remains.
class ReportVariableSet {
public:
    void Set(const QList<ReportVariable>& variables) { vars_ = variables; }
    void Clear() { vars_.clear(); }
    const QList<ReportVariable>& All() const { return vars_; }
    const ReportVariable* Find(const QString& name) const;
    // The value as a template sees it: empty for an unknown or a secret variable.
    QString Text(const QString& name) const;

    QString IniFile; // where the report layer keeps the settings of its dialogs (report.ini)

private:
    QList<ReportVariable> vars_;
};
