#include "app/windows.h"
#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "edges_ui/edgecell.h"
#include "messagerecorder.h"
#include "modal.h"
#include "order_edit/editinfomake.h"
#include "order_edit/ordersheet.h"
#include "shell/filedialogs.h"
#include "shell/localnumbers.h"
#include "store/bandbank.h"
#include "store/cuttingjob.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/runinput.h"
#include "store/settingsstore.h"
#include "testdatabase.h"
#include "typing.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using lamira::Database;
using lamira::LineEdges;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;
using lamira::test::whenModal;
namespace BandBank = lamira::BandBank;
namespace MaterialBank = lamira::MaterialBank;

namespace {

const QString Board = "ЛДСП 'Белый'";
const QString Thick = "ПВХ 2";
const QString Thin = "ПВХ 0,4";

void bankMaterial(Database &db, double price)
{
    QVERIFY(MaterialBank::addMaterial(db, "Плиты", Board));
    QVERIFY(MaterialBank::setSawWidth(db, Board, "4"));
    for (int h : {1000, 1250, 1500, 2000})
        QVERIFY(MaterialBank::toggleSize(db, Board, h));
    MaterialBank::setPrice(db, Board, price);
}

BandBank::Band band(const QString &name, double thickness, double price)
{
    BandBank::Band b;
    b.name = name;
    b.thickness = thickness;
    b.price = price;
    return b;
}

} // namespace

// Edge bands and prices in the program: the band bank under "Банки", the
// cell "Кромка" of the order rows and its editor, saving and loading the
// edges, the order file's note, and the quote of an order never stored.
class EdgesFlowTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bandBankThroughTheMenu();
    void materialPriceIsTypedInTheBank_data();
    void materialPriceIsTypedInTheBank();
    void edgeCellChoosesAndSavesTheBands();
    void deletedBandShowsTheRowRed();
    void orderFileSaysTheEdgesStayBehind();
    void quoteCutsTheSheetAloneAndStoresNothing();
    void quoteOfARowThatCannotBeSavedNamesIt();

private:
    TMainForm *form() const { return m_windows->MainForm.get(); }
    Database &db() const { return m_fixture->db(); }
    // A new order with one product whose first row is a door 720 x 400.
    TEditInfoMake *doorOnTheSheet();

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<lamira::Windows> m_windows;
    lamira::NullProgress m_quiet;
};

void EdgesFlowTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<MessageRecorder>();
    m_windows = std::make_unique<lamira::Windows>(db());
    form()->orderSheet()->setDecimalPoint(".");
    form()->setRunProgress(&m_quiet);
    form()->FormShow();
}

void EdgesFlowTest::cleanup()
{
    lamira::setFileDialogHandler({});
    m_windows.reset();
    m_messages.reset();
    m_fixture.reset();
}

TEditInfoMake *EdgesFlowTest::doorOnTheSheet()
{
    form()->NameEdit->setText("Кухня");
    form()->DateEdit2->setText("10.02.2024");
    form()->CustomerEdit->setText("Иванов");
    TEditInfoMake *panel = form()->AddProductPanel();
    panel->NameEdit->setText("Шкаф");
    panel->DateEdit1->setText("1");
    const QString cells[] = {"Дверь", "720", "400", "2"};
    for (int c = 0; c < 4; ++c)
        panel->cell(0, TEditInfoMake::NameColumn + c)->setText(cells[c]);
    panel->setMaterial(0, Board);
    return panel;
}

