// lamira-order: the order file and the detail import without the window,
// for other programs (a shop's web site, a design program's export).
//
//   lamira-order read FILE.dsc            the order as JSON on stdout
//   lamira-order write ORDER.json FILE.dsc  the JSON as an order file
//   lamira-order rows WORKBOOK            the detail rows the import adds
//   lamira-order --help | --version
//
// Bad input: one line on stderr, exit status 2, nothing written.
#include "cli/commandline.h"
#include "fileio/readfile.h"
#include "fileio/writefile.h"
#include "order_edit/detailimport.h"
#include "order_edit/spreadsheet/sheetcells.h"
#include "order_file/orderfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using namespace lamira;

// Bad input: the message is the one line the user sees.
struct Refusal
{
    // main catches this, prints the message as its one stderr line and returns status 2. The
    // commands throw it instead of writing part of a result.
    QString message;
};

// Writes the text as UTF-8 plus a newline, with no flush. It carries the refusal line, the usage
// line and the write command's warnings.
void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

// An order as JSON is far smaller than the order files it stands for.
constexpr qint64 MaxJsonBytes = MaxOrderFileSize;

// Reads the whole file into memory. It refuses a file it cannot open, one over MaxJsonBytes, or
// one whose device reports an error. A regular file is first checked by its size, so an oversize
// one is refused without reading. A sequential device such as a pipe has no size, so a false
// result from readAtMost is reported with the same size message.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Refusal{QStringLiteral("Файл '%1' не открыт: %2").arg(path, file.errorString())};
    QByteArray bytes;
    if ((!file.isSequential() && file.size() > MaxJsonBytes) ||
        !readAtMost(file, MaxJsonBytes, bytes))
        throw Refusal{QStringLiteral("Файл '%1' больше 64 МБ, это не заказ").arg(path)};
    // This check comes after the bounded read, so a device error gets its own message rather than
    // the size one.
    if (file.error() != QFileDevice::NoError)
        throw Refusal{QStringLiteral("Файл '%1' не прочитан: %2").arg(path, file.errorString())};
    return bytes;
}

// The text goes to standard output; a failed write (a full disk) is bad
// output as much as bad input: one line and status 2.
void printResult(const QByteArray &text)
{
    QString error;
    // The lambda is the writer that writeStandardOutput runs on standard output; on failure its
    // reason lands in error and becomes the refusal.
    if (!writeStandardOutput(
            [&text](QIODevice &out, QString *why) { return writeAll(out, text, why); }, &error))
        throw Refusal{QStringLiteral("стандартный вывод не записан: %1").arg(error)};
}

// Gives the order, each product and each row the same keys that orderFromJson reads back. The one
// exception is "status", which is printed here but not read there.
QJsonObject orderJson(const OrderFile &order)
{
    QJsonArray products;
    for (const OrderFileProduct &p : order.products) {
        QJsonArray rows;
        for (const OrderFileRow &r : p.rows) {
            rows.append(QJsonObject{{"number", r.number},
                                    {"name", r.name},
                                    {"length", r.length},
                                    {"width", r.width},
                                    {"quantity", r.quantity},
                                    {"material", r.material},
                                    {"texture", r.texture}});
        }
        products.append(QJsonObject{{"number", p.number},
                                    {"name", p.name},
                                    {"quantity", p.quantity},
                                    {"comment", p.comment},
                                    {"rows", rows}});
    }
    return QJsonObject{{"number", order.number},     {"name", order.name},
                       {"created", order.created},   {"delivery", order.delivery},
                       {"customer", order.customer}, {"status", order.status},
                       {"comment", order.comment},   {"products", products}};
}

// Field readers of the JSON order: a missing text is empty, a missing list
// has no elements; a number must be a whole 32-bit one.
class JsonFields
{
public:
    // The where text starts every refusal message, for example the JSON path or "изделие 2, строка
    // 3" for a row.
    JsonFields(const QJsonObject &object, QString where)
        : m_object(object), m_where(std::move(where))
    {
    }

    // A missing key and a JSON null both give an empty string. Any other type, such as a number,
    // refuses the whole order.
    QString text(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return QString();
        if (!v.isString())
            throw Refusal{QStringLiteral("%1: \"%2\" должно быть строкой").arg(m_where, key)};
        return v.toString();
    }

