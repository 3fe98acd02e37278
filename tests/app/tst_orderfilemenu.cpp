#include "app/mainform.h"
#include "app/windows.h"
#include "messagerecorder.h"
#include "order_edit/editinfomake.h"
#include "order_edit/ordersheet.h"
#include "shell/filedialogs.h"
#include "store/productbank.h"
#include "testdatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using lamira::MessageAnswer;
using lamira::OrderContent;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;

namespace {

QString today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file dialogs answer with the names queued, in order, and note which
// dialog asked.
class DialogAnswers
{
public:
    DialogAnswers()
    {
        m_previous = lamira::setFileDialogHandler([this](QFileDialog *dialog) {
            asked << dialog->objectName();
            return names.isEmpty() ? QString() : names.takeFirst();
        });
    }
    ~DialogAnswers() { lamira::setFileDialogHandler(m_previous); }
    QStringList names;
    QStringList asked;

private:
    lamira::FileDialogHandler m_previous;
};

} // namespace

// "Сохранить в файл" and "Открыть из файла" of the "Заказ" menu on the
// main window.
class OrderFileMenuTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveAndOpenGiveTheSameSheet();
    void suffixAndReplacing();
    void refusedFileLeavesTheSheet_data();
    void refusedFileLeavesTheSheet();
    void nonNumberStopsTheSave();
    void shortenedTextsAreTold();
    void openingAFileAsksBeforeDroppingChanges();
    void exportFromAnOrderNotStoredSaysWhy();
    void dialogsOpenWhereTheLastOneChose();

private:
    TMainForm *form() const { return m_windows->MainForm.get(); }
    // Кухня: Шкаф with three rows (one with texture), Тумба with none.
    void typeKitchen();
    void setRow(TEditInfoMake *panel, int row, const QStringList &cells);
    void screenshot(const char *name);

    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<lamira::Windows> m_windows;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<DialogAnswers> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_folder; // fresh for each test
    QDir m_dir;
};

void OrderFileMenuTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_dir = QDir(m_folder->path());
    // The workstation's settings (the dialogs' folders) of this test alone.
    m_dir.mkdir("settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath("settings"));
    m_fixture = std::make_unique<TestDatabase>(lamira::Database::Engine::SQLite);
    m_messages = std::make_unique<MessageRecorder>();
    m_dialogs = std::make_unique<DialogAnswers>();
    m_windows = std::make_unique<lamira::Windows>(m_fixture->db());
    form()->orderSheet()->setDecimalPoint(".");
    form()->resize(1200, 700);
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void OrderFileMenuTest::cleanup()
{
    m_windows.reset();
    m_dialogs.reset();
    m_messages.reset();
    m_fixture.reset();
    m_folder.reset();
}

// Name, length, width, quantity and, when given, texture: set as a writer
// fills cells, so the change handlers run as for typing.
void OrderFileMenuTest::setRow(TEditInfoMake *panel, int row, const QStringList &cells)
{
    for (int i = 0; i < 4; ++i)
        panel->cell(row, TEditInfoMake::NameColumn + i)->setText(cells.at(i));
    if (cells.size() > 4)
        panel->cell(row, TEditInfoMake::TextureColumn)->setText(cells.at(4));
}

void OrderFileMenuTest::typeKitchen()
{
    form()->NameEdit->setText("Кухня Иванова");
    form()->DateEdit2->setText("20.12.2026");
    form()->CustomerEdit->setText("Иванов И. И.");
    form()->CommentEdit->setText("Ёлка, «срочно»");
    TEditInfoMake *cabinet = form()->AddProductPanel();
    cabinet->NameEdit->setText("Шкаф");
    cabinet->DateEdit1->setText("2");
    cabinet->CommentEdit->setText("дуб");
    setRow(cabinet, 0, {"Бок", "600", "400", "2", "да"});
    setRow(cabinet, 1, {"Полка", "564", "380", "3"});
    setRow(cabinet, 2, {"Задняя стенка", "1200", "600", "1"});
    cabinet->cell(1, TEditInfoMake::MaterialColumn)->setText("ЛДСП Дуб 16");
    TEditInfoMake *stand = form()->AddProductPanel();
    stand->NameEdit->setText("Тумба");
    stand->DateEdit1->setText("1");
}

void OrderFileMenuTest::screenshot(const char *name)
{
    // LAMIRA_SCREENSHOT_DIR=folder keeps pictures of the sheet for a look.
    const QString dir = qEnvironmentVariable("LAMIRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(300);
    const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                             ? form()->screen()->grabWindow(0)
                             : form()->grab();
    QVERIFY(shot.save(dir + "/" + name + ".png"));
}

void OrderFileMenuTest::saveAndOpenGiveTheSameSheet()
{
    typeKitchen();
    form()->NumberEdit->setText("99");
    form()->DateEdit1->setText("01.01.2001");
    const OrderContent typed = form()->sheetContent();
    screenshot("saved");

    m_dialogs->names << m_dir.filePath("кухня");
    form()->N13->trigger();
    QCOMPARE(m_dialogs->asked, QStringList{"SaveDialog1"});
    const QString path = m_dir.filePath("кухня.dsc");
    QCOMPARE(contentOf(path).size(), 310 + 2 * 212 + 3 * 320);
    QCOMPARE(m_messages->texts(), QStringList());

    // The typed order was never stored: "Новый" asks, "Нет" drops it.
    m_messages->answer(MessageAnswer::No);
    form()->NewItem->trigger();
    QCOMPARE(m_messages->texts().size(), 1);
    m_messages->clear();
    m_dialogs->names << path;
    form()->N14->trigger();
    QCOMPARE(m_dialogs->asked, (QStringList{"SaveDialog1", "OpenDialog1"}));
    QCOMPARE(m_messages->texts(), QStringList());
    screenshot("opened");

    const OrderContent read = form()->sheetContent();
    // A new order: its own number and today's date, the file's other texts.
    QCOMPARE(read.header.number, QString("1"));
    QCOMPARE(read.header.date1, today());
    QCOMPARE((QStringList{read.header.name, read.header.date2, read.header.customer,
                          read.header.comment}),
             (QStringList{typed.header.name, typed.header.date2, typed.header.customer,
                          typed.header.comment}));
    QCOMPARE(read.products.size(), 2);
    for (int p = 0; p < 2; ++p) {
        const lamira::OrderProduct &a = read.products.at(p);
        const lamira::OrderProduct &b = typed.products.at(p);
        QCOMPARE((QStringList{a.number, a.name, a.quantity, a.comment}),
                 (QStringList{b.number, b.name, b.quantity, b.comment}));
        QCOMPARE(a.lines.size(), b.lines.size());
        for (int r = 0; r < a.lines.size(); ++r) {
            const lamira::OrderLine &x = a.lines.at(r);
            const lamira::OrderLine &y = b.lines.at(r);
            QCOMPARE((QStringList{x.number, x.name, x.length, x.width, x.quantity, x.material,
                                  x.texture, x.area, x.cut}),
                     (QStringList{y.number, y.name, y.length, y.width, y.quantity, y.material,
                                  y.texture, y.area, y.cut}));
        }
    }
    const QList<TEditInfoMake *> &panels = form()->ProductPanels();
    QCOMPARE(panels.at(0)->cell(0, TEditInfoMake::AreaColumn)->text(), QString("0.48"));
    QCOMPARE(panels.at(0)->cell(0, TEditInfoMake::TextureColumn)->text(), QString("да"));
    QCOMPARE(panels.at(0)->cell(1, TEditInfoMake::TextureColumn)->text(), QString("нет"));
    // Each panel ends with its empty input row again.
    QCOMPARE(panels.at(0)->RowCount, 4);
    QCOMPARE(panels.at(0)->cell(3, TEditInfoMake::NameColumn)->text(), QString());
    QCOMPARE(panels.at(1)->RowCount, 1);
    QCOMPARE(panels.at(0)->Edit1->text(), QString("6"));
    QCOMPARE(panels.at(0)->Edit2->text(), QString("1.843"));
}

void OrderFileMenuTest::suffixAndReplacing()
{
    typeKitchen();
    const QString order = m_dir.filePath("order.dsc");
    QFile old(order);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older order");
    old.close();

    // Choosing the existing order.dsc writes order.dsc.dsc beside it.
    m_dialogs->names << order;
    form()->N13->trigger();
    QCOMPARE(contentOf(order), QByteArray("an older order"));
    const QByteArray written = contentOf(order + ".dsc");
    QCOMPARE(written.size(), 1694);

    // Choosing "order" would replace order.dsc: asked first.
    m_dialogs->names << m_dir.filePath("order");
    m_messages->answer(MessageAnswer::No);
    form()->N13->trigger();
    QCOMPARE(m_messages->texts(),
             QStringList{"Файл '" + order + "' уже существует. Заменить его?"});
    QCOMPARE(contentOf(order), QByteArray("an older order"));
    m_dialogs->names << m_dir.filePath("order");
    m_messages->answer(MessageAnswer::Yes);
    form()->N13->trigger();
    QCOMPARE(contentOf(order), written);
    QCOMPARE(m_dir.entryList(QDir::Files), (QStringList{"order.dsc", "order.dsc.dsc"}));

    // A cancelled dialog writes nothing.
    form()->N13->trigger();
    QCOMPARE(m_dir.entryList(QDir::Files).size(), 2);
}

void OrderFileMenuTest::refusedFileLeavesTheSheet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << QByteArray() << "файл пуст";
    QTest::newRow("a workbook") << QByteArray("PK\x03\x04").append(400, 'x') << "это не файл заказа";
    QTest::newRow("cut in a row") << QByteArray() << "файл обрывается в строках изделия 1";
}

void OrderFileMenuTest::refusedFileLeavesTheSheet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    typeKitchen();
    const QString path = m_dir.filePath("bad.dsc");
    if (bytes.isEmpty() && !reason.contains("пуст")) {
        m_dialogs->names << m_dir.filePath("bad");
        form()->N13->trigger();
        bytes = contentOf(path).left(1000);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const OrderContent before = form()->sheetContent();
    const QString number = form()->NumberEdit->text();
    m_dialogs->names << path;
    form()->N14->trigger();
    QCOMPARE(m_messages->texts(),
             QStringList{"Файл заказа '" + path + "' не прочитан: " + reason});
    const OrderContent after = form()->sheetContent();
    QCOMPARE(form()->NumberEdit->text(), number);
    QCOMPARE(after.header.name, before.header.name);
    QCOMPARE(after.products.size(), 2);
    QCOMPARE(after.products.at(0).lines.size(), 3);
    QCOMPARE(form()->ProductPanels().at(0)->cell(2, TEditInfoMake::NameColumn)->text(),
             QString("Задняя стенка"));
}

void OrderFileMenuTest::nonNumberStopsTheSave()
{
    typeKitchen();
    TEditInfoMake *cabinet = form()->ProductPanels().at(0);
    cabinet->cell(1, TEditInfoMake::LengthColumn)->setText("abc");
    m_dialogs->names << m_dir.filePath("order");
    form()->N13->trigger();
    QCOMPARE(m_messages->texts(),
             QStringList{"Заказ не сохранён в файл: изделие 1 «Шкаф», строка 2: «Длина» не "
                         "целое число («abc»)"});
    QVERIFY(m_dir.entryList(QDir::Files).isEmpty());
}

void OrderFileMenuTest::shortenedTextsAreTold()
{
    typeKitchen();
    form()->CustomerEdit->setText(QString(60, QChar(0x0416)));
    form()->ProductPanels().at(1)->NameEdit->setText("Тумба 🙂");
    m_dialogs->names << m_dir.filePath("order");
    form()->N13->trigger();
    const QString path = m_dir.filePath("order.dsc");
    QCOMPARE(m_messages->texts(),
             QStringList{"Заказ сохранён в файл '" + path
                         + "', но не все тексты поместились в поля файла:\n"
                           "заказчик: текст сокращён до 49 знаков\n"
                           "изделие 2: наименование: знаки, которых нет в кодировке "
                           "Windows-1251, заменены на «?»"});
    QCOMPARE(contentOf(path).size(), 1694);
}

// A file starts a new order: a typed order that was never stored is not
// dropped unasked; "Отмена" keeps it, "Нет" drops it for the file's.
void OrderFileMenuTest::openingAFileAsksBeforeDroppingChanges()
{
    typeKitchen();
    form()->NumberEdit->setText("99");
    m_dialogs->names << m_dir.filePath("кухня");
    form()->N13->trigger();
    const QString path = m_dir.filePath("кухня.dsc");
    m_messages->clear();

    m_messages->answer(MessageAnswer::Cancel);
    m_dialogs->names << path;
    form()->N14->trigger();
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->texts().at(0).contains("начать новый заказ без сохранения"));
    QCOMPARE(form()->NumberEdit->text(), QString("99"));

    m_messages->clear();
    m_messages->answer(MessageAnswer::No);
    m_dialogs->names << path;
    form()->N14->trigger();
    QCOMPARE(m_messages->texts().size(), 1);
    QCOMPARE(form()->NumberEdit->text(), QString("1"));
}