void EdgesFlowTest::bandBankThroughTheMenu()
{
    QVERIFY(BandBank::add(db(), band(Thick, 2, 35)));
    QString problem;
    QStringList shown;
    m_messages->answer(lamira::MessageAnswer::Yes); // the deletion's question
    whenModal([&](QWidget *modal) {
        auto *bank = qobject_cast<TBandBankForm *>(modal);
        QVERIFY(bank);
        QCOMPARE(bank->BandGrid->rowCount(), 1);
        bank->AddButton->click();
        QCOMPARE(bank->BandGrid->item(1, 0)->text(), QString("Новая кромка"));
        // Typed with a comma or a point; the last cell of the row stores it.
        bank->setCellText(1, TBandBankForm::NameColumn, Thin);
        bank->setCellText(1, TBandBankForm::ThicknessColumn, "0,4");
        bank->setCellText(1, TBandBankForm::PriceColumn, "8.50");
        // A negative overhang is refused, its cell red; the rest stays.
        bank->setCellText(1, TBandBankForm::OverhangColumn, "-5");
        problem = bank->BandGrid->item(1, TBandBankForm::OverhangColumn)->toolTip();
        // The name of the other band is refused with a message.
        bank->setCellText(1, TBandBankForm::OverhangColumn, "25");
        bank->setCellText(1, TBandBankForm::NameColumn, Thick);
        for (int r = 0; r < bank->BandGrid->rowCount(); ++r)
            shown << bank->BandGrid->item(r, 0)->text() + " " + bank->BandGrid->item(r, 1)->text() +
                         " " + bank->BandGrid->item(r, 4)->text();
        bank->BandGrid->setCurrentCell(0, 0);
        bank->DeleteButton->click();
        bank->CloseButton->click();
    });
    form()->BandBankItem->trigger();

    QCOMPARE(problem, QString("«-5» — не может быть отрицательным"));
    QCOMPARE(shown, (QStringList{"ПВХ 2 2 20", "ПВХ 0,4 0" + lamira::decimalSeparator() + "4 25"}));
    QVERIFY(m_messages->texts().contains("Кромка с таким именем уже существует"));
    const QList<BandBank::Band> bands = BandBank::bands(db());
    QCOMPARE(bands.size(), 1);
    QCOMPARE(bands[0].name, Thin);
    QCOMPARE(bands[0].thickness, 0.4);
    QCOMPARE(bands[0].overhang, 25.0);
    QCOMPARE(bands[0].price, 8.5);
}

void EdgesFlowTest::materialPriceIsTypedInTheBank_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("problem");
    QTest::newRow("comma") << "950,5" << 950.5 << "";
    QTest::newRow("point and blanks") << " 1 200.25 " << 1200.25 << "";
    QTest::newRow("empty is no price") << "" << 0.0 << "";
    QTest::newRow("negative") << "-950" << 620.0 << "«-950» — не может быть отрицательным";
    QTest::newRow("letters") << "дорого" << 620.0 << "«дорого» — не число";
    QTest::newRow("kopecks") << "10,505" << 620.0
                             << "«10,505» — не больше двух знаков после запятой";
}

void EdgesFlowTest::materialPriceIsTypedInTheBank()
{
    QFETCH(QString, typed);
    bankMaterial(db(), 620);
    TBankOfMaterialsForm *bank = m_windows->BankOfMaterialsForm.get();
    bank->FormShow();
    bank->MaterialTree->setCurrentItem(bank->MaterialTree->topLevelItem(0)->child(0));
    QCOMPARE(bank->Price->text(), lamira::moneyText(620));
    bank->Price->setText(typed);
    bank->PriceChange();
    QTEST(MaterialBank::material(db(), Board)->price, "stored");
    QTEST(bank->Price->toolTip(), "problem");
}

