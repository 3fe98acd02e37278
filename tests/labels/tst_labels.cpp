// Labels of the details: what they say, how they sit on the label stock and
// whether their bar codes scan.

#include "cutting/cutorder/sheetplan.h"
#include "cutting/cutrun.h"
#include "cutting/remnants/remnantsize.h"
#include "jobrows.h"
#include "labels/barcode.h"
#include "labels/labellayout.h"
#include "labels/labellist.h"
#include "labels/labelpages.h"
#include "labels/labelsform.h"
#include "reports/reportrenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using lamira::Label;
using lamira::LabelOptions;
using lamira::Report;
using lamira::ReportBox;

namespace {

// 24 sides of a cabinet of order 12 and two shelves of the products bank on
// standard sheets: four identical sheets make one map that stands for them.
std::unique_ptr<lamira::CutRun> cabinetRun(bool remnants = true)
{
    lamira::CutJob job;
    job.ReportRemnants = remnants;
    job.Materials.push_back(sheetMaterial("ЛДСП Белый 16", 4, 2800, 2070, 10));
    lamira::CutJob::Row side =
        row("ЛДСП Белый 16", 1380, 500, 12, false, "Бок шкафа-купе с очень длинным названием",
            lamira::CutJob::Source::Order, 2);
    side.OrderNumber = 12;
    side.OrderName = "Кухня Иванова";
    side.Customer = "Иванов И. И.";
    side.Product = "Шкаф";
    side.OrderRow = 3;
    job.Rows.push_back(side);
    lamira::CutJob::Row shelf = side;
    shelf.From = lamira::CutJob::Source::Bank;
    shelf.Name = "Полка";
    shelf.Width = 600;
    shelf.Height = 300;
    shelf.Quantity = 2;
    shelf.ProductQuantity = 1;
    shelf.OrderNumber = 0;
    shelf.OrderName.clear();
    shelf.Customer.clear();
    shelf.Product = "Стеллаж";
    shelf.OrderRow = 0;
    job.Rows.push_back(shelf);
    auto run = std::make_unique<lamira::CutRun>();
    lamira::NullProgress progress;
    run->Run(job, progress);
    return run;
}

std::vector<Label> numberedLabels(int count)
{
    std::vector<Label> labels;
    for (int i = 1; i <= count; ++i) {
        Label l;
        l.Id = QStringLiteral("%1-%2-%3").arg(100 + i % 7).arg(i).arg(i % 5 + 1);
        l.Name = i % 2 ? QStringLiteral("Бок") : QStringLiteral("Фасад верхнего шкафа левый");
        l.Row = QStringLiteral("№ %1").arg(i);
        l.Order = QStringLiteral("Заказ № 12 «Кухня»");
        l.Customer = QStringLiteral("Иванов");
        l.Product = QStringLiteral("Шкаф верхний");
        l.CutSize = QStringLiteral("720 × 560");
        l.Material = QStringLiteral("ЛДСП Белый 16");
        l.Sheet = QStringLiteral("карта 3, лист 2 из 5");
        labels.push_back(l);
    }
    return labels;
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void fitText_data();
    void fitText();
    void labelsOfARun();
    void bandedLabels();
    void pages_data();
    void pages();
    void barcodesScan_data();
    void barcodesScan();
    void badBarcodes();
    void labelsForm();
};

void TestLabels::fitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << "Бок" << 60.0 << 1 << false << false;
    QTest::newRow("shrinks") << "Боковина шкафа левая" << 30.0 << 1 << true << false;
    QTest::newRow("wraps") << "Боковина шкафа-купе левая с отверстиями под полкодержатели" << 60.0
                           << 2 << false << false;
    QTest::newRow("wraps smaller") << "Боковина шкафа-купе левая с отверстиями под полкодержатели"
                                   << 45.0 << 2 << true << false;
    QTest::newRow("cut short")
        << "Боковина шкафа-купе левая с отверстиями под полкодержатели и фурнитуру Blum "
           "Tandembox, кромка ПВХ 2 мм по четырём сторонам"
        << 40.0 << 2 << true << true;
    QTest::newRow("one long word")
        << "Полкодержательотверстиесверловка" << 12.0 << 1 << true << true;
}