void OrderFileMenuTest::exportFromAnOrderNotStoredSaysWhy()
{
    typeKitchen();
    m_dialogs->names << m_dir.filePath("кухня");
    form()->N13->trigger();
    QCOMPARE(form()->statusBar()->currentMessage(),
             "Заказ сохранён в файл " + QDir::toNativeSeparators(m_dir.filePath("кухня.dsc")));
    m_messages->answer(MessageAnswer::No);
    form()->NewItem->trigger();
    m_messages->clear();
    m_dialogs->names << m_dir.filePath("кухня.dsc");
    form()->N14->trigger();

    // Opened from the file, not yet stored: the user is told what to do.
    TEditInfoMake *cabinet = form()->orderSheet()->ProductPanels.first();
    cabinet->N2->trigger();
    QCOMPARE(m_messages->texts(), QStringList{"Сначала сохраните заказ: нажмите «OK» под "
                                              "заказом, затем экспортируйте изделие в банк."});
    QVERIFY(lamira::ProductBank::products(m_fixture->db()).isEmpty());

    m_messages->clear();
    for (int row = 0; row < 3; ++row)
        cabinet->cell(row, TEditInfoMake::MaterialColumn)->setText("ЛДСП Дуб 16");
    form()->SpeedButton7->click();
    cabinet->N2->trigger();
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(lamira::ProductBank::products(m_fixture->db()).size(), 1);
    QCOMPARE(form()->statusBar()->currentMessage(),
             QString("Изделие «Шкаф» добавлено в банк изделий"));
    cabinet->N2->trigger();
    QCOMPARE(form()->statusBar()->currentMessage(),
             QString("Изделие «Шкаф» уже есть в банке изделий: оно не изменено"));
    QCOMPARE(lamira::ProductBank::products(m_fixture->db()).size(), 1);
}