    qint32 integer(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || d < std::numeric_limits<qint32>::min() ||
            d > std::numeric_limits<qint32>::max())
            throw Refusal{QStringLiteral("%1: \"%2\" должно быть целым числом").arg(m_where, key)};
        return qint32(d);
    }

    // There is no default: a missing key, a null or the string "true" are all refused.
    bool flag(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isBool())
            throw Refusal{
                QStringLiteral("%1: \"%2\" должно быть true или false").arg(m_where, key)};
        return v.toBool();
    }

    // A missing key or null gives an empty list. The first element that is not an object refuses
    // the whole order.
    QList<QJsonObject> objects(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        QList<QJsonObject> list;
        if (v.isUndefined() || v.isNull())
            return list;
        if (!v.isArray())
            throw Refusal{QStringLiteral("%1: \"%2\" должно быть списком").arg(m_where, key)};
        for (const QJsonValue &e : v.toArray()) {
            if (!e.isObject())
                throw Refusal{QStringLiteral("%1: в \"%2\" не объект").arg(m_where, key)};
            list.append(e.toObject());
        }
        return list;
    }

private:
    QJsonObject m_object;
    QString m_where;
};

// A parse error reports its byte offset. "status" is not read, so the written order keeps
// OrderFile's default for it.
OrderFile orderFromJson(const QByteArray &bytes, const QString &path)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw Refusal{QStringLiteral("%1: не JSON (%2, позиция %3)")
                          .arg(path, error.errorString(), QString::number(error.offset))};
    if (!doc.isObject())
        throw Refusal{QStringLiteral("%1: заказ должен быть объектом JSON").arg(path)};
    const JsonFields h(doc.object(), path);
    OrderFile order;
    order.number = h.text("number");
    order.name = h.text("name");
    order.created = h.text("created");
    order.delivery = h.text("delivery");
    order.customer = h.text("customer");
    order.comment = h.text("comment");
    const QList<QJsonObject> products = h.objects("products");
    for (int p = 0; p < products.size(); ++p) {
        // Products are numbered from 1 in messages, so the first element of "products" is "изделие
        // 1".
        const JsonFields f(products.at(p),
                           QStringLiteral("изделие %1").arg(QString::number(p + 1)));
        // The fields of a braced list are read left to right, so a product with several bad fields
        // is reported by its first one in this order. The empty braces start the row list.
        OrderFileProduct product{
            f.integer("number"), f.text("name"), f.integer("quantity"), f.text("comment"), {}};
        const QList<QJsonObject> rows = f.objects("rows");
        for (int r = 0; r < rows.size(); ++r) {
            const JsonFields g(rows.at(r),
                               QStringLiteral("изделие %1, строка %2")
                                   .arg(QString::number(p + 1), QString::number(r + 1)));
            // Row fields are also read left to right: a row with a bad "number" and a bad
            // "texture" is refused for "number".
            product.rows.append({g.integer("number"), g.text("name"), g.integer("length"),
                                 g.integer("width"), g.integer("quantity"), g.text("material"),
                                 g.flag("texture")});
        }
        order.products.append(product);
    }
    return order;
}

int readCommand(const QString &path)
{
    OrderFile order;
    try {
        // An OrderFileError becomes the refusal text. Other exceptions reach main's std::exception
        // handler.
        order = readOrderFileAt(path);
    } catch (const OrderFileError &e) {
        throw Refusal{orderFileErrorText(path, QString::fromUtf8(e.what()))};
    }
    printResult(QJsonDocument(orderJson(order)).toJson(QJsonDocument::Indented));
    return 0;
}

int writeCommand(const QString &jsonPath, const QString &dscPath)
{
    // The JSON is read and checked in full before any order-file bytes are built, so a refusal
    // here never reaches dscPath.
    const OrderFile order = orderFromJson(readWhole(jsonPath), jsonPath);
    QStringList changes;
    const QByteArray bytes = writeOrderFile(order, &changes);
    QString failure;
    if (!writeFileSafely(dscPath, bytes, &failure))
        throw Refusal{QStringLiteral("Файл '%1' не записан: %2").arg(dscPath, failure)};
    // Whatever texts writeOrderFile put in changes are printed only once the file is written. They
    // are warnings: the status stays 0.
    for (const QString &change : std::as_const(changes))
        printLine(stderr, QStringLiteral("lamira-order: предупреждение: ") + change);
    return 0;
}

