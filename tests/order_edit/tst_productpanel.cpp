#include "edges_ui/edgecell.h"
#include "order_edit/editinfomake.h"
#include "typing.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using lamira::test::typeText;

namespace {

const lamira::OrderLine Side{"1", "Бок", "720", "560", "2", "ЛДСП", "нет", "0.806400", "да"};
const lamira::OrderLine Shelf{"2",    "Полка", "564",      "540", "3",
                              "ЛДСП", "да",    "0.913680", "нет", {{"ПВХ 2", "", "ПВХ 0,4", ""}}};

} // namespace

// The product panel on its own, without a sheet or a database: the values it
// gives and takes, and the requests it sends for what it cannot do itself.
class ProductPanelTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void productRoundTrip_data();
    void productRoundTrip();
    void typedRowsBecomeTheProduct();
    void materialForAllRows();
    void longMaterialShowsItsStart();
    void requests();
    void removeRowRenumbersAndTotals();

private:
    std::unique_ptr<TEditInfoMake> m_panel;
};

void ProductPanelTest::init()
{
    m_panel = std::make_unique<TEditInfoMake>();
    m_panel->setDecimalPoint(".");
    m_panel->resize(1000, 300);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void ProductPanelTest::cleanup()
{
    m_panel.reset();
}

void ProductPanelTest::productRoundTrip_data()
{
    QTest::addColumn<QList<lamira::OrderLine>>("lines");
    QTest::addColumn<QString>("totalArea");

    QTest::newRow("two lines") << QList<lamira::OrderLine>{Side, Shelf} << "1.72";
    QTest::newRow("no lines") << QList<lamira::OrderLine>{} << "0";
}

// A stored product goes into an empty panel and comes back unchanged, with
// the input row below its lines and the total of the stored areas.
void ProductPanelTest::productRoundTrip()
{
    QFETCH(QList<lamira::OrderLine>, lines);
    QFETCH(QString, totalArea);
    const lamira::OrderProduct product{"3", "Шкаф 'Кухня'", "2", "левый", lines};
    m_panel->FormShow(false);
    int afterLine = 0;
    m_panel->setProduct(product, [&] { ++afterLine; });

    QCOMPARE(afterLine, int(lines.size()));
    QCOMPARE(m_panel->RowCount, int(lines.size()) + 1);
    QCOMPARE(m_panel->cell(m_panel->RowCount - 1, TEditInfoMake::NameColumn)->text(), QString());
    QCOMPARE(m_panel->Edit2->text(), totalArea);
    const lamira::OrderProduct back = m_panel->product();
    QCOMPARE(back.number, product.number);
    QCOMPARE(back.name, product.name);
    QCOMPARE(back.quantity, product.quantity);
    QCOMPARE(back.comment, product.comment);
    QCOMPARE(back.lines.size(), lines.size());
    for (int r = 0; r < lines.size(); ++r) {
        const lamira::OrderLine &a = back.lines.at(r);
        const lamira::OrderLine &b = lines.at(r);
        QCOMPARE(a.edges, b.edges);
        QCOMPARE((QStringList{a.number, a.name, a.length, a.width, a.quantity, a.material,
                              a.texture, a.area, a.cut}),
                 (QStringList{b.number, b.name, b.length, b.width, b.quantity, b.material,
                              b.texture, b.area, b.cut}));
    }
}

void ProductPanelTest::typedRowsBecomeTheProduct()
{
    m_panel->FormShow();
    typeText(m_panel->NameEdit, "Стол");
    const QStringList cells{"Крышка", "1200", "600", "1"};
    for (int c = 0; c < cells.size(); ++c)
        typeText(m_panel->cell(0, TEditInfoMake::NameColumn + c), cells.at(c));
    const lamira::OrderProduct product = m_panel->product();
    QCOMPARE(product.name, QString("Стол"));
    QCOMPARE(product.lines.size(), 1); // the input row is not part of it
    QCOMPARE(product.lines.at(0).area, QString("0.72"));
    QCOMPARE(product.lines.at(0).texture, QString("нет"));
    QCOMPARE(product.lines.at(0).cut, QString("да"));
}

void ProductPanelTest::materialForAllRows()
{
    m_panel->FormShow(false);
    m_panel->setProduct({"1", "Шкаф", "1", "", {Side, Shelf}});
    m_panel->setMaterialForAllRows("МДФ 'Дуб'");
    QCOMPARE(m_panel->RowCount, 3);
    for (int r = 0; r < m_panel->RowCount; ++r)
        QCOMPARE(m_panel->material(r), QString("МДФ 'Дуб'"));
    m_panel->setMaterial(1, "ЛДСП");
    QCOMPARE(m_panel->product().lines.at(1).material, QString("ЛДСП"));
}

// The material cell is narrow: it shows the beginning of a long name, and
// the whole name as its tooltip, however the name came in.
void ProductPanelTest::longMaterialShowsItsStart()
{
    const QString name = "ЛДСП Белый шагрень 16 мм Egger W1000 ST9";
    lamira::OrderLine line = Side;
    line.material = name;
    m_panel->FormShow(false);
    m_panel->setProduct({"1", "Шкаф", "1", "", {line}});
    m_panel->setMaterialForAllRows(name);
    m_panel->setMaterial(0, name);
    for (int r = 0; r < m_panel->RowCount; ++r) {
        const QLineEdit *cell = m_panel->cell(r, TEditInfoMake::MaterialColumn);
        QVERIFY(cell->fontMetrics().horizontalAdvance(name) > cell->width());
        QCOMPARE(cell->cursorPosition(), 0);
        QCOMPARE(cell->toolTip(), name);
    }
}

// What needs the sheet or the database is asked for; the panel itself
// changes nothing until it is answered.
void ProductPanelTest::requests()
{
    m_panel->FormShow(false);
    m_panel->setProduct({"1", "Шкаф", "1", "", {Side, Shelf}});
    QSignalSpy material(m_panel.get(), &TEditInfoMake::materialRequested);
    QSignalSpy line(m_panel.get(), &TEditInfoMake::lineRemovalRequested);
    QSignalSpy removal(m_panel.get(), &TEditInfoMake::removeRequested);
    QSignalSpy exported(m_panel.get(), &TEditInfoMake::exportRequested);

    QTest::mouseClick(m_panel->cell(1, TEditInfoMake::MaterialColumn), Qt::LeftButton);
    QCOMPARE(material.size(), 1);
    QCOMPARE(material.at(0).at(0).toInt(), 1);
    QCOMPARE(m_panel->material(1), QString("ЛДСП"));

    QTest::mouseClick(m_panel->cell(1, TEditInfoMake::NameColumn), Qt::LeftButton);
    m_panel->N3->trigger();
    QCOMPARE(line.size(), 1);
    QCOMPARE(line.at(0).at(0).toInt(), 1);
    QCOMPARE(m_panel->RowCount, 3);
    // The input row is never removed.
    QTest::mouseClick(m_panel->cell(2, TEditInfoMake::NameColumn), Qt::LeftButton);
    m_panel->N3->trigger();
    QCOMPARE(line.size(), 1);

    m_panel->N4->trigger();
    m_panel->N2->trigger();
    QCOMPARE(removal.size(), 1);
    QCOMPARE(exported.size(), 1);
    QCOMPARE(m_panel->product().lines.size(), 2);
}

void ProductPanelTest::removeRowRenumbersAndTotals()
{
    m_panel->FormShow(false);
    m_panel->setProduct({"1", "Шкаф", "1", "", {Side, Shelf, Side}});
    m_panel->removeRow(0);
    const lamira::OrderProduct product = m_panel->product();
    QCOMPARE(product.lines.size(), 2);
    QCOMPARE(product.lines.at(0).name, QString("Полка"));
    // The cell "Кромка" goes with its row and stands beside it.
    QCOMPARE(product.lines.at(0).edges, Shelf.edges);
    QVERIFY(product.lines.at(1).edges.isEmpty());
    QCOMPARE(m_panel->EdgeCells.size(), m_panel->RowCount);
    for (int r = 0; r < m_panel->RowCount; ++r)
        QCOMPARE(m_panel->EdgeCells.at(r)->y(), m_panel->cell(r, 0)->y());
    QCOMPARE(product.lines.at(0).number, QString("1"));
    QCOMPARE(product.lines.at(1).number, QString("2"));
    QCOMPARE(m_panel->Edit1->text(), QString("5"));
    QCOMPARE(m_panel->Edit2->text(), QString("1.72"));
    m_panel->removeRow(2); // the input row stays
    QCOMPARE(m_panel->RowCount, 3);
}

QTEST_MAIN(ProductPanelTest)
#include "tst_productpanel.moc"
