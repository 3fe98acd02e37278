#include "order_edit/detailimport.h"
#include "order_edit/spreadsheet/sheetcells.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <xlsxwriter.h>
#include <zip.h>

using namespace lamira;

namespace {

using Row = QStringList; // the cells A, B, C, D of one row as texts

// Cells A1… of a sheet from rows of texts; empty texts leave cells empty.
SheetCells cellsOf(const QList<Row> &rows)
{
    SheetCells cells;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            cells.set(r, c, rows.at(r).at(c));
    return cells;
}

QList<Row> firstRows(const SheetCells &cells, int rows, int columns = 4)
{
    QList<Row> out;
    for (int r = 0; r < rows; ++r) {
        Row row;
        for (int c = 0; c < columns; ++c)
            row << cells.text(r, c);
        out << row;
    }
    return out;
}

// What the import makes of a detail list: name, length, width, quantity,
// area, each as text.
QList<Row> detailTexts(const QList<ImportedDetail> &details)
{
    QList<Row> out;
    for (const ImportedDetail &d : details)
        out << Row{d.name, numberText(d.length), numberText(d.width), numberText(d.quantity),
                   numberText(d.area)};
    return out;
}

// A ZIP package with the given parts, stored as written.
void writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &parts)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(zip);
    for (const auto &[name, bytes] : parts) {
        // libzip reads the buffer when the archive is closed.
        auto *copy = new QByteArray(bytes);
        zip_source_t *source = zip_source_buffer(zip, copy->constData(), copy->size(), 0);
        QVERIFY(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(zip), 0);
}

// A one-sheet .xlsx package: the sheet's rows (sheetData's content) and,
// when given, the shared strings part.
void writeXlsx(const QString &path, const QByteArray &rows, const QByteArray &strings = {})
{
    QList<std::pair<QString, QByteArray>> parts{
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Лист1" sheetId="1" r:id="s1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheet.xml"/></Relationships>)"},
        {"xl/sheet.xml",
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
             rows + "</sheetData></worksheet>"}};
    if (!strings.isEmpty())
        parts.append({"xl/sharedStrings.xml", strings});
    writeZip(path, parts);
}

const QList<Row> Details = {{"Наименование", "Длина", "Ширина", "Кол-во"},
                            {"Бок", "600", "400", "2"},
                            {"Полка, верхняя", "564.5", "380", "3"},
                            {"Дно", "1200", "600", "1"}};

QString fixture(const char *name)
{
    return QStringLiteral(LAMIRA_FIXTURES "/") + QLatin1String(name);
}

} // namespace

// The workbook readers, each yielding the active sheet's cells as texts,
// and the detail rows the import takes from them.
class SpreadsheetTest final : public QObject
{
    Q_OBJECT

private slots:
    void xlsxFromLibxlsxwriter_data();
    void xlsxFromLibxlsxwriter();
    void xlsxReferencesDecideTheColumn();
    void odsActiveTableAndRepeats();
    void committedWorkbooks_data();
    void committedWorkbooks();
    void xlsFormulaResultsAndActiveSheet();
    void xlsxTextNestedTooDeep();
    void xlsxRowNumbersPastTheSheet_data();
    void xlsxRowNumbersPastTheSheet();
    void odsRepeatsCostOnlyTheCellsKept();
    void csvEncodingsAndSeparators_data();
    void csvEncodingsAndSeparators();
    void damagedWorkbooks_data();
    void damagedWorkbooks();
    void detailRows_data();
    void detailRows();
    void wrongNumbersRefuseTheSheet_data();
    void wrongNumbersRefuseTheSheet();

private:
    QTemporaryDir m_dir;
};