// Shrink, then wrap, then cut short: never wider or higher than the box.
void TestLabels::fitText()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(int, lines);
    QFETCH(bool, smaller);
    QFETCH(bool, cut);
    const double height = 8;
    const lamira::FittedText f = lamira::fitText(text, width, height, 9, 5, true, 2);
    QCOMPARE(f.lines, lines);
    QCOMPARE(f.text.count('\n') + 1, lines);
    QCOMPARE(f.points < 9, smaller);
    QVERIFY(f.points >= 5);
    QCOMPARE(f.text.endsWith(QStringLiteral("…")), cut);
    QVERIFY(f.lines * lamira::lineHeight(f.points, true) <= height);
    for (const QString &line : f.text.split('\n'))
        QVERIFY2(lamira::textWidth(line, f.points, true) <= width, qPrintable(line));
    if (!cut)
        QCOMPARE(f.text.simplified(), text.simplified());
}

// A label per copy, map by map and sheet by sheet, each id once.
void TestLabels::labelsOfARun()
{
    const auto run = cabinetRun();
    QCOMPARE(int(run->Maps.size()), 2);
    QCOMPARE(run->Maps[1]->Count, 4);
    const std::vector<Label> labels = lamira::runLabels(*run);
    std::set<QString> ids;
    int remnants = 0;
    for (const Label &l : labels) {
        ids.insert(l.Id);
        if (l.Id.startsWith('R')) {
            // A remnant kept for stock: its own label, no order.
            ++remnants;
            QCOMPARE(l.Name, QStringLiteral("Остаток"));
            QVERIFY(l.Order.isEmpty() && l.Row.isEmpty());
            const QStringList size = l.CutSize.split(QStringLiteral(" × "));
            QVERIFY(lamira::RemnantMin().Usable(size[0].toInt(), size[1].toInt()));
        }
    }
    QCOMPARE(int(labels.size()) - remnants, 26);
    QVERIFY(remnants > 0);
    QCOMPARE(ids.size(), labels.size());
    QVERIFY(ids.count("12-3-24") && ids.count("12-3-1") && ids.count("0-2-2"));
    QVERIFY(ids.count("R2-4-1") && !ids.count("R2-5-1"));
    // A run that keeps no remnants labels its details only.
    QCOMPARE(int(lamira::runLabels(*cabinetRun(false)).size()), 26);

    // Map by map, sheet by sheet.
    QStringList sheets;
    for (const Label &l : labels) {
        if (sheets.isEmpty() || sheets.last() != l.Sheet)
            sheets << l.Sheet;
    }
    QCOMPARE(sheets, QStringList({"карта 1", "карта 2, лист 1 из 4", "карта 2, лист 2 из 4",
                                  "карта 2, лист 3 из 4", "карта 2, лист 4 из 4"}));
    const auto side = std::find_if(labels.begin(), labels.end(),
                                   [](const Label &l) { return l.Id.startsWith("12-"); });
    QCOMPARE(side->Order, QStringLiteral("Заказ № 12 «Кухня Иванова»"));
    QCOMPARE(side->Customer, QStringLiteral("Иванов И. И."));
    QCOMPARE(side->Product, QStringLiteral("Шкаф"));
    QCOMPARE(side->Row, QStringLiteral("№ 3"));
    QCOMPARE(side->CutSize, QStringLiteral("1380 × 500"));
    const auto shelf = std::find_if(labels.begin(), labels.end(),
                                    [](const Label &l) { return l.Id.startsWith("0-"); });
    QCOMPARE(shelf->Order, QStringLiteral("Банк изделий"));
    QCOMPARE(shelf->Product, QStringLiteral("Стеллаж"));
}

