// lamira-cut: cuts a job file, or the cutting job marked in a database,
// headlessly and writes the result as JSON.

#include "cli/commandline.h"
#include "cli/exportoutput.h"
#include "cli/reportoutput.h"
#include "cli/terminalprogress.h"
#include "cutting/cutrun.h"
#include "cutting/deep/deepoptimizer.h"
#include "fileio/readfile.h"
#include "fileio/writefile.h"
#include "jobfile/jobjson.h"
#include "reports/reportfonts.h"
#include "store/database.h"
#include "store/initialsettings.h"
#include "store/runinput.h"
#include "store/runstore.h"
#include "store/storeerror.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>
#include <list>
#include <memory>
#include <new>
#include <optional>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int ExitBadInput = 2;
constexpr int ExitFailure = 1;

// A job file beyond this is no job a workshop has; reading it whole could
// take all the memory (or never end, on a device that never runs dry).
constexpr qint64 MaxJobFileBytes = 64 * 1024 * 1024;

// The command line: one row per option. A new option is a row here and its
// reading in cut().
const QList<lamira::CommandOption> &options()
{
    static const QList<lamira::CommandOption> table{
        {{"o"}, "RESULT.json", "Write the result JSON to RESULT.json, not to standard output."},
        {{"database"},
         "PATH|URL",
         "Cut the cutting job marked in the database (an SQLite file or "
         "postgresql://user@host:port/db) exactly as \"В раскрой\" does."},
        {{"deep"},
         "SECONDS",
         "Then search up to SECONDS (0.1 to 3600) for maps that use less sheet area under "
         "the same rules, and keep them where they do."},
        {{"report"},
         "statistics|details|maps|full|edges|cuts|labels",
         "Build that report of the run as the program's \"Отчеты\" does (\"edges\" the band "
         "metres, \"cuts\" the order of the cuts, \"labels\" a label per detail); the result "
         "JSON is then written only with -o."},
        {{"pdf"}, "FILE", "Write the report as PDF."},
        {{"rtf"}, "FILE", "Write the report as RTF."},
        {{"boxes"}, "FILE", "Write the report's page boxes as JSON."},
        {{"label-layout"},
         "a4-70x36|a4-63.5x38.1|roll-62x29|roll-89x36",
         "The labels' stock: A4 sheets of 3 x 8 or 3 x 7, or a roll, a label a page (else "
         "the database's, else a4-70x36)."},
        {{"label-start"}, "N", "Begin the labels at label N of the first A4 sheet."},
        {{"label-qr"}, "", "Put a QR code of the id on each label."},
        {{"dxf"},
         "DIR",
         "Write the maps into DIR as DXF drawings, map-N.dxf per distinct map; the result JSON "
         "is then written only with -o."},
        {{"svg"}, "DIR", "Write the maps into DIR as SVG pictures, map-N.svg per distinct map."},
        {{"csv"}, "DIR", "Write details.csv and cuts.csv of the maps into DIR."},
        {{"keep"},
         "",
         "Store the run in the database, with the job it was cut from, as the program keeps "
         "its runs."},
        {{"last"},
         "",
         "Write the run last kept in the database (cut or edited) without cutting: its result "
         "JSON byte for byte as it was written, and its reports with --report."},
        {{"h", "help"}, "", "Show this help."},
        {{"version"}, "", "Show the version."},
    };
    return table;
}

const char Synopsis[] =
    "usage: lamira-cut JOB.json [-o RESULT.json] [--deep SECONDS]\n"
    "       lamira-cut --database PATH|URL [-o RESULT.json] [--deep SECONDS] [--keep]\n"
    "       lamira-cut --database PATH|URL --last [-o RESULT.json]\n"
    "       lamira-cut JOB.json|--database PATH|URL [-o RESULT.json] [--deep SECONDS]\n"
    "                  --report statistics|details|maps|full|edges|cuts|labels\n"
    "                  [--pdf FILE] [--rtf FILE] [--boxes FILE]\n"
    "                  [--label-layout LAYOUT] [--label-start N] [--label-qr]\n"
    "       lamira-cut --database PATH|URL --last --report ...\n"
    "       lamira-cut JOB.json|--database PATH|URL [--last] [--dxf DIR] [--svg DIR]\n"
    "                  [--csv DIR]\n"
    "Cuts the job file, or the cutting job marked in the database, and writes the\n"
    "result as JSON. A report needs at least one of --pdf, --rtf and --boxes.\n";

