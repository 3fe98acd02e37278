#include "app/startup.h"

#include "app/firststart.h"
#include "app/openjob.h"
#include "app/windows.h"
#include "cli/commandline.h"
#include "install/datalocation.h"
#include "install/programfiles.h"
#include "reports/reportfonts.h"
#include "shell/application.h"
#include "shell/messages.h"
#include "shell/translations.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace lamira {

namespace {

void printLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Scripted runs have nobody to press a button: messages go to stderr and
// questions get their safe answer (Cancel, No).
MessageAnswer messageToStderr(const Message &message)
{
    printLine(stderr, QStringLiteral("lamira: [%1] %2")
                          .arg(message.caption.isEmpty() ? QApplication::applicationName()
                                                         : message.caption,
                               message.text));
    switch (message.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        break;
    }
    return MessageAnswer::Cancel;
}

// The command line: one row per option (Qt adds --help and --version).
const QList<CommandOption> &options()
{
    static const QList<CommandOption> table{
        {{"database"},
         "location",
         "SQLite file or postgresql://user@host:port/db (default: Orders.mdb beside the "
         "program, or in the user's data folder when the program is installed or its folder "
         "cannot be written)."},
        {{"quit-after"},
         "ms",
         "Scripted check: quit <ms> after the main window is shown; messages go to stderr."},
        {{"open-job"},
         "job.json",
         "Developer's check of the maps tab: cut a lamira-cut job file and show its maps."},
    };
    return table;
}

// The order file named on the command line (by the desktop, for a double
// click), made absolute before anything may change the current directory.
QString orderFileArgument(const QString &argument)
{
    const QUrl url(argument);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    return QFileInfo(path).absoluteFilePath();
}

// The database of this run: the one named, or Orders.mdb where the program
// keeps it; opened read-only when this user cannot change the file.
std::unique_ptr<Database> openDatabase(const QString &given)
{
    const QString programFolder = ProgramFiles::programFolder();
    const DataLocation::Choice choice =
        DataLocation::choose(given, programFolder, ProgramFiles::isInstalled(programFolder),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    auto database =
        std::make_unique<Database>(choice.location, choice.readOnly ? Database::Access::ReadOnly
                                                                    : Database::Access::ReadWrite);
    // An older database is brought up to date on opening, which a read-only
    // one cannot be; its missing columns would fail one window after another.
    if (choice.readOnly && database->schemaVersion() < Schema::CurrentVersion)
        throw StoreError(
            QStringLiteral("База данных %1 создана прежней версией программы и открыта только "
                           "для чтения: её нельзя обновить. Откройте её один раз с правом записи.")
                .arg(database->displayName()));
    return database;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lamira 2.0 SE"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LAMIRA_VERSION));
    // With the name, the user's data folder: ~/.local/share/Lamira/Lamira 2.0 SE.
    QCoreApplication::setOrganizationName(QStringLiteral("Lamira"));
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Раскрой листовых материалов"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file.dsc"),
                                 QStringLiteral("Order file to open, as \"Открыть из файла\" "
                                                "opens it."),
                                 QStringLiteral("[file.dsc]"));
}

} // namespace

int runLamira(int argc, char *argv[])
{
    CommandLine line(options());
    QCommandLineParser &parser = line.parser();
    describe(parser);
    // --help and --version are answered without a display. Anything else
    // is read once the application has taken its own options (-platform,
    // -style), which this first reading does not know.
    if (parser.parse(CommandLine::arguments(argc, argv)) &&
        (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
         parser.isSet(QStringLiteral("version")))) {
        QCoreApplication core(argc, argv);
        nameApplication();
        parser.process(core); // prints and ends the process
        return 0;
    }

    Application app(argc, argv);
    nameApplication();
    installQtTranslations(app);
    // The desktop entry the windows belong to (lamira.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("lamira"));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("lamira"), QIcon(ProgramFiles::find(QStringLiteral("Ic.ico")))));
    installReportFonts();
    // Dates and numbers follow the system's regional settings. A machine
    // without any (the C locale) would show English month names in a Russian
    // program and clip them in the date fields: such a machine gets the
    // Russian conventions (dd.MM.yyyy, decimal comma).
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    parser.process(app);

    const bool scripted = line.isSet(QStringLiteral("quit-after"));
    int quitAfterMs = 0;
    if (scripted) {
        bool ok = false;
        quitAfterMs = line.value(QStringLiteral("quit-after")).toInt(&ok);
        if (!ok || quitAfterMs < 0) {
            printLine(stderr, QStringLiteral("lamira: --quit-after takes milliseconds"));
            return 2;
        }
        setMessageHandler(messageToStderr);
    }
    const QStringList files = line.positional();
    if (files.size() > 1) {
        printLine(stderr, QStringLiteral("lamira: one order file at a time"));
        return 2;
    }
    const QString orderFile = files.isEmpty() ? QString() : orderFileArgument(files.first());

    std::unique_ptr<Database> database;
    std::unique_ptr<Windows> windows;
    try {
        database = openDatabase(line.value(QStringLiteral("database")));
        windows = std::make_unique<Windows>(*database);
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        printLine(stderr, QStringLiteral("lamira: ") + text);
        if (!scripted)
            showError(text);
        return 1;
    }

    windows->MainForm->showMaximized();
    if (line.isSet(QStringLiteral("open-job"))) {
        // Once the window is shown, so that the maps are scaled to its size.
        const QString job = line.value(QStringLiteral("open-job"));
        QTimer::singleShot(0, windows->MainForm.get(),
                           [&windows, job] { openJob(*windows->MainForm, job); });
    }
    // A scripted run has nobody to answer the first start's window.
    QTimer::singleShot(0, windows->MainForm.get(), [&windows, scripted, orderFile] {
        if (!scripted)
            offerFirstStart(*windows->MainForm);
        if (!orderFile.isEmpty())
            windows->MainForm->openOrderFile(orderFile);
    });
    if (scripted) {
        QTimer::singleShot(0, &app, [&] {
            const bool readOnly = database->access() == Database::Access::ReadOnly;
            printLine(stdout, QStringLiteral("Lamira 2.0 SE: main window shown, database %1%2")
                                  .arg(database->displayName(),
                                       readOnly ? QStringLiteral(" (только чтение)") : QString()));
            // exit() ends the loop without closing the windows: quit() would
            // ask the main window, whose exit question a script cannot answer.
            QTimer::singleShot(quitAfterMs, &app, [] { QCoreApplication::exit(0); });
        });
    }
    const int status = QApplication::exec();
    windows.reset();
    database.reset();
    return status;
}

} // namespace lamira
