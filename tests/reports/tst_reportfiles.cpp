#include "reportfixture.h"
#include "reports/boxesjson.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using lamira::Report;
using lamira::ReportBox;
using lamira::ReportBuilder;
using lamira::ReportKind;
using lamira::test::RunFixture;

namespace {

// A full report of two materials with an uncut detail and a header.
Report fullReport(RunFixture &f)
{
    f.fileMaps("ЛДСП Белый 16", 3);
    f.fileMaps("МДФ {19}", 2, 2500, 1250);
    lamira::Detail &uncut = f.detail("Щит", 3000, 2500, "ЛДСП Белый 16");
    uncut.RowNo = 4;
    f.run.UncutDetails.push_back(&uncut);
    lamira::ReportSettings settings = lamira::test::plainSettings();
    settings.Header.HasOrder = true;
    settings.Header.OrderName = "Кухня \\ 'Ольга'";
    settings.Header.Customer = "Иванов";
    settings.Header.City = "Казань";
    settings.Header.Telephone = "+7 843 000";
    settings.IconPath = QStringLiteral(LAMIRA_ICON);
    lamira::NullProgress quiet;
    ReportBuilder builder(f.run, settings, quiet);
    if (builder.BuildReport(ReportKind::Full) != ReportBuilder::Outcome::Built)
        qFatal("report not built");
    return builder.report();
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One shape of an RTF page read back.
struct Shape
{
    int type = 0;
    double left = 0, top = 0, right = 0, bottom = 0; // mm
    QHash<QString, qint64> properties;
    QString text;
    int halfPoints = 0;
    bool bold = false;
    QChar align;
};

QString decodeRtfText(const QString &raw)
{
    QString out;
    for (int i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const QChar next = raw[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            out += next;
            ++i;
        } else if (raw.mid(i, 6) == "\\line ") {
            out += '\n';
            i += 5;
        } else if (next == 'u') {
            static const QRegularExpression code("^\\\\u(-?\\d+)\\?");
            const auto m = code.match(raw.mid(i));
            out += QChar(char16_t(m.captured(1).toInt()));
            i += int(m.capturedLength()) - 1;
        }
    }
    return out;
}

// The pages of an RTF document written by rtfDocument, shape by shape.
QList<QList<Shape>> readRtf(const QByteArray &rtf)
{
    const QString doc = QString::fromLatin1(rtf);
    QList<QList<Shape>> pages;
    static const QRegularExpression geometry(
        "\\\\shpleft(-?\\d+)\\\\shptop(-?\\d+)\\\\shpright(-?\\d+)\\\\shpbottom(-?\\d+)");
    static const QRegularExpression property(
        "\\{\\\\sp\\{\\\\sn (\\w+)\\}\\{\\\\sv (-?\\d+)\\}\\}");
    static const QRegularExpression text("\\{\\\\shptxt\\\\pard\\\\plain\\\\q([lrc])\\\\f0\\\\fs("
                                         "\\d+)(\\\\b)? (.*?)\\\\par\\}\\}\\}");
    constexpr double mm = 25.4 / 1440;
    for (const QString &chunk : doc.split(QStringLiteral("\\page\n"))) {
        QList<Shape> shapes;
        const QStringList parts = chunk.split(QStringLiteral("{\\shp{"));
        for (int i = 1; i < parts.size(); ++i) {
            const QString body = parts[i].trimmed();
            Shape s;
            const auto g = geometry.match(body);
            s.left = g.captured(1).toInt() * mm;
            s.top = g.captured(2).toInt() * mm;
            s.right = g.captured(3).toInt() * mm;
            s.bottom = g.captured(4).toInt() * mm;
            for (auto it = property.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                s.properties.insert(m.captured(1), m.captured(2).toLongLong());
            }
            s.type = int(s.properties.value("shapeType"));
            const auto t = text.match(body);
            if (t.hasMatch()) {
                s.align = t.captured(1)[0];
                s.halfPoints = t.captured(2).toInt();
                s.bold = !t.captured(3).isEmpty();
                s.text = decodeRtfText(t.captured(4));
            }
            shapes.append(s);
        }
        pages.append(shapes);
    }
    return pages;
}

} // namespace

class ReportFilesTest final : public QObject
{
    Q_OBJECT

private slots:
    void pdfHoldsTheTextsAndPages();
    void rtfReadsBackAsTheBoxes();
    void boxesJsonFollowsTheModel();
};

void ReportFilesTest::pdfHoldsTheTextsAndPages()
{
    RunFixture f;
    const Report report = fullReport(f);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lamira::pdfDocument(report));
    file.close();

    const QString info = run("pdfinfo", {path});
    QVERIFY2(info.contains(
                 QRegularExpression("Pages:\\s+" + QString::number(report.pageCount()) + "\\n")),
             qPrintable(info));
    QCOMPARE(report.pageCount(), 1 + 5 + 1);
    const QString fonts = run("pdffonts", {path});
    QVERIFY2(fonts.contains(QRegularExpression("LiberationSans\\s+CID TrueType\\s+\\S+\\s+yes")),
             qPrintable(fonts));

