// "Склад остатков": the list with its filter and totals, adding by hand
// with red cells for bad input, editing the place and writing off.

#include "messagerecorder.h"
#include "remnants_ui/remnantstockform.h"
#include "shell/cellmark.h"
#include "store/materialbank.h"
#include "store/remnantstock.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using lamira::Database;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;
namespace RemnantStock = lamira::RemnantStock;

// Each slot builds its own form over the database that init fills, and cleanup drops that
// database, so no remnant, material or change carries over to the next test.
class RemnantStockFormTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fixture.reset(); }

    void listFilterAndTotals();
    void addByHand();
    void badInputTurnsRed_data();
    void badInputTurnsRed();
    void placeIsEditedInItsCell();
    void writeOffAsks();

private:
    Database &db() { return m_fixture->db(); }
    // Reads the code column of every grid row in display order, so one comparison checks both
    // which remnants are shown and their order.
    QStringList codes(const TRemnantStockForm &form) const
    {
        QStringList out;
        for (int r = 0; r < form.RemnantGrid->rowCount(); ++r)
            out << form.RemnantGrid->item(r, TRemnantStockForm::CodeColumn)->text();
        return out;
    }
    // Created anew in init and reset in cleanup, so every test starts from the same five remnants.
    std::unique_ptr<TestDatabase> m_fixture;
};

void RemnantStockFormTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    // Both materials get the size 2000, which the "larger than every sheet" case relies on.
    for (const char *name : {"ЛДСП 16", "МДФ 19"}) {
        QVERIFY(lamira::MaterialBank::addMaterial(db(), "Плиты", name));
        QVERIFY(lamira::MaterialBank::toggleSize(db(), name, 2000));
    }
    // Rows go straight into the table, bypassing the bank: О-4 is used and shows only with
    // ShowAll, and О-5's material was never added to the bank.
    for (const auto &[code, material, w, h, state] :
         {std::tuple{"О-1", "ЛДСП 16", 1190, 600, "склад"},
          {"О-2", "ЛДСП 16", 400, 200, "склад"},
          {"О-3", "МДФ 19", 900, 450, "склад"},
          {"О-4", "ЛДСП 16", 800, 500, "использован"},
          {"О-5", "Снятый с продажи", 700, 300, "склад"}})
        db().execute("Insert Into Remnants (Code, Material, Width, Height, State) "
                     "Values (?, ?, ?, ?, ?)",
                     {code, material, w, h, state});
}

void RemnantStockFormTest::listFilterAndTotals()
{
    TRemnantStockForm form(db());
    form.FormShow();
    QCOMPARE(form.windowTitle(), QString("Склад остатков"));
    // By material, then code; used and written-off ones only when asked.
    QCOMPARE(codes(form), (QStringList{"О-1", "О-2", "О-3", "О-5"}));
    // The area sums the four shown remnants: 714000 + 80000 + 405000 + 210000 = 1409000 mm2,
    // printed as 1.409 in the current locale.
    QCOMPARE(form.Totals->text(),
             QString("Показано остатков: 4; на складе: 4, площадь %1 м2")
                 .arg(QLocale().toString((1190.0 * 600 + 400 * 200 + 900 * 450 + 700 * 300) / 1e6,
                                         'f', 3)));
    // A material gone from the bank can still be looked up.
    QVERIFY(form.MaterialFilter->findText("Снятый с продажи") > 0);
    // The add box offers only materials in the bank, while the filter above also lists those used
    // by stored remnants.
    QCOMPARE(form.AddMaterial->findText("Снятый с продажи"), -1);

    form.MaterialFilter->setCurrentText("ЛДСП 16");
    QCOMPARE(codes(form), (QStringList{"О-1", "О-2"}));
    form.ShowAll->setChecked(true);
    QCOMPARE(codes(form), (QStringList{"О-1", "О-2", "О-4"}));
    // keyClicks types after the existing text; with minimum length 800 and width 500, О-1 (1190 x
    // 600) and О-4 (800 x 500) stay and О-2 (400 x 200) goes, so both bounds include the value
    // itself.
    QTest::keyClicks(form.MinLengthFilter, "800");
    QTest::keyClicks(form.MinWidthFilter, "500");
    QCOMPARE(codes(form), (QStringList{"О-1", "О-4"}));
    // A filter that is no number turns red and keeps the list.
    QTest::keyClicks(form.MinWidthFilter, "x");
    // The width box now holds "500x"; the mark shows it and the list keeps the last good filter.
    QVERIFY(lamira::isMarked(form.MinWidthFilter));
    QCOMPARE(codes(form), (QStringList{"О-1", "О-4"}));
}