int rowsCommand(const QString &path)
{
    QList<ImportedDetail> details;
    try {
        // The workbook's active sheet is read and turned into the detail rows the import would
        // add. A SpreadsheetError becomes the one-line refusal.
        details = importedDetails(readActiveSheet(path));
    } catch (const SpreadsheetError &e) {
        throw Refusal{importErrorText(path, QString::fromUtf8(e.what()))};
    }
    QJsonArray rows;
    for (const ImportedDetail &d : std::as_const(details)) {
        QJsonObject row{{"name", d.name},
                        {"length", d.length},
                        {"width", d.width},
                        {"quantity", d.quantity},
                        {"area", d.area}};
        // The bands named by "Кромка Д1" … "Кромка Ш2" columns, with the
        // keys of a cut job's rows; only rows that have some.
        static const char *const sides[] = {"l1", "l2", "w1", "w2"};
        QJsonObject edges;
        // Indexes 0 to 3 of d.edges map to l1, l2, w1 and w2, and empty bands are skipped. For
        // example, bands {"A", "", "", "B"} give {"l1":"A","w2":"B"}; a row whose four bands are
        // all empty gets no "edges" key.
        for (int side = 0; side < 4; ++side) {
            if (!d.edges[size_t(side)].isEmpty())
                edges.insert(QLatin1String(sides[side]), d.edges[size_t(side)]);
        }
        if (!edges.isEmpty())
            row.insert(QStringLiteral("edges"), edges);
        rows.append(row);
    }
    printResult(QJsonDocument(rows).toJson(QJsonDocument::Indented));
    return 0;
}

// The command line: one row per option; the commands are positional.
const QList<CommandOption> &options()
{
    // Only help and version are options. The command and its files come through
    // CommandLine::positional.
    static const QList<CommandOption> table{
        {{"h", "help"}, "", "Show this help."},
        {{"version"}, "", "Show the version."},
    };
    return table;
}

// Printed alone when parsing fails or when the positional arguments match no command, and printed
// first in the help.
const char Usage[] = "использование: lamira-order read FILE.dsc | write ORDER.json FILE.dsc | "
                     "rows WORKBOOK";

const char Help[] = "  read FILE.dsc              the order file as JSON on standard output\n"
                    "  write ORDER.json FILE.dsc  the JSON order as an order file\n"
                    "  rows WORKBOOK              the detail rows the import would add, as JSON\n"
                    "                             (.xlsx, .ods, .xls or .csv)\n"
                    "Bad input of any kind: one line on standard error, exit status 2, nothing\n"
                    "written.\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    CommandLine line(options());
    // A parse failure ends like a bad command: the usage line and status 2.
    if (!line.parse(CommandLine::arguments(argc, argv))) {
        printLine(stderr, QString::fromUtf8(Usage));
        return 2;
    }
    // Help is checked before version and before any command, so it wins when both are given.
    if (line.isSet(QStringLiteral("help"))) {
        std::fputs((QString::fromUtf8(Usage) + QStringLiteral("\n") + QString::fromUtf8(Help) +
                    QStringLiteral("Options:\n") + line.optionsHelp())
                       .toUtf8()
                       .constData(),
                   stdout);
        return 0;
    }
    if (line.isSet(QStringLiteral("version"))) {
        std::printf("lamira-order %s\n", LAMIRA_VERSION);
        return 0;
    }
    const QStringList args = line.positional();
    try {
        // Each command needs its word and its exact argument count. A "read" with an extra file
        // matches nothing and falls to the usage refusal.
        if (args.size() == 2 && args.at(0) == QLatin1String("read"))
            return readCommand(args.at(1));
        if (args.size() == 3 && args.at(0) == QLatin1String("write"))
            return writeCommand(args.at(1), args.at(2));
        if (args.size() == 2 && args.at(0) == QLatin1String("rows"))
            return rowsCommand(args.at(1));
        throw Refusal{QString::fromUtf8(Usage)};
    } catch (const Refusal &refusal) {
        printLine(stderr, refusal.message);
        return 2;
    } catch (const std::exception &e) {
        printLine(stderr, QString::fromUtf8(e.what()));
        return 2;
    }
}
