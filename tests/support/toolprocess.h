#pragma once

// Runs one of the command-line programs (lamira-cut, lamira-order) as
// another program would, and keeps what it said.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lamira::test {

struct ToolOutcome
{
    int status = -1; // -1: ended by a signal, or still running at the timeout
    QByteArray out;
    QByteArray err;
};

// `process` may be set up beforehand (working directory, environment,
// limits of the child).
inline ToolOutcome runTool(QProcess &process, const QString &program, const QStringList &arguments,
                           int timeoutMs = 120000)
{
    process.start(program, arguments);
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace lamira::test