void RemnantStockFormTest::addByHand()
{
    // The recorder captures every message the form shows, so an empty list means the add went
    // through without any warning.
    MessageRecorder messages;
    TRemnantStockForm form(db());
    form.FormShow();
    form.AddMaterial->setCurrentText("МДФ 19");
    QTest::keyClicks(form.AddLength, "1500");
    QTest::keyClicks(form.AddWidth, "700");
    form.AddPlace->setText("Стеллаж 'В'");
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    QVERIFY(messages.texts().isEmpty());
    // Exactly one match is expected for these values, the new remnant, and not О-3, the other МДФ
    // 19 row at 900 long.
    const auto added = RemnantStock::list(db(), {"МДФ 19", 1500, 0, false});
    QCOMPARE(added.size(), 1);
    // The place is kept as typed, quote marks included.
    QCOMPARE(added.front().Place, QString("Стеллаж 'В'"));
    // The new one is in the list and chosen; the sizes are cleared for the next.
    QVERIFY(codes(form).contains(added.front().Code));
    // The new remnant is also the current row, found by its code in column 0.
    QCOMPARE(form.RemnantGrid->item(form.RemnantGrid->currentRow(), 0)->text(), added.front().Code);
    QVERIFY(form.AddLength->text().isEmpty() && form.AddWidth->text().isEmpty());
}

// Each row puts one pair of bad or good values in the two size boxes and names the box expected to
// turn red.
void RemnantStockFormTest::badInputTurnsRed_data()
{
    // The box is found with findChild by this name, so each size box's objectName must equal its
    // member name.
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("red"); // the box shown red

    // Letters in the length are not a number, so the length box is marked.
    QTest::newRow("letters") << "дл"
                             << "600"
                             << "AddLength";
    QTest::newRow("zero width") << "1000"
                                << "0"
                                << "AddWidth";
    QTest::newRow("negative") << "-5"
                              << "600"
                              << "AddLength";
    // 2100 is larger than the 2000 size init toggled for both materials; the mark is expected on
    // the length box although the large value is typed as the width.
    QTest::newRow("larger than every sheet") << "1000"
                                             << "2100"
                                             << "AddLength";
}

void RemnantStockFormTest::badInputTurnsRed()
{
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, red);
    MessageRecorder messages;
    TRemnantStockForm form(db());
    form.FormShow();
    // The row count before the click is kept so the test can show that rejected input adds no
    // remnant.
    const int before = db().select("Select * From Remnants").rowCount();
    form.AddLength->setText(length);
    form.AddWidth->setText(width);
    QTest::mouseClick(form.AddButton, Qt::LeftButton);
    QCOMPARE(db().select("Select * From Remnants").rowCount(), before);
    auto *box = form.findChild<QLineEdit *>(red);
    QVERIFY(lamira::isMarked(box));
    QCOMPARE(messages.texts().size(), 1);
    // The tooltip equals the single message shown, so the reason stays on the box after the
    // message is gone.
    QCOMPARE(box->toolTip(), messages.texts().front());
    // Typing again clears the mark.
    QTest::keyClick(box, Qt::Key_Backspace);
    // One Backspace edits the box, and any edit clears the mark.
    QVERIFY(!lamira::isMarked(box));
}

void RemnantStockFormTest::placeIsEditedInItsCell()
{
    MessageRecorder messages;
    TRemnantStockForm form(db());
    form.FormShow();
    // The row is looked up by code because the grid sorts by material and then code.
    const int row = int(codes(form).indexOf("О-1"));
    // Only the place is editable.
    QVERIFY(!(form.RemnantGrid->item(row, TRemnantStockForm::WidthColumn)->flags() &
              Qt::ItemIsEditable));
    // Setting the cell text alone writes the place to the database; there is no separate save
    // step.
    form.RemnantGrid->item(row, TRemnantStockForm::PlaceColumn)->setText("Полка 2");
    QCOMPARE(db().select("Select Place From Remnants Where Code='О-1'").text("Place"),
             QString("Полка 2"));
    // A row deleted meanwhile by another workstation is said so.
    db().execute("Delete From Remnants Where Code='О-2'");
    // The row is deleted only in the database, so the grid still shows it until the edit finds it
    // missing.
    const int gone = int(codes(form).indexOf("О-2"));
    form.RemnantGrid->item(gone, TRemnantStockForm::PlaceColumn)->setText("Полка 3");
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().front().contains("О-2"));
    // After the message the stale row is dropped from the grid.
    QVERIFY(!codes(form).contains("О-2"));
}

void RemnantStockFormTest::writeOffAsks()
{
    MessageRecorder messages;
    TRemnantStockForm form(db());
    form.FormShow();
    // With no row chosen the click shows only a prompt and asks nothing.
    QTest::mouseClick(form.WriteOffButton, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{"Выберите остаток, который надо списать"});
    form.RemnantGrid->selectRow(int(codes(form).indexOf("О-3")));
    messages.clear();
    // The queued No answers the confirmation, so the remnant stays.
    messages.answer(lamira::MessageAnswer::No);
    QTest::mouseClick(form.WriteOffButton, Qt::LeftButton);
    QVERIFY(codes(form).contains("О-3"));
    messages.answer(lamira::MessageAnswer::Yes);
    QTest::mouseClick(form.WriteOffButton, Qt::LeftButton);
    // The last message is the confirmation naming the chosen code.
    QVERIFY(messages.texts().last().startsWith("Списать остаток О-3"));
    QVERIFY(!codes(form).contains("О-3"));
    // Writing off keeps the row and sets its state, so it leaves the list without leaving the
    // database.
    QCOMPARE(db().select("Select State From Remnants Where Code='О-3'").text("State"),
             QString("списан"));
}

QTEST_MAIN(RemnantStockFormTest)
#include "tst_remnantstockform.moc"