// A banded detail's label says its finished size beside the cut size and
// pictures its banded sides as the copy lies, turned with it.
void TestLabels::bandedLabels()
{
    lamira::CutJob job;
    job.Materials.push_back(sheetMaterial("ЛДСП Белый 16", 4, 2800, 2070));
    lamira::Band band;
    band.Name = "ПВХ 2";
    band.Thickness = 2;
    job.Prices.Bands.push_back(band);
    lamira::CutJob::Row door = row("ЛДСП Белый 16", 720, 400, 1, false, "Дверь");
    door.OrderNumber = 5;
    door.Texture = true;                          // lies as the row gives it
    door.Edges = {"ПВХ 2", "", "ПВХ 2", "ПВХ 2"}; // Д1, Ш1, Ш2
    job.Rows.push_back(door);
    // Wider than the sheet: it can only lie turned, its length across.
    lamira::CutJob::Row plinth = door;
    plinth.Name = "Цоколь";
    plinth.Width = 500;
    plinth.Height = 2200;
    plinth.Texture = false;
    plinth.Edges = {"ПВХ 2", "", "", ""}; // Д1 only
    job.Rows.push_back(plinth);
    lamira::CutJob::Row shelf = door;
    shelf.Name = "Полка";
    shelf.Edges = {};
    job.Rows.push_back(shelf);
    lamira::CutRun run;
    lamira::NullProgress progress;
    run.Run(job, progress);
    const std::vector<Label> labels = lamira::runLabels(run);
    QCOMPARE(int(labels.size()), 3);
    const auto named = [&](const char *name) {
        return *std::find_if(labels.begin(), labels.end(),
                             [&](const Label &l) { return l.Name == QString::fromUtf8(name); });
    };
    using B = lamira::BandedSides;
    const Label doorLabel = named("Дверь");
    QCOMPARE(doorLabel.CutSize, QStringLiteral("716 × 398"));
    QCOMPARE(doorLabel.FinishedSize, QStringLiteral("720 × 400"));
    // Not turned: Д1 above, Ш1 left, Ш2 right.
    QCOMPARE(doorLabel.Banded, (B{true, false, true, true}));
    QCOMPARE(QSize(doorLabel.LyingWidth, doorLabel.LyingHeight), QSize(716, 398));
    const Label plinthLabel = named("Цоколь");
    QCOMPARE(plinthLabel.CutSize, QStringLiteral("500 × 2198"));
    QCOMPARE(plinthLabel.FinishedSize, QStringLiteral("500 × 2200"));
    // Turned a quarter: its Д1 is the left side as it lies.
    QCOMPARE(QSize(plinthLabel.LyingWidth, plinthLabel.LyingHeight), QSize(2198, 500));
    QCOMPARE(plinthLabel.Banded, (B{false, false, true, false}));
    const Label shelfLabel = named("Полка");
    QVERIFY(shelfLabel.FinishedSize.isEmpty() && !shelfLabel.hasBands());

    // On the page: "чистовой" and the size, and one picture of the sides
    // (four thin lines and a bar per banded side) beside the QR code,
    // inside the label and clear of the text.
    LabelOptions options;
    options.Layout = QStringLiteral("roll-62x29");
    options.Qr = true;
    const Report report = lamira::labelReport({doorLabel, shelfLabel}, options);
    QCOMPARE(report.pageCount(), 2);
    const auto texts = [](const lamira::ReportPage &page) {
        QStringList out;
        for (const ReportBox &b : page.Boxes)
            out << b.Text;
        return out;
    };
    QVERIFY(texts(report.Pages[0]).contains(QStringLiteral("чистовой 720 × 400")));
    QVERIFY(!texts(report.Pages[1]).join(' ').contains(QStringLiteral("чистовой")));
    const auto pictures = [](const lamira::ReportPage &page) {
        std::vector<ReportBox> out;
        for (const ReportBox &b : page.Boxes)
            if (b.kind == ReportBox::Kind::Bars)
                out.push_back(b);
        return out;
    };
    QCOMPARE(int(pictures(report.Pages[1]).size()), 2); // the bar code and the QR code
    const std::vector<ReportBox> boxes = pictures(report.Pages[0]);
    QCOMPARE(int(boxes.size()), 3);
    const auto marks = std::find_if(boxes.begin(), boxes.end(),
                                    [&](const ReportBox &b) { return b.Bars->size() == 4 + 3; });
    QVERIFY(marks != boxes.end());
    const QRectF picture(marks->Left, marks->Top, marks->Width, marks->Height);
    QVERIFY(picture.width() > picture.height()); // lying along, as on the map
    QVERIFY(QRectF(0, 0, 62, 29).contains(picture));
    for (const ReportBox &b : report.Pages[0].Boxes) {
        if (b.kind == ReportBox::Kind::Text && !b.Text.isEmpty())
            QVERIFY2(!picture.intersects(QRectF(b.Left, b.Top, b.Width, b.Height)),
                     qPrintable(b.Text));
    }
}