void SpreadsheetTest::xlsxFromLibxlsxwriter_data()
{
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void SpreadsheetTest::xlsxFromLibxlsxwriter()
{
    QFETCH(bool, inlineStrings);
    const QString path = m_dir.filePath(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *other = workbook_add_worksheet(book, "Прочее");
    worksheet_write_string(other, 1, 0, "не отсюда", nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Детали");
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(sheet, 0, c, Details.at(0).at(c).toUtf8().constData(), nullptr);
    const double numbers[][3] = {{600, 400, 2}, {564.5, 380, 3}, {1200, 600, 1}};
    for (int r = 1; r < 4; ++r) {
        worksheet_write_string(sheet, r, 0, Details.at(r).at(0).toUtf8().constData(), nullptr);
        for (int c = 0; c < 3; ++c)
            worksheet_write_number(sheet, r, c + 1, numbers[r - 1][c], nullptr);
    }
    worksheet_write_boolean(sheet, 5, 0, 1, nullptr);
    worksheet_activate(sheet);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    const SheetCells cells = readActiveSheet(path);
    QCOMPARE(cells.name(), QString("Детали"));
    QCOMPARE(firstRows(cells, 4), Details);
    QCOMPARE(cells.text(5, 0), QString("TRUE"));
    QCOMPARE(cells.size(), 17);
}

void SpreadsheetTest::xlsxReferencesDecideTheColumn()
{
    const QString path = m_dir.filePath("hand.xlsx");
    writeZip(
        path,
        {{"_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/main.xml"/></Relationships>)"},
         {"book/main.xml",
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="A" sheetId="1" rel:id="s1"/></sheets></workbook>)"},
         {"book/_rels/main.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/one.xml"/><Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)"},
         {"book/strings.xml",
          R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><r><t>Бок </t></r><r><t xml:space="preserve">левый</t></r><rPh><t>ボク</t></rPh></si><si><t>x</t></si></sst>)"},
         {"book/sheets/one.xml",
          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
          R"(<row r="3"><c r="D3"><v>2</v></c><c r="A3" t="s"><v>0</v></c><c><v>7</v></c></row>)"
          R"(<row><c r="B4" t="str"><f>1+1</f><v>2</v></c><c r="C4" t="e"><v>#DIV/0!</v></c><c r="AA4"><v>1</v></c></row>)"
          R"(</sheetData></worksheet>)"}});
    const SheetCells cells = readActiveSheet(path);
    QCOMPARE(cells.text(2, 0), QString("Бок левый"));
    QCOMPARE(cells.text(2, 3), QString("2"));
    // A cell without a reference follows the one before it.
    QCOMPARE(cells.text(2, 1), QString("7"));
    QCOMPARE(cells.text(3, 1), QString("2"));
    QCOMPARE(cells.text(3, 2), QString("#DIV/0!"));
    QCOMPARE(cells.size(), 5);
}

void SpreadsheetTest::odsActiveTableAndRepeats()
{
    const QString path = m_dir.filePath("hand.ods");
    const QByteArray ns =
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";
    writeZip(
        path,
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content " + ns +
              R"(><office:body><office:spreadsheet>)"
              R"(<table:table table:name="Лист1"><table:table-row><table:table-cell office:value-type="string"><text:p>не отсюда</text:p></table:table-cell></table:table-row></table:table>)"
              R"(<table:table table:name="Детали"><table:table-header-rows><table:table-row><table:table-cell><text:p>Имя</text:p></table:table-cell></table:table-row></table:table-header-rows>)"
              R"(<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string"><text:p>Полка<text:s text:c="2"/>"А"</text:p><office:annotation><text:p>примечание</text:p></office:annotation></table:table-cell><table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="600"><text:p>600,00</text:p></table:table-cell><table:covered-table-cell office:value-type="percentage" office:value="0.5"/></table:table-row>)"
              R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"
              R"(<table:table-row><table:table-cell><text:p>после</text:p><text:p>двух строк</text:p></table:table-cell></table:table-row>)"
              R"(</table:table></office:spreadsheet></office:body></office:document-content>)"},
         {"settings.xml",
          R"(<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0"><office:settings><config:config-item-set config:name="ooo:view-settings"><config:config-item config:name="ActiveTable" config:type="string">Детали</config:config-item></config:config-item-set></office:settings></office:document-settings>)"}});
    const SheetCells cells = readActiveSheet(path);
    QCOMPARE(cells.name(), QString("Детали"));
    QCOMPARE(firstRows(cells, 3), (QList<Row>{{"Имя", "", "", ""},
                                              {"Полка  \"А\"", "600", "600", "0.5"},
                                              {"Полка  \"А\"", "600", "600", "0.5"}}));
    QCOMPARE(cells.text(1048003, 0), QString("после\nдвух строк"));
    QCOMPARE(cells.size(), 10);
}

void SpreadsheetTest::committedWorkbooks_data()
{
    QTest::addColumn<QString>("path");
    // Saved by LibreOffice Calc from the same list.
    QTest::newRow("ods") << fixture("details.ods");
    QTest::newRow("xls") << fixture("details.xls");
}

void SpreadsheetTest::committedWorkbooks()
{
    QFETCH(QString, path);
    QCOMPARE(detailTexts(importedDetails(readActiveSheet(path))),
             (QList<Row>{{"Бок", "600", "400", "2", "0.48"},
                         {"Полка, верхняя", "564.5", "380", "3", "0.644"},
                         {"Дно", "1200", "600", "1", "0.72"}}));
}

void SpreadsheetTest::xlsFormulaResultsAndActiveSheet()
{
    // Made by make-formulas-xls.py: the second of two sheets active, formulas
    // with number, text, boolean and error results, a shared string split
    // over two records.
    const SheetCells cells = readActiveSheet(fixture("formulas.xls"));
    QCOMPARE(cells.name(), QString("Детали"));
    QCOMPARE(detailTexts(importedDetails(cells)),
             (QList<Row>{{"Бок", "600", "400", "2", "0.48"},
                         {"Полка", "800", "300", "4", "0.96"},
                         {"Fasad-Фасад, левый", "700", "396", "1", "0.277"}}));
    QCOMPARE(firstRows(cells, 5, 8).last(),
             (Row{"", "", "", "", "TRUE", "#DIV/0!", "FALSE", "строкой"}));
}

void SpreadsheetTest::xlsxTextNestedTooDeep()
{
    // Formatting elements nested 60,000 deep in a shared string: a reader
    // that recurses per level runs out of stack.
    QByteArray strings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)";
    strings += QByteArray("<b>").repeated(60000) + "Бок" + QByteArray("</b>").repeated(60000);
    strings += "</t></si></sst>";
    const QString path = m_dir.filePath("deep.xlsx");
    writeXlsx(path, R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)", strings);
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, readActiveSheet(path));
}