void EdgesFlowTest::edgeCellChoosesAndSavesTheBands()
{
    QVERIFY(BandBank::add(db(), band(Thick, 2, 35)));
    QVERIFY(BandBank::add(db(), band(Thin, 0.4, 8)));
    TEditInfoMake *panel = doorOnTheSheet();
    QCOMPARE(panel->EdgeCells.size(), 2); // the row and the input row

    QStringList offered;
    whenModal([&](QWidget *modal) {
        auto *editor = qobject_cast<TEdgeEditor *>(modal);
        QVERIFY(editor);
        for (int i = 0; i < editor->AllSides->count(); ++i)
            offered << editor->AllSides->itemText(i);
        // All four in 2 mm, then the Ш sides in 0.4 mm.
        editor->AllSides->setCurrentIndex(editor->AllSides->findText(Thick));
        emit editor->AllSides->activated(editor->AllSides->currentIndex());
        for (int side : {lamira::W1, lamira::W2})
            editor->SideBoxes[size_t(side)]->setCurrentIndex(
                editor->SideBoxes[size_t(side)]->findText(Thin));
        editor->OKButton->click();
    });
    QTest::mouseClick(panel->EdgeCells[0], Qt::LeftButton);
    QCOMPARE(offered, (QStringList{"", "нет", Thick, Thin}));
    const LineEdges door{{Thick, Thick, Thin, Thin}};
    QCOMPARE(panel->edges(0), door);
    QVERIFY(panel->EdgeCells[0]->toolTip().contains("Ш1: ПВХ 0,4"));

    // Cancelled, the editor changes nothing.
    whenModal([](QWidget *modal) {
        auto *editor = qobject_cast<TEdgeEditor *>(modal);
        editor->AllSides->setCurrentIndex(1);
        emit editor->AllSides->activated(1);
        editor->CancelButton->click();
    });
    QTest::mouseClick(panel->EdgeCells[0], Qt::LeftButton);
    QCOMPARE(panel->edges(0), door);

    // "Поменять местами" turns the detail, and its bands with it.
    panel->CurrentRowEdit = panel->cell(0, TEditInfoMake::LengthColumn);
    panel->N1Click();
    QCOMPARE(panel->edges(0), (LineEdges{{Thin, Thin, Thick, Thick}}));
    panel->N1Click();
    panel->N1Click();
    QCOMPARE(panel->edges(0), (LineEdges{{Thin, Thin, Thick, Thick}}));
    panel->N1Click();
    QCOMPARE(panel->edges(0), door);

    // "OK" stores the order with its edges; loading it shows them again.
    form()->SpeedButton7Click();
    // Should the sheet count as changed, its changes are dropped.
    m_messages->answer(lamira::MessageAnswer::No);
    m_messages->answer(lamira::MessageAnswer::No);
    const auto id = lamira::OrderStore::findByNumber(db(), form()->NumberEdit->text());
    QVERIFY(id);
    QCOMPARE(lamira::OrderStore::load(db(), *id).products[0].lines[0].edges, door);
    form()->NewItemClick();
    form()->OKButtonClick({*id, {}});
    QCOMPARE(form()->ProductPanels().size(), 1);
    QCOMPARE(form()->ProductPanels()[0]->edges(0), door);
    QVERIFY(!form()->ProductPanels()[0]->EdgeCells[0]->isWrong());
}

void EdgesFlowTest::deletedBandShowsTheRowRed()
{
    const auto thick = BandBank::add(db(), band(Thick, 2, 35));
    TEditInfoMake *panel = doorOnTheSheet();
    panel->setEdges(0, LineEdges{{Thick, "", "", ""}});
    QVERIFY(!panel->EdgeCells[0]->isWrong());
    BandBank::remove(db(), *thick);
    whenModal([](QWidget *modal) { qobject_cast<TBandBankForm *>(modal)->CloseButton->click(); });
    form()->BandBankItem->trigger();
    // The row keeps the name; the cell and its tooltip say it is gone.
    QCOMPARE(panel->edges(0).bands[0], Thick);
    QVERIFY(panel->EdgeCells[0]->isWrong());
    QVERIFY(panel->EdgeCells[0]->toolTip().contains("«ПВХ 2» — нет в банке кромки"));
}