void OrderFileMenuTest::dialogsOpenWhereTheLastOneChose()
{
    // The order file is offered first, any file second.
    QCOMPARE(form()->OpenDialog1->nameFilters(), (QStringList{"Заказы (*.dsc)", "Все файлы (*)"}));
    QStringList folders;
    lamira::setFileDialogHandler([&](QFileDialog *dialog) {
        folders << dialog->directory().absolutePath();
        return m_dialogs->names.isEmpty() ? QString() : m_dialogs->names.takeFirst();
    });
    typeKitchen();
    m_dir.mkdir("заказы");
    m_dir.mkdir("таблицы");
    const QString orders = m_dir.filePath("заказы");
    const QString sheets = m_dir.filePath("таблицы");
    m_dialogs->names << orders + "/кухня" << sheets + "/детали.xlsx";
    form()->N13->trigger();
    form()->ProductPanels().first()->N5->trigger();
    // Opening an order file starts where the last one was saved, a workbook
    // where the last one was chosen, also after the program was started
    // again; a cancelled dialog changes nothing.
    form()->N14->trigger();
    m_windows.reset();
    m_windows = std::make_unique<lamira::Windows>(m_fixture->db());
    form()->N14->trigger();
    form()->orderSheet()->AddProductPanel()->N5->trigger();
    QCOMPARE(folders.size(), 5);
    QCOMPARE(folders.mid(2), (QStringList{orders, orders, sheets}));
}

QTEST_MAIN(OrderFileMenuTest)
#include "tst_orderfilemenu.moc"