void TestLabels::pages_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QRectF>("first");
    // 30 labels from label 20: 5 on the first sheet, 24 on the second, 1 more.
    QTest::newRow("A4 70x36") << "a4-70x36" << 20 << 3 << QRectF(70, 4.5 + 6 * 36, 70, 36);
    QTest::newRow("A4 63.5x38.1") << "a4-63.5x38.1" << 1 << 2 << QRectF(7.21, 15.15, 63.5, 38.1);
    QTest::newRow("roll 62x29") << "roll-62x29" << 20 << 30 << QRectF(0, 0, 62, 29);
    QTest::newRow("roll 89x36") << "roll-89x36" << 1 << 30 << QRectF(0, 0, 89, 36);
}

// The labels sit where the stock has them, from the label asked for, moved
// by the printer's offsets; nothing of a label leaves it.
void TestLabels::pages()
{
    QFETCH(QString, layout);
    QFETCH(int, start);
    QFETCH(int, pages);
    QFETCH(QRectF, first);
    LabelOptions options;
    options.Layout = layout;
    options.Start = start;
    options.OffsetX = 1.5;
    options.OffsetY = -1;
    options.Qr = true;
    const Report report = lamira::labelReport(numberedLabels(30), options);
    const lamira::LabelLayout &l = lamira::labelLayout(layout);
    QCOMPARE(report.pageCount(), pages);
    QCOMPARE(report.PageWidth, l.PageWidth);
    QCOMPARE(report.PageHeight, l.PageHeight);
    const QRectF firstLabel = first.translated(1.5, -1);
    int labels = 0;
    for (const lamira::ReportPage &page : report.Pages) {
        for (const ReportBox &box : page.Boxes) {
            const QRectF r(box.Left, box.Top, box.Width, box.Height);
            // The label the box belongs to: the one whose rectangle holds its corner.
            const int column = int((box.Left - l.Left - 1.5) / l.StepX);
            const int row = int((box.Top - l.Top + 1) / l.StepY);
            const QRectF label(l.Left + column * l.StepX + 1.5, l.Top + row * l.StepY - 1,
                               l.LabelWidth, l.LabelHeight);
            QVERIFY2(label.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(r), qPrintable(box.Text));
            if (box.kind == ReportBox::Kind::Bars) {
                QVERIFY(box.Bars && !box.Bars->empty());
                ++labels;
            }
            for (const QString &line : box.Text.split('\n'))
                QVERIFY2(lamira::textWidth(line, box.fontSize(), box.Bold) <=
                             box.Width - 2 * lamira::ReportPaper::TextGap,
                         qPrintable(line));
        }
    }
    QCOMPARE(labels, 2 * 30); // a bar code and a QR code each
    const ReportBox &name = report.Pages.front().Boxes.front();
    QVERIFY(firstLabel.contains(QPointF(name.Left, name.Top)));
}

void TestLabels::barcodesScan_data()
{
    QTest::addColumn<QString>("layout");
    for (const lamira::LabelLayout &l : lamira::labelLayouts())
        QTest::newRow(qPrintable(l.Id)) << l.Id;
}