const char ExitStatus[] =
    "Exit status: 0 cut (also when there was nothing to cut); 2 usage error, bad\n"
    "job file (also one larger than 64 MB), a database that cannot be opened or\n"
    "read or whose job is beyond the cutter's limits, no kept run or a damaged one\n"
    "for --last, or too little memory; 1 the result, the report, the maps or the\n"
    "kept run cannot be written, or the run has nothing to report or export.\n"
    "A database is only read, never changed, but for the run --keep stores there\n"
    "(and the upgrade of an older database's tables that may need). RESULT.json and\n"
    "the report files are replaced as a whole, the files of the maps all or none;\n"
    "a device or a pipe given as an output is written into.\n";

void printUsage(FILE *stream, const lamira::CommandLine &line)
{
    const QByteArray text =
        QByteArray(Synopsis) + "Options:\n" + line.optionsHelp().toLocal8Bit() + ExitStatus;
    std::fputs(text.constData(), stream);
}

int fail(int status, const std::string &text)
{
    std::fprintf(stderr, "lamira-cut: %s\n", text.c_str());
    return status;
}

// A database failure on one line: what failed and the driver's reason.
std::string oneLine(const lamira::StoreError &e)
{
    QString text = e.message();
    const QString driver = e.driverText().simplified();
    if (!driver.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + driver;
    return text.simplified().toStdString();
}

// Opens an existing database for reading; a file that is not there, or one
// without the program's tables, is an error rather than a new database.
std::unique_ptr<lamira::Database> openDatabase(const char *location, std::string &error)
{
    const QString where = QString::fromLocal8Bit(location);
    if (!lamira::Database::isServerLocation(where) && !QFileInfo(where).isFile()) {
        error = std::string(location) + ": no such database file";
        return nullptr;
    }
    try {
        return std::make_unique<lamira::Database>(where, lamira::Database::Access::ReadOnly);
    } catch (const lamira::StoreError &e) {
        error = oneLine(e);
        return nullptr;
    }
}

// Reads the job file, at most MaxJobFileBytes of it.
bool readJobFile(const char *path, QByteArray &data, std::string &error)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = std::string(path) + ": cannot read: " + file.errorString().toStdString();
        return false;
    }
    const std::string tooLarge =
        std::string(path) + ": the job file is larger than 64 MB; no job is that large";
    if (!file.isSequential() && file.size() > MaxJobFileBytes) {
        error = tooLarge;
        return false;
    }
    if (!lamira::readAtMost(file, MaxJobFileBytes, data)) {
        error = tooLarge;
        return false;
    }
    if (file.error() != QFile::NoError) {
        error = std::string(path) + ": cannot read: " + file.errorString().toStdString();
        return false;
    }
    return true;
}

int cut(int argc, char **argv);

// Writes one output file (the result, a report): a device or a pipe is
// written into, a regular file replaced as a whole or left as it was.
int writeOutput(const char *path, const lamira::FileProducer &produce)
{
    QString error;
    if (!lamira::writeFileSafely(QString::fromLocal8Bit(path), produce, &error))
        return fail(ExitFailure, std::string(path) + ": cannot write: " + error.toStdString());
    return 0;
}

int writeOutput(const char *path, const QByteArray &bytes)
{
    return writeOutput(path, [&bytes](QIODevice &device, QString *error) {
        return lamira::writeAll(device, bytes, error);
    });
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return cut(argc, argv);
    } catch (const std::bad_alloc &) {
        // The result is written last: a file being replaced is left as it
        // was (the temporary one beside it is dropped on the way out).
        std::fputs("lamira-cut: out of memory\n", stderr);
        return ExitBadInput;
    }
}

