#include "messagerecorder.h"
#include "order_edit/editinfomake.h"
#include "order_edit/excelimport.h"
#include "shell/filedialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using lamira::test::MessageRecorder;

namespace {

// Everything of a panel the import may change.
struct PanelState
{
    QStringList cells;
    int rowCount;
    QString quantity;
    QString area;
    int height;

    bool operator==(const PanelState &) const = default;
};

PanelState stateOf(const TEditInfoMake *panel)
{
    PanelState s{{}, panel->RowCount, panel->Edit1->text(), panel->Edit2->text(), panel->height()};
    for (const QLineEdit *edit : panel->RowEdits)
        s.cells << edit->text();
    return s;
}

QStringList rowTexts(const TEditInfoMake *panel, int row)
{
    QStringList out;
    for (int c = 0; c < TEditInfoMake::ColumnCount; ++c)
        out << panel->cell(row, c)->text();
    return out;
}

} // namespace

// ImportDetailsFromExcel on a product panel: rows appended as
// typing appends them, the totals, and a failed import that leaves the
// panel exactly as it was.
class ExcelImportTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void appendsAfterTheRowsThere();
    void emptyA2ImportsNothing();
    void edgeColumnsNamedInTheHeading();
    void failedImportLeavesThePanel_data();
    void failedImportLeavesThePanel();
    void popupEntryAsksForTheFile();

private:
    // A panel with one typed row: Полка 800 × 400 × 1 (0.32 m²).
    TEditInfoMake *panelWithARow();
    QString csv(const QByteArray &content);

    QTemporaryDir m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<TEditInfoMake> m_panel;
};

void ExcelImportTest::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_panel = std::make_unique<TEditInfoMake>();
    m_panel->setDecimalPoint(".");
    m_panel->resize(1000, 300);
}

void ExcelImportTest::cleanup()
{
    m_panel.reset();
    m_messages.reset();
}

TEditInfoMake *ExcelImportTest::panelWithARow()
{
    TEditInfoMake *panel = m_panel.get();
    panel->FormShow();
    const QStringList typed{"Полка", "800", "400", "1"};
    for (int i = 0; i < typed.size(); ++i)
        panel->cell(0, TEditInfoMake::NameColumn + i)->setText(typed.at(i));
    return panel;
}

QString ExcelImportTest::csv(const QByteArray &content)
{
    static int n = 0;
    const QString path = m_dir.filePath(QString("list%1.csv").arg(++n));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

void ExcelImportTest::appendsAfterTheRowsThere()
{
    TEditInfoMake *panel = panelWithARow();
    const int height = panel->height();
    ImportDetailsFromExcel(csv("Имя;Длина;Ширина;Кол-во\nБок;600,0;400;2\nДно;1200;600.0;1\n"
                               "\n;;;\nНиже пустой строки;1;1;1\n"),
                           panel);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(panel->RowCount, 4);
    QCOMPARE(rowTexts(panel, 0),
             (QStringList{"1", "Полка", "800", "400", "1", "", "нет", "0.32", "да"}));
    QCOMPARE(rowTexts(panel, 1),
             (QStringList{"2", "Бок", "600", "400", "2", "", "нет", "0.48", "да"}));
    QCOMPARE(rowTexts(panel, 2),
             (QStringList{"3", "Дно", "1200", "600", "1", "", "нет", "0.72", "да"}));
    QCOMPARE(rowTexts(panel, 3), (QStringList{"4", "", "", "", "", "", "нет", "", "да"}));
    QCOMPARE(panel->Edit1->text(), QString("4"));
    QCOMPARE(panel->Edit2->text(), QString("1.52"));
    QCOMPARE(panel->height(), height + 2 * TEditInfoMake::RowPitch);
}

void ExcelImportTest::edgeColumnsNamedInTheHeading()
{
    // Any order, any case, beside other columns; a column not named takes
    // no band, and a heading without them imports rows without edges.
    TEditInfoMake *panel = panelWithARow();
    ImportDetailsFromExcel(csv("Имя;Длина;Ширина;Кол-во;Примечание;кромка ш1;Кромка  Д1;Кромка Д2\n"
                               "Дверь;720;400;2;фасад;ПВХ 0,4; ПВХ 2 ;ПВХ 2\n"
                               "Полка;600;300;1;;;;\n"),
                           panel);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(panel->RowCount, 4);
    QCOMPARE(panel->edges(0), lamira::LineEdges());
    QCOMPARE(panel->edges(1), (lamira::LineEdges{{"ПВХ 2", "ПВХ 2", "ПВХ 0,4", ""}}));
    QVERIFY(panel->edges(2).isEmpty());
    QCOMPARE(panel->product().lines.at(1).edges, panel->edges(1));
}

void ExcelImportTest::emptyA2ImportsNothing()
{
    TEditInfoMake *panel = panelWithARow();
    const PanelState before = stateOf(panel);
    ImportDetailsFromExcel(csv("Имя;Длина\n;600;400;2\nБок;1;1;1\n"), panel);
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(stateOf(panel) == before);
}

void ExcelImportTest::failedImportLeavesThePanel_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");

    QTest::newRow("abc in B of the third row")
        << QByteArray("Имя;Длина;Ширина;Кол-во\nБок;600;400;2\nДно;1200;600;1\nЦоколь;abc;100;1\n")
        << "list.csv";
    QTest::newRow("not a workbook") << QByteArray("\x01\x02\x03") << "list.xlsx";
    QTest::newRow("missing file") << QByteArray() << "";
}

void ExcelImportTest::failedImportLeavesThePanel()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    TEditInfoMake *panel = panelWithARow();
    // The input row has started to be filled; it is kept as it was.
    panel->cell(1, TEditInfoMake::LengthColumn)->setText("5");
    const PanelState before = stateOf(panel);
    QString path = m_dir.filePath(name.isEmpty() ? "nowhere.xlsx" : name);
    if (!name.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ImportDetailsFromExcel(path, panel);
    QCOMPARE(m_messages->texts(), QStringList{"Ошибка в структуре файла '" + path + "'"});
    QVERIFY(stateOf(panel) == before);
    QCOMPARE(panel->RowEdits.size(), 2 * TEditInfoMake::ColumnCount);
}

void ExcelImportTest::popupEntryAsksForTheFile()
{
    TEditInfoMake *panel = panelWithARow();
    QStringList asked;
    QString answer;
    const auto previous = lamira::setFileDialogHandler([&](QFileDialog *dialog) {
        asked << dialog->objectName();
        return answer;
    });
    panel->N5->trigger(); // cancelled
    QCOMPARE(panel->RowCount, 2);
    answer = csv("Имя\nБок;600;400;2\n");
    panel->N5->trigger();
    lamira::setFileDialogHandler(previous);
    QCOMPARE(asked, (QStringList{"OpenDialog1", "OpenDialog1"}));
    QCOMPARE(panel->RowCount, 3);
    QCOMPARE(panel->cell(1, TEditInfoMake::NameColumn)->text(), QString("Бок"));
}

QTEST_MAIN(ExcelImportTest)
#include "tst_excelimport.moc"