// A page of each layout printed to PDF and read at 300 dpi, label by label
// as a scanner sees them: each gives its own id as Code 128 and as QR code.
void TestLabels::barcodesScan()
{
    QFETCH(QString, layout);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QFAIL("pdftoppm (poppler-utils) and zbarimg (zbar-tools) are needed: scripts/deps.sh");
    LabelOptions options;
    options.Layout = layout;
    options.Qr = true;
    const lamira::LabelLayout &l = lamira::labelLayout(layout);
    const std::vector<Label> labels = numberedLabels(l.perPage());
    const Report report = lamira::labelReport(labels, options);
    QTemporaryDir dir;
    QFile pdf(dir.filePath("labels.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write(lamira::pdfDocument(report));
    pdf.close();
    QCOMPARE(QProcess::execute(pdftoppm, {"-r", "300", "-gray", "-png", "-singlefile",
                                          pdf.fileName(), dir.filePath("page")}),
             0);
    const QImage page(dir.filePath("page.png"));
    QVERIFY(!page.isNull());
    const double dotsPerMm = 300 / 25.4;
    QStringList files;
    for (int i = 0; i < l.perPage(); ++i) {
        const QRectF mm(l.Left + (i % l.Columns) * l.StepX, l.Top + (i / l.Columns) * l.StepY,
                        l.LabelWidth, l.LabelHeight);
        const QRect dots(int(mm.left() * dotsPerMm), int(mm.top() * dotsPerMm),
                         int(mm.width() * dotsPerMm), int(mm.height() * dotsPerMm));
        files << dir.filePath(QStringLiteral("label-%1.png").arg(i));
        QVERIFY(page.copy(dots).save(files.last()));
    }
    QProcess zbar;
    zbar.start(zbarimg, QStringList{"--quiet"} + files);
    QVERIFY(zbar.waitForFinished(120000));
    // zbarimg reads the files in turn; each label's two codes come together.
    QStringList read =
        QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (const Label &label : labels) {
        QStringList pair{"CODE-128:" + label.Id, "QR-Code:" + label.Id};
        expected << pair;
    }
    for (qsizetype i = 0; i + 1 < read.size(); i += 2) {
        if (read[i] > read[i + 1])
            read.swapItemsAt(i, i + 1);
    }
    QCOMPARE(read, expected);
}

void TestLabels::badBarcodes()
{
    QVERIFY(!lamira::encodeBarcode(lamira::Symbology::Code128, QByteArray()).valid());
    const lamira::BarcodeModules code = lamira::encodeBarcode(lamira::Symbology::Code128, "12-7-3");
    QVERIFY(code.valid());
    // Too narrow for modules of 0.25 mm: no bars rather than bars that scan wrong.
    QVERIFY(lamira::placeBars(code, 10, 5, 0.25, 0.5).empty());
    const auto bars = lamira::placeBars(code, 60, 5, 0.25, 0.5);
    QVERIFY(!bars.empty());
    // Centred, with room for the quiet zones.
    QVERIFY(bars.front().left() >= 10 * 0.25);
    QVERIFY(bars.back().right() <= 60 - 10 * 0.25);
}

// The form before the preview: the stock and its first free label, how
// many labels on how many sheets; a roll has no first label to choose.
void TestLabels::labelsForm()
{
    LabelOptions defaults;
    defaults.Qr = true;
    defaults.OffsetX = 2;
    TLabelsForm form(30, defaults);
    QCOMPARE(form.LabelLayoutBox->currentData().toString(), QString("a4-70x36"));
    QVERIFY(form.LabelQrBox->isChecked());
    QCOMPARE(form.CountLabel->text(), QString("Этикеток: 30, листов: 2"));
    form.StartBox->setValue(20); // 5 on the first sheet, 24, 1
    QCOMPARE(form.CountLabel->text(), QString("Этикеток: 30, листов: 3"));
    QCOMPARE(form.StartBox->maximum(), 24);
    QCOMPARE(form.options().Start, 20);
    QCOMPARE(form.options().OffsetX, 2.0);

    form.LabelLayoutBox->setCurrentIndex(form.LabelLayoutBox->findData("roll-89x36"));
    QVERIFY(!form.StartBox->isEnabled());
    QCOMPARE(form.CountLabel->text(), QString("Этикеток: 30"));
    QCOMPARE(form.options().Start, 1);
    QCOMPARE(form.options().Layout, QString("roll-89x36"));
    form.LabelLayoutBox->setCurrentIndex(form.LabelLayoutBox->findData("a4-63.5x38.1"));
    QCOMPARE(form.StartBox->maximum(), 21);
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