    const QString text = run("pdftotext", {"-layout", path, "-"});
    for (const char *expected : {"Заказ: Кухня \\ 'Ольга'", "Заказчик: Иванов", "Lamira 2.0 SE",
                                 "Адрес: Казань, телефон: +7 843 000", "Использовано листов",
                                 "Отходы (резы)", "Листы", "Детали", "МДФ {19}", "Ширина пилы : 4",
                                 "3/5", "Нераскроенные детали", "1 из 7", "7 из 7", "1000 x 500"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    // One page per form feed, in order.
    const QStringList pages = text.split('\f');
    QVERIFY(pages[0].contains("Использовано листов"));
    QVERIFY(pages[3].contains("3/5"));
    QVERIFY(pages[6].contains("Нераскроенные детали"));
}

void ReportFilesTest::rtfReadsBackAsTheBoxes()
{
    RunFixture f;
    const Report report = fullReport(f);
    const QByteArray rtf = lamira::rtfDocument(report);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    QVERIFY(rtf.endsWith("}\n"));
    const QList<QList<Shape>> pages = readRtf(rtf);
    QCOMPARE(pages.size(), report.pageCount());
    const double twip = 25.4 / 1440;
    for (int p = 0; p < report.pageCount(); ++p) {
        QList<const ReportBox *> boxes;
        for (const ReportBox &b : report.Pages[size_t(p)].Boxes) {
            if (!(b.kind == ReportBox::Kind::Picture && b.Image.isNull()))
                boxes.append(&b);
        }
        QCOMPARE(pages[p].size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i) {
            const ReportBox &b = *boxes[i];
            const Shape &s = pages[p][i];
            QVERIFY(qAbs(s.left - b.Left) <= twip);
            QVERIFY(qAbs(s.top - b.Top) <= twip);
            switch (b.kind) {
            case ReportBox::Kind::Line:
                QCOMPARE(s.type, 20);
                QVERIFY(qAbs(s.right - (b.Left + b.Width)) <= twip);
                QCOMPARE(s.bottom, s.top);
                break;
            case ReportBox::Kind::Picture:
            case ReportBox::Kind::Bars: // a picture of the bars
                QCOMPARE(s.type, 75);
                break;
            case ReportBox::Kind::Text: {
                QCOMPARE(s.type, 202);
                // A box sized to its text gets room to spare.
                if (b.AutoWidth)
                    QVERIFY(s.right > b.Left + b.Width);
                else
                    QVERIFY(qAbs(s.right - (b.Left + b.Width)) <= twip);
                QVERIFY(qAbs(s.bottom - (b.Top + b.Height)) <= twip);
                QCOMPARE(s.text, lamira::resolvedText(b.Text, p + 1, report.pageCount()));
                QCOMPARE(s.halfPoints, int(std::lround(b.fontSize() * 2)));
                QCOMPARE(s.bold, b.Bold);
                QCOMPARE(s.properties.value("fLine"), b.Frame ? 1 : 0);
                QCOMPARE(s.properties.value("fFilled"), b.Fill.isValid() ? 1 : 0);
                if (b.Fill.isValid()) {
                    const qint64 bgr = s.properties.value("fillColor");
                    QCOMPARE(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int(bgr >> 16)),
                             b.Fill);
                }
                const QChar align = b.Alignment == ReportBox::Align::Left    ? 'l'
                                    : b.Alignment == ReportBox::Align::Right ? 'r'
                                                                             : 'c';
                QCOMPARE(s.align, align);
                break;
            }
            }
        }
    }
}

void ReportFilesTest::boxesJsonFollowsTheModel()
{
    RunFixture f;
    const Report report = fullReport(f);
    const QJsonObject doc = QJsonDocument::fromJson(lamira::boxesJson(report)).object();
    const QJsonArray pages = doc.value("pages").toArray();
    QCOMPARE(pages.size(), report.pageCount());
    const QJsonArray first = pages[0].toObject().value("boxes").toArray();
    QCOMPARE(first.size(), int(report.Pages[0].Boxes.size()));
    // The footer comes first on the first page, its number resolved.
    const QJsonObject footer = first[0].toObject();
    QCOMPARE(footer.value("kind").toString(), "text");
    QCOMPARE(footer.value("text").toString(), "1 из 7");
    QCOMPARE(footer.value("left").toDouble(), 0.0);
    QCOMPARE(footer.value("top").toDouble(), 290.0);
    QCOMPARE(footer.value("width").toDouble(), 210.0);
    QCOMPARE(footer.value("height").toDouble(), 4.0);
    QCOMPARE(footer.value("bold").toBool(), true);
    QCOMPARE(footer.value("size").toDouble(), 10.0);
    QCOMPARE(footer.value("align").toString(), "center");
    QVERIFY(footer.value("fill").isNull());
    const QJsonObject order = first[1].toObject();
    QCOMPARE(order.value("text").toString(), "Заказ: Кухня \\ 'Ольга'");
    QVERIFY(order.value("size").isNull());
    const QJsonObject rule = first[3].toObject();
    QCOMPARE(rule.value("kind").toString(), "line");
    QVERIFY(!rule.contains("text"));
    // A map page: the sheet in its colour.
    bool sheet = false;
    for (const QJsonValue v : pages[1].toObject().value("boxes").toArray())
        sheet = sheet || v.toObject().value("fill").toString() == "#faf0d7";
    QVERIFY(sheet);
}

QTEST_MAIN(ReportFilesTest)
#include "tst_reportfiles.moc"