void SpreadsheetTest::xlsxRowNumbersPastTheSheet_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::newRow("rows after the largest int") << QByteArray(
        R"(<row r="2147483647"><c><v>1</v></c></row><row><c><v>1</v></c></row><row/>)");
    QTest::newRow("row past the sheet") << QByteArray(R"(<row r="1048577"/>)");
    QTest::newRow("cell past the sheet")
        << QByteArray(R"(<row><c r="A4294967297"><v>1</v></c></row>)");
    QTest::newRow("rows counted past the sheet")
        << QByteArray(R"(<row r="1048576"/><row><c t="inlineStr"><is><t>x</t></is></c></row>)");
}

void SpreadsheetTest::xlsxRowNumbersPastTheSheet()
{
    QFETCH(QByteArray, rows);
    const QString path = m_dir.filePath("rows.xlsx");
    writeXlsx(path, rows);
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, readActiveSheet(path));
}

void SpreadsheetTest::odsRepeatsCostOnlyTheCellsKept()
{
    // One row stands for almost the whole sheet's height and carries 200,000
    // cells right of Z. A reader that walks the repeats of every such cell
    // takes minutes (this test's time limit catches it); nothing is kept of
    // them.
    const QByteArray ns =
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";
    const QByteArray past =
        R"(<table:table-cell office:value-type="string" office:string-value="x"/>)";
    const QString path = m_dir.filePath("repeats.ods");
    writeZip(
        path,
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content " + ns +
              R"(><office:body><office:spreadsheet><table:table table:name="Лист1">)"
              R"(<table:table-row><table:table-cell office:value-type="string" office:string-value="Имя"/></table:table-row>)"
              R"(<table:table-row table:number-rows-repeated="1048574"><table:table-cell table:number-columns-repeated="26"/>)" +
              past.repeated(200000) +
              R"(</table:table-row><table:table-row><table:table-cell office:value-type="string" office:string-value="после"/></table:table-row>)"
              R"(</table:table></office:spreadsheet></office:body></office:document-content>)"}});
    const SheetCells cells = readActiveSheet(path);
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.text(SheetCells::MaxRows - 1, 0), QString("после"));
}

void SpreadsheetTest::csvEncodingsAndSeparators_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QList<Row> expected = Details;
    QTest::newRow("UTF-8 with mark, semicolons")
        << QByteArray("\xEF\xBB\xBF"
                      "Наименование;Длина;Ширина;Кол-во\r\nБок;600;400;2\r\n"
                      "\"Полка, верхняя\";564.5;380;3\r\nДно;1200;600;1\r\n");
    QTest::newRow("Windows-1251, commas, quotes")
        << QByteArray("\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5,\xC4\xEB\xE8\xED\xE0,"
                      "\xD8\xE8\xF0\xE8\xED\xE0,\xCA\xEE\xEB-\xE2\xEE\n"
                      "\xC1\xEE\xEA,600,400,2\n"
                      "\"\xCF\xEE\xEB\xEA\xE0, \xE2\xE5\xF0\xF5\xED\xFF\xFF\",564.5,380,3\n"
                      "\xC4\xED\xEE,1200,600,1");
}

void SpreadsheetTest::csvEncodingsAndSeparators()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(firstRows(readCsv(bytes), 4), Details);
    const SheetCells quoted = readCsv("a;\"say \"\"hi\"\"\nnext line\";c\n;2");
    QCOMPARE(firstRows(quoted, 2, 3),
             (QList<Row>{{"a", "say \"hi\"\nnext line", "c"}, {"", "2", ""}}));
}

