#include "cli/commandline.h"

namespace lamira {

CommandLine::CommandLine(const QList<CommandOption> &options) : m_options(options)
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CommandOption &option : options)
        m_parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
}

QStringList CommandLine::arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

QString CommandLine::written(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

bool CommandLine::parse(const QStringList &arguments)
{
    m_problem = Problem::None;
    m_problemOption.clear();
    if (!m_parser.parse(arguments)) {
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            m_problem = Problem::UnknownOption;
            m_problemOption = written(unknown.first());
            return false;
        }
        // The parser takes whatever follows an option as its value, so only
        // the last argument can lack one.
        const QString last = arguments.size() > 1 ? arguments.last() : QString();
        for (const CommandOption &option : std::as_const(m_options)) {
            for (const QString &name : option.names) {
                if (!option.valueName.isEmpty() && last == written(name)) {
                    m_problem = Problem::MissingValue;
                    m_problemOption = last;
                    return false;
                }
            }
        }
        m_problem = Problem::Malformed;
        m_problemOption = m_parser.errorText();
        return false;
    }
    const QStringList found = m_parser.optionNames();
    for (const CommandOption &option : std::as_const(m_options)) {
        qsizetype times = 0;
        for (const QString &name : option.names)
            times += found.count(name);
        if (times > 1) {
            m_problem = Problem::Repeated;
            m_problemOption = written(option.names.last());
            return false;
        }
    }
    return true;
}

bool CommandLine::isSet(const QString &name) const
{
    return m_parser.isSet(name);
}

QString CommandLine::value(const QString &name) const
{
    return m_parser.value(name);
}

QStringList CommandLine::positional() const
{
    return m_parser.positionalArguments();
}

QString CommandLine::optionsHelp() const
{
    QString text;
    for (const CommandOption &option : m_options) {
        QStringList names;
        for (const QString &name : option.names)
            names << written(name);
        QString line = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option.valueName.isEmpty())
            line += QLatin1Char(' ') + option.valueName;
        text += line + QLatin1Char('\n');
        // The description under the option, wrapped at 76 columns.
        QString row = QStringLiteral("        ");
        const QStringList words = option.description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            if (row.size() > 8 && row.size() + 1 + word.size() > 76) {
                text += row + QLatin1Char('\n');
                row = QStringLiteral("        ");
            }
            row += (row.size() > 8 ? QStringLiteral(" ") : QString()) + word;
        }
        if (row.size() > 8)
            text += row + QLatin1Char('\n');
    }
    return text;
}

} // namespace lamira