void EdgesFlowTest::orderFileSaysTheEdgesStayBehind()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kitchen");
    lamira::setFileDialogHandler([&path](QFileDialog *) { return path; });
    TEditInfoMake *panel = doorOnTheSheet();
    form()->N13Click();
    QVERIFY(QFile::exists(path + ".dsc"));
    QVERIFY(m_messages->texts().isEmpty());

    panel->setEdges(0, LineEdges{{Thick, "", "", ""}});
    m_messages->answer(lamira::MessageAnswer::Yes); // replace the file
    form()->N13Click();
    const QStringList texts = m_messages->texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[1], QString("Заказ сохранён в файл '%1.dsc', но кромка деталей не сохранена: в "
                               "файле заказа для неё нет полей. Она сохраняется в базе данных.")
                           .arg(path));
}

void EdgesFlowTest::quoteCutsTheSheetAloneAndStoresNothing()
{
    bankMaterial(db(), 1000);
    QVERIFY(BandBank::add(db(), band(Thick, 2, 35)));
    lamira::SettingsStore::setPriceSettings(db(), {true, 10, 50});
    TEditInfoMake *panel = doorOnTheSheet();
    panel->setEdges(0, LineEdges{{Thick, Thick, Thick, Thick}});
    panel->cell(1, TEditInfoMake::NameColumn)->setText("Полка");
    const QString shelf[] = {"600", "300", "1"};
    for (int c = 0; c < 3; ++c)
        panel->cell(1, TEditInfoMake::LengthColumn + c)->setText(shelf[c]);
    panel->setMaterial(1, "Нет в банке");

    // What the quote must come to: the same sheet cut as a job.
    const lamira::CutJob job = lamira::RunInput::orderJob(db(), form()->sheetContent());
    lamira::CutRun expected;
    expected.Run(job, m_quiet);
    const auto maps = expected.MapStore.View();
    const auto bands = lamira::bandTotals(maps, expected.Prices);
    const lamira::OrderCosts costs = lamira::orderCosts(maps, bands, expected.Prices);
    QVERIFY(costs.Material > 0 && costs.Bands > 0 && costs.Cuts > 0);

    QString total;
    QStringList notes;
    QStringList articles;
    whenModal([&](QWidget *modal) {
        auto *quote = qobject_cast<TQuoteForm *>(modal);
        QVERIFY(quote);
        total = quote->TotalLabel->text();
        notes = quote->NotesBox->toPlainText().split('\n');
        for (int r = 0; r < quote->QuoteGrid->rowCount(); ++r)
            articles << quote->QuoteGrid->item(r, 0)->text().trimmed() + ": " +
                            quote->QuoteGrid->item(r, 3)->text();
        quote->CloseButton->click();
    });
    form()->QuoteButton->click();

    QCOMPARE(total, "Итого: " + lamira::moneyText(costs.Total) + " руб.");
    QCOMPARE(articles, (QStringList{"Материал: " + lamira::moneyText(costs.Material),
                                    Board + ": " + lamira::moneyText(costs.Material),
                                    "Кромка: " + lamira::moneyText(costs.Bands),
                                    Thick + ": " + lamira::moneyText(costs.Bands),
                                    "Резы: " + lamira::moneyText(costs.Cuts)}));
    QVERIFY(notes.contains("Материала 'Нет в банке' нет в банке материалов,детали с данным "
                           "материалом будут нераскроены"));
    QVERIFY(notes.contains("Не раскроено деталей: 1; они в стоимость не вошли."));
    // Nothing stored, no job, no message box.
    QCOMPARE(db().select("Select Count(*) As n From Orders").integer("n"), 0);
    QVERIFY(lamira::CuttingJob::entries(db()).isEmpty());
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!form()->cutRun());
}

void EdgesFlowTest::quoteOfARowThatCannotBeSavedNamesIt()
{
    bankMaterial(db(), 1000);
    TEditInfoMake *panel = doorOnTheSheet();
    panel->cell(0, TEditInfoMake::WidthColumn)->setText("4OO");
    form()->QuoteButton->click();
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->texts()[0].contains("ширина «4OO» — не целое число"));
    QVERIFY(m_messages->texts()[0].endsWith("Стоимость не рассчитана."));
}

QTEST_MAIN(EdgesFlowTest)
#include "tst_edgesflow.moc"