void SpreadsheetTest::damagedWorkbooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QFile good(fixture("details.ods"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray ods = good.readAll();
    QTest::newRow("cut ods") << "cut.ods" << ods.left(ods.size() / 2);
    QByteArray flipped = ods;
    for (qsizetype i = 200; i < flipped.size() - 200; i += 97)
        flipped[i] = char(~flipped[i]);
    QTest::newRow("damaged ods") << "damaged.ods" << flipped;
    QTest::newRow("random as xlsx") << "random.xlsx" << QByteArray(3000, '\x5A');
    QTest::newRow("empty xls") << "empty.xls" << QByteArray();
    QTest::newRow("OLE2 header only")
        << "head.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QTest::newRow("picture") << "photo.jpg" << QByteArray("\xFF\xD8\xFF\xE0 JFIF");
    QTest::newRow("unclosed quote") << "open.csv" << QByteArray("a;\"b\n600;1");

    QFile formulas(fixture("formulas.xls"));
    QVERIFY(formulas.open(QIODevice::ReadOnly));
    const QByteArray xls = formulas.readAll();
    QTest::newRow("xls cut") << "cut.xls" << xls.left(3000);
    // The workbook's first sector chained to itself.
    QByteArray looping = xls;
    qToLittleEndian<quint32>(2, looping.data() + 512 + 4 * 2);
    QTest::newRow("xls chain looping") << "loop.xls" << looping;
}

void SpreadsheetTest::damagedWorkbooks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, importedDetails(readActiveSheet(path)));
}

void SpreadsheetTest::detailRows_data()
{
    QTest::addColumn<QList<Row>>("sheet");
    QTest::addColumn<QList<Row>>("details");

    const Row heading{"Деталь", "L", "W", "N"};
    QTest::newRow("A2 empty") << QList<Row>{heading,
                                            {"", "600", "400", "2"},
                                            {"Бок", "1", "1", "1"}}
                              << QList<Row>{};
    QTest::newRow("A2…A5, data below an empty A6") << QList<Row>{heading,
                                                                 {"a", "1", "1", "1"},
                                                                 {"b", "2", "2", "2"},
                                                                 {"c", "3", "3", "3"},
                                                                 {"d", "4", "4", "4"},
                                                                 {"", "5", "5", "5"},
                                                                 {"e", "x", "", ""}}
                                                   << QList<Row>{{"a", "1", "1", "1", "0"},
                                                                 {"b", "2", "2", "2", "0"},
                                                                 {"c", "3", "3", "3", "0"},
                                                                 {"d", "4", "4", "4", "0"}};
    QTest::newRow("comma and point") << QList<Row>{heading, {"Бок", "600,0", " 400.0 ", "2"}}
                                     << QList<Row>{{"Бок", "600", "400", "2", "0.48"}};
    QTest::newRow("ties to even")
        << QList<Row>{heading, {"x", "1000", "2.5", "1"}, {"y", "1000", "3.5", "1"}}
        << QList<Row>{{"x", "1000", "2.5", "1", "0.002"}, {"y", "1000", "3.5", "1", "0.004"}};
    QTest::newRow("heading never read") << QList<Row>{{"", "", "", ""}, {"Бок", "1", "2", "3"}}
                                        << QList<Row>{{"Бок", "1", "2", "3", "0"}};
}

void SpreadsheetTest::detailRows()
{
    QFETCH(QList<Row>, sheet);
    QFETCH(QList<Row>, details);
    QCOMPARE(detailTexts(importedDetails(cellsOf(sheet))), details);
}

void SpreadsheetTest::wrongNumbersRefuseTheSheet_data()
{
    QTest::addColumn<Row>("third");
    QTest::addColumn<QString>("reason");
    QTest::newRow("abc in B") << Row{"Дно", "abc", "600", "1"} << "Лист1!B3: «abc» — не число";
    QTest::newRow("empty C") << Row{"Дно", "1200", "", "1"}
                             << "Лист1!C3: ячейка пуста, нужно число";
    QTest::newRow("thousands") << Row{"Дно", "1 200", "600", "1"} << "Лист1!B3: «1 200» — не число";
    QTest::newRow("not finite") << Row{"Дно", "1e400", "600", "1"}
                                << "Лист1!B3: «1e400» — не число";
    QTest::newRow("quantity") << Row{"Дно", "1200", "600", "две"} << "Лист1!D3: «две» — не число";
}

void SpreadsheetTest::wrongNumbersRefuseTheSheet()
{
    QFETCH(Row, third);
    QFETCH(QString, reason);
    SheetCells cells = cellsOf({{"Деталь"}, {"Бок", "600", "400", "2"}, third});
    cells.setName("Лист1");
    QString caught;
    try {
        importedDetails(cells);
    } catch (const SpreadsheetError &e) {
        caught = QString::fromUtf8(e.what());
    }
    QCOMPARE(caught, reason);
    QCOMPARE(importErrorText("/home/shop/list.xlsx", caught),
             "Ошибка в структуре файла '/home/shop/list.xlsx': " + reason);
}

QTEST_APPLESS_MAIN(SpreadsheetTest)
#include "tst_spreadsheet.moc"