namespace {

int cut(int argc, char **argv)
{
    lamira::CommandLine line(options());
    if (!line.parse(lamira::CommandLine::arguments(argc, argv))) {
        if (line.problem() == lamira::CommandLine::Problem::MissingValue &&
            line.problemOption() == QLatin1String("--deep"))
            return fail(ExitBadInput, "--deep needs seconds from 0.1 to 3600");
        if (line.problem() == lamira::CommandLine::Problem::UnknownOption)
            std::fprintf(stderr, "lamira-cut: unknown option %s\n",
                         line.problemOption().toLocal8Bit().constData());
        printUsage(stderr, line);
        return ExitBadInput;
    }
    if (line.isSet(QStringLiteral("help"))) {
        printUsage(stdout, line);
        return 0;
    }
    if (line.isSet(QStringLiteral("version"))) {
        std::printf("lamira-cut %s\n", LAMIRA_VERSION);
        return 0;
    }

    // The option values as the rest of the cutter takes them: texts that
    // live as long as the run.
    std::list<QByteArray> texts;
    const auto text = [&](const char *name) -> const char * {
        if (!line.isSet(QLatin1String(name)))
            return nullptr;
        return texts.emplace_back(line.value(QLatin1String(name)).toLocal8Bit()).constData();
    };
    const QStringList positional = line.positional();
    const char *jobPath = positional.isEmpty()
                              ? nullptr
                              : texts.emplace_back(positional.first().toLocal8Bit()).constData();
    const char *databaseLocation = text("database");
    const char *outPath = text("o");
    lamira::ReportRequest report;
    report.kind = text("report");
    report.pdf = text("pdf");
    report.rtf = text("rtf");
    report.boxes = text("boxes");
    report.labelLayout = text("label-layout");
    report.labelQr = line.isSet(QStringLiteral("label-qr"));
    if (line.isSet(QStringLiteral("label-start"))) {
        bool number = false;
        const int start = line.value(QStringLiteral("label-start")).toInt(&number);
        if (!number || start < 1 || start > 1000)
            return fail(ExitBadInput, "--label-start needs a label number from 1");
        report.labelStart = start;
    }
    lamira::ExportRequest exports;
    exports.dxf = text("dxf");
    exports.svg = text("svg");
    exports.csv = text("csv");
    const bool keep = line.isSet(QStringLiteral("keep"));
    const bool last = line.isSet(QStringLiteral("last"));
    double deepSeconds = 0;
    if (line.isSet(QStringLiteral("deep"))) {
        char *end = nullptr;
        const char *value = text("deep");
        deepSeconds = std::strtod(value, &end);
        if (end == value || *end != '\0' || !(deepSeconds >= 0.1) || deepSeconds > 3600)
            return fail(ExitBadInput, "--deep needs seconds from 0.1 to 3600");
    }
    // A run is kept in a database, and the last one comes from there; the
    // last run is written as it was, so it is neither cut nor deepened.
    if (positional.size() > 1 || (!jobPath && !databaseLocation) || (jobPath && databaseLocation) ||
        (report.wanted() && !report.valid()) || ((keep || last) && !databaseLocation) ||
        (last && (keep || deepSeconds > 0))) {
        printUsage(stderr, line);
        return ExitBadInput;
    }

    // The database drivers are plugins, found through the application; a
    // report needs fonts, hence a GUI application (offscreen unless another
    // platform is asked for) with the program's number conventions.
    std::unique_ptr<QCoreApplication> app;
    if (report.wanted() || exports.svg) {
        // The cutter reports its own failures; Qt's notes on the platform
        // (no XDG_RUNTIME_DIR, ...) would only clutter them.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "lamira-cut: %s\n", text.toLocal8Bit().constData());
        });
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        if (QLocale::system().language() == QLocale::C)
            QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        lamira::installReportFonts();
    } else if (databaseLocation) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    // The run cut here, or the kept one read back.
    auto ownRun = std::make_unique<lamira::CutRun>();
    lamira::NullProgress quiet;
    lamira::TerminalProgress bar(stderr);
    // The bar only makes sense on a terminal; redirected output stays clean.
    lamira::Progress &progress = isatty(STDERR_FILENO) ? static_cast<lamira::Progress &>(bar)
                                                       : static_cast<lamira::Progress &>(quiet);

    std::unique_ptr<lamira::Database> db;
    // Where the run comes from (with a database): what is kept with it, and
    // the order its reports name.
    std::optional<lamira::RunOrigin> origin;
    // --last: the result document as the run that kept it wrote it.
    std::optional<QByteArray> keptResult;
    lamira::CutOutcome outcome = lamira::CutOutcome::Done;
    if (databaseLocation) {
        std::string error;
        db = openDatabase(databaseLocation, error);
        if (!db)
            return fail(ExitBadInput, error);
        const std::string where = db->displayName().toStdString() + ": ";
        try {
            if (last) {
                const auto id = lamira::RunStore::latest(*db);
                if (!id)
                    return fail(ExitBadInput, where + "no cut run is kept in the database");
                std::optional<lamira::RestoredRun> kept;
                try {
                    kept = lamira::RunStore::open(*db, *id);
                } catch (const lamira::KeptRunError &e) {
                    const auto entry = lamira::RunStore::entry(*db, *id);
                    return fail(ExitBadInput,
                                where + "the run kept on " +
                                    (entry ? entry->CreatedText().toStdString() : std::string()) +
                                    " is damaged: " + e.what());
                }
                keptResult = lamira::RunStore::result(*db, *id);
                if (!kept || !keptResult)
                    return fail(ExitBadInput, where + "no cut run is kept in the database");
                origin = std::move(kept->Origin);
                ownRun = std::move(kept->Run);
            } else {
                const lamira::CutJob job = lamira::RunInput::readCutJob(*db);
                origin = lamira::RunStore::readOrigin(*db, job);
                outcome = ownRun->Run(job, progress);
            }
        } catch (const lamira::StoreError &e) {
            return fail(ExitBadInput, where + oneLine(e));
        }
    } else {
        QByteArray data;
        std::string error;
        if (!readJobFile(jobPath, data, error))
            return fail(ExitBadInput, error);

        lamira::CutJob job;
        try {
            job = lamira::ReadCutJob(data);
        } catch (const lamira::JobFormatError &e) {
            return fail(ExitBadInput, std::string(jobPath) + ": " + e.what());
        }
        // A job file has no settings row: a report shows a new database's.
        job.ListColor = lamira::InitialSettings::ListColor;
        job.DetailColor = lamira::InitialSettings::DetailColor;
        job.RestColor = lamira::InitialSettings::RestColor;
        job.EditorColor = lamira::InitialSettings::EditorColor;
        job.FonColor = lamira::InitialSettings::FonColor;
        job.OddVisible = lamira::InitialSettings::OddVisible == 1;
        job.OddSize = lamira::InitialSettings::OddSize;
        ownRun->Run(job, progress);
    }

    lamira::CutRun &run = *ownRun;
    if (deepSeconds > 0) {
        lamira::DeepOptions options;
        options.Seconds = deepSeconds;
        lamira::DeepOptimize(run, options, progress);
        if (origin) {
            origin->Deep = true;
            origin->DeepSeconds = int(std::ceil(deepSeconds));
        }
    }

    std::vector<lamira::ReportOutput> outputs;
    if (report.wanted()) {
        std::string error;
        try {
            if (!lamira::buildReport(report, run, db.get(), origin ? &origin->Orders : nullptr,
                                     progress, outputs, error))
                return fail(ExitFailure, error);
        } catch (const lamira::StoreError &e) {
            return fail(ExitBadInput, db->displayName().toStdString() + ": " + oneLine(e));
        }
    }

    if (exports.wanted()) {
        std::string error;
        if (!lamira::writeExports(exports, run, error))
            return fail(ExitFailure, error);
    }

    // Written as it is made: the result of many small parts is far larger
    // than the run that made it. A run that is kept, or one read back, is
    // held as its text.
    std::optional<QByteArray> resultText = keptResult;
    if (keep && !resultText) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        lamira::WriteCutResultJson(run, buffer, &error);
        resultText = buffer.data();
    }
    if (keep) {
        if (outcome != lamira::CutOutcome::Done) {
            std::fputs("lamira-cut: the run made no maps; nothing is kept\n", stderr);
        } else {
            try {
                lamira::Database writer(QString::fromLocal8Bit(databaseLocation));
                lamira::RunStore::keep(writer, run, *origin, *resultText);
            } catch (const lamira::StoreError &e) {
                return fail(ExitFailure, db->displayName().toStdString() +
                                             ": the run cannot be kept: " + oneLine(e));
            }
        }
    }
    const lamira::FileProducer result = [&run, &resultText](QIODevice &device, QString *error) {
        return resultText ? lamira::writeAll(device, *resultText, error)
                          : lamira::WriteCutResultJson(run, device, error);
    };
    if (outPath) {
        if (const int status = writeOutput(outPath, result))
            return status;
    } else if (report.wanted() || exports.wanted()) {
        // The report's and the maps' files are the output asked for.
    } else if (QString error; !lamira::writeStandardOutput(result, &error)) {
        return fail(ExitFailure,
                    "cannot write the result to standard output: " + error.toStdString());
    }
    for (const lamira::ReportOutput &output : outputs) {
        if (const int status = writeOutput(output.path, output.bytes))
            return status;
    }
    return 0;
}

} // namespace
