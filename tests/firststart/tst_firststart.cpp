#include "app/firststart.h"
#include "app/mainform.h"
#include "firststart/firststartform.h"
#include "messagerecorder.h"
#include "modal.h"
#include "order_edit/editinfomake.h"
#include "order_file/orderfile.h"
#include "store/materialbank.h"
#include "store/orders.h"
#include "store/settingsstore.h"
#include "testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using lamira::Database;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;

namespace {

// Counts the modal windows shown while it lives and closes each, so that a
// window that should not appear fails the test instead of waiting forever.
class ModalWatch
{
public:
    ModalWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++shown;
                modal->close();
            }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    QTimer m_timer;
};

// Whether the whole text shows in the edit: its width less the border,
// padding and the edit's own margins (1 + 2 + 2 pixels a side).
bool textFits(const QLineEdit *edit)
{
    return edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->width() - 10;
}

} // namespace

// The window "Начало работы" in the main window, the title and the refusals
// of a read-only database, and the order file named on the command line.
class FirstStartTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startTakesTheBoardsAndOpensTheSample();
    void nothingIsAdded_data();
    void nothingIsAdded();
    void sampleNeedsTheBoards();
    void readOnlyDatabaseIsShownNotChanged();
    void orderFileOfTheCommandLine_data();
    void orderFileOfTheCommandLine();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<TMainForm> m_form;
};

void FirstStartTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_form = std::make_unique<TMainForm>(db());
}

void FirstStartTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
}

void FirstStartTest::startTakesTheBoardsAndOpensTheSample()
{
    QString title;
    bool bothTicked = false;
    lamira::test::whenModal([&](QWidget *modal) {
        auto *window = qobject_cast<TFirstStartForm *>(modal);
        QVERIFY(window);
        title = window->windowTitle();
        bothTicked = window->BoardsBox->isChecked() && window->SampleBox->isChecked();
        window->StartButton->click();
    });
    lamira::offerFirstStart(*m_form);
    QCOMPARE(title, QString("Начало работы"));
    QVERIFY(bothTicked);
    QCOMPARE(db().select("Select * From Tree").rowCount(), 4);
    QCOMPARE(m_form->NameEdit->text(), QString("Кухня (пример)"));
    QCOMPARE(m_form->NumberEdit->text(), QString("1"));
    QCOMPARE(m_form->ProductPanels().size(), 4);
    // The sample's names are read, not scrolled through.
    for (const TEditInfoMake *product : m_form->ProductPanels()) {
        QVERIFY2(textFits(product->NameEdit), qPrintable(product->NameEdit->text()));
        for (int row = 0; row < product->RowCount; ++row) {
            const QLineEdit *name = product->cell(row, TEditInfoMake::NameColumn);
            QVERIFY2(textFits(name), qPrintable(name->text()));
        }
    }

    // Dismissed for good.
    ModalWatch watch;
    lamira::offerFirstStart(*m_form);
    QCOMPARE(watch.shown, 0);
    QCOMPARE(lamira::OrderStore::list(db()).size(), 1);
}

void FirstStartTest::nothingIsAdded_data()
{
    QTest::addColumn<std::function<void(TFirstStartForm *)>>("dismiss");
    QTest::newRow("Начать с пустой базы") << std::function<void(TFirstStartForm *)>(
        [](TFirstStartForm *w) { w->EmptyButton->click(); });
    QTest::newRow("window closed")
        << std::function<void(TFirstStartForm *)>([](TFirstStartForm *w) { w->close(); });
    QTest::newRow("nothing ticked")
        << std::function<void(TFirstStartForm *)>([](TFirstStartForm *w) {
               w->BoardsBox->setChecked(false);
               w->StartButton->click();
           });
}

void FirstStartTest::nothingIsAdded()
{
    QFETCH(std::function<void(TFirstStartForm *)>, dismiss);
    lamira::test::whenModal(
        [&](QWidget *modal) { dismiss(qobject_cast<TFirstStartForm *>(modal)); });
    lamira::offerFirstStart(*m_form);
    QVERIFY(!lamira::SettingsStore::firstStartPending(db()));
    QCOMPARE(db().select("Select * From Tree").rowCount(), 0);
    QVERIFY(lamira::OrderStore::list(db()).isEmpty());
    QVERIFY(m_form->ProductPanels().isEmpty());
}

void FirstStartTest::sampleNeedsTheBoards()
{
    TFirstStartForm window;
    window.BoardsBox->setChecked(false);
    QVERIFY(!window.SampleBox->isChecked());
    QVERIFY(!window.SampleBox->isEnabled());
    window.BoardsBox->setChecked(true);
    QVERIFY(window.SampleBox->isEnabled());
    window.SampleBox->setChecked(true);
    window.StartButton->click();
    QCOMPARE(window.choice().boards, true);
    QCOMPARE(window.choice().sampleOrder, true);
}

void FirstStartTest::readOnlyDatabaseIsShownNotChanged()
{
    db(); // created, with the first start still pending
    Database reader(m_fixture->location(), Database::Access::ReadOnly);
    TMainForm form(reader);
    QCOMPARE(form.windowTitle(), QString("Lamira 2.0 SE (только чтение)"));

    ModalWatch watch;
    lamira::offerFirstStart(form);
    QCOMPARE(watch.shown, 0);
    QVERIFY(lamira::SettingsStore::firstStartPending(db()));

    // A new order starts as on any database; storing it is refused in words.
    MessageRecorder messages;
    form.NewItemClick();
    QCOMPARE(form.NumberEdit->text(), QString("1"));
    form.NameEdit->setText("Шкаф");
    form.DateEdit2->setText("01.01.2030");
    form.CustomerEdit->setText("Иванов");
    form.SpeedButton7Click();
    QVERIFY2(messages.texts().join('\n').contains(Database::readOnlyText(reader.displayName())),
             qPrintable(messages.texts().join('\n')));
    QVERIFY(lamira::OrderStore::list(db()).isEmpty());
}

void FirstStartTest::orderFileOfTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("reason");
    lamira::OrderFile order;
    order.name = "Прихожая";
    order.products.append({1, "Шкаф", 1, "", {{1, "Бок", 2000, 600, 2, "ЛДСП 16 мм", true}}});
    const QByteArray good = lamira::writeOrderFile(order);
    QTest::newRow("order file") << good << "";
    QTest::newRow("missing") << QByteArray() << "файла нет";
    QTest::newRow("damaged") << good.left(good.size() - 7) << "не прочитан";
}

void FirstStartTest::orderFileOfTheCommandLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("заказ.dsc");
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    m_form->NewItemClick();
    MessageRecorder messages;
    m_form->openOrderFile(path);
    if (reason.isEmpty()) {
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(m_form->NameEdit->text(), QString("Прихожая"));
        QCOMPARE(m_form->ProductPanels().size(), 1);
    } else {
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().startsWith("Файл заказа '" + path + "' не прочитан"),
                 qPrintable(messages.texts().first()));
        QVERIFY(messages.texts().first().contains(reason));
        QCOMPARE(m_form->NameEdit->text(), QString());
        QVERIFY(m_form->ProductPanels().isEmpty());
    }
}

QTEST_MAIN(FirstStartTest)
#include "tst_firststart.moc"
