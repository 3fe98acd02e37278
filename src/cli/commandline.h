#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace lamira {

// One option of a tool's command line: its names ("o", "database"), the
// name of its value (empty for a switch) and what --help says of it.
struct CommandOption
{
    QStringList names;
    QString valueName;
    QString description;
};

// A tool's command line, read by QCommandLineParser from the tool's one
// table of options. An option is given at most once; "-name" reads as
// "--name". The tool keeps its own words for bad use: this class says only
// what was wrong and with which option.
class CommandLine
{
public:
    enum class Problem
    {
        None,
        UnknownOption, // problemOption() names it
        MissingValue,  // the last argument is an option that takes a value
        Repeated,      // an option given twice
        Malformed,     // a value given to a switch ("--help=x")
    };

    explicit CommandLine(const QList<CommandOption> &options);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    // The program's arguments as the system gives them, argv[0] first.
    static QStringList arguments(int argc, char **argv);

    // False with problem() set when the command line is not one the table
    // allows.
    bool parse(const QStringList &arguments);
    Problem problem() const { return m_problem; }
    // The option the problem is about, as it is written: "--deep", "-o".
    QString problemOption() const { return m_problemOption; }

    bool isSet(const QString &name) const;
    QString value(const QString &name) const;
    QStringList positional() const;

    // The parser itself, for a program that lets Qt handle its command line
    // (QCommandLineParser::process: --help, --version, errors).
    QCommandLineParser &parser() { return m_parser; }

    // One line per option of the table, "  -o RESULT.json  what it does", its
    // description wrapped under it, for --help.
    QString optionsHelp() const;

private:
    static QString written(const QString &name);

    QCommandLineParser m_parser;
    QList<CommandOption> m_options;
    Problem m_problem = Problem::None;
    QString m_problemOption;
};

} // namespace lamira
