#include "messagerecorder.h"
#include "modal.h"
#include "settings/addressinfoform.h"
#include "settings/colourbox.h"
#include "settings/logodlg.h"
#include "settings/settingsform.h"
#include "shell/cellmark.h"
#include "shell/localnumbers.h"
#include "store/database.h"
#include "store/settingsstore.h"
#include "testdatabase.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using lamira::Database;
using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;
using lamira::test::whenModal;
namespace SettingsStore = lamira::SettingsStore;

Q_DECLARE_METATYPE(lamira::SettingsStore::Colours)

namespace {

lamira::Cursor settingsRow(Database &db)
{
    return db.select("Select * From Settings");
}

// Chooses `colour` in the colour dialog the box opens and confirms it.
void chooseColour(TSettingsForm &form, ColourBox *box, const QColor &colour)
{
    whenModal([&form, colour](QWidget *modal) {
        QCOMPARE(modal, form.ColorDialog1);
        form.ColorDialog1->setCurrentColor(colour);
        form.ColorDialog1->accept();
    });
    QTest::mouseClick(box, Qt::LeftButton);
}

} // namespace

class SettingsFormsTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void settingsFormShowsTheRow();
    void pricesAreShownAndStoredOnOk();
    void checkBoxIsStoredAtOnceAlsoOnCancel();
    void texture_data();
    void texture();
    void okStoresEverySetting();
    void cancelKeepsTheControlsAndStoresNothing();
    void colourThatIsNoNumberIsToldOnce();
    void oddSizeThatIsNoNumberLetsOkWork();

    void companyOkStoresTheEditsAsTyped();
    void companyCloseStoresNothing();

    void logoIsStoredAtOnce();
    void fileThatIsNoPictureStoresNothing();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void SettingsFormsTest::settingsFormShowsTheRow()
{
    db().execute("Update Settings Set ListColor=?, Texture=?, OddVisible=0, "
                 "Optimization=?, OptimizationTime=?",
                 {0x0000FF, "да", "Глубокая", 45});
    TSettingsForm form(db());
    QCOMPARE(form.windowTitle(), QString("Настройки"));
    QCOMPARE(form.size(), QSize(475, 427)); // 301, the groups "Остатки" and "Кромка и цены"
    QCOMPARE(form.GroupBox1->title(), QString("Учет текстуры"));
    QCOMPARE(form.GroupBox2->title(), QString("Настройки цвета"));
    QCOMPARE(form.GroupBox2->geometry(), QRect(8, 104, 457, 105));
    QCOMPARE(form.CheckBox1->text(), QString("Отображать слово \"Остаток\" на картах раскроя"));
    QCOMPARE(form.CheckBox1->pos(), QPoint(177, 50));
    QCOMPARE(form.ColorBox1->geometry(), QRect(120, 14, 105, 25));
    QCOMPARE(form.ColorBox5->geometry(), QRect(331, 62, 105, 25));
    QCOMPARE(form.OKButton->pos(), QPoint(288, 389));
    QCOMPARE(form.CancelButton->text(), QString("Отмена"));
    QVERIFY(form.ColorBox4->isHidden() && form.Label4->isHidden() && form.Edit1->isHidden());
    // FonColor colours the maps tab's drawing area, not the editor.
    QCOMPARE(form.Label5->text(), QString("Цвет фона \nобласти карт :"));

    QCOMPARE(form.ColorBox1->colour(), QColor(255, 0, 0)); // 0x00BBGGRR
    QCOMPARE(form.ColorBox2->value(), SettingsStore::defaultColours().DetailColor);
    QVERIFY(form.RadioButton2->isChecked());
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(form.Edit1->text(), QString("10"));
    QVERIFY(form.OptimizationDeep->isChecked());
    QCOMPARE(form.OptimizationTime->value(), 45);
    QVERIFY(form.OptimizationTime->isEnabled());
    // The usual optimisation searches deeper in the background for as long.
    form.OptimizationNormal->setChecked(true);
    QVERIFY(form.OptimizationTime->isEnabled());
}

void SettingsFormsTest::pricesAreShownAndStoredOnOk()
{
    SettingsStore::setPriceSettings(db(), {false, 12.5, 40});
    TSettingsForm form(db());
    QVERIFY(!form.SubtractEdges->isChecked());
    QCOMPARE(form.CutPrice->text(), lamira::moneyText(12.5));
    QCOMPARE(form.RemnantShare->value(), 40);

    // A price the form cannot take keeps it open, the box red.
    form.SubtractEdges->setChecked(true);
    form.CutPrice->setText("-3");
    form.OKButtonClick();
    QVERIFY(lamira::isMarked(form.CutPrice));
    QCOMPARE(SettingsStore::priceSettings(db()), (SettingsStore::PriceSettings{false, 12.5, 40}));

    form.CutPrice->setText("15,75");
    form.RemnantShare->setValue(50);
    form.OKButtonClick();
    QVERIFY(!lamira::isMarked(form.CutPrice));
    QCOMPARE(SettingsStore::priceSettings(db()), (SettingsStore::PriceSettings{true, 15.75, 50}));
}

void SettingsFormsTest::checkBoxIsStoredAtOnceAlsoOnCancel()
{
    TSettingsForm form(db());
    QVERIFY(form.CheckBox1->isChecked());
    whenModal([&form](QWidget *) {
        form.CheckBox1->click();
        form.CancelButton->click();
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QCOMPARE(settingsRow(db()).text("OddVisible"), QString("0"));
    form.CheckBox1->click();
    QCOMPARE(settingsRow(db()).text("OddVisible"), QString("1"));
}

void SettingsFormsTest::texture_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Брать данные из базы") << "RadioButton1"
                                          << "нет";
    QTest::newRow("Учитывать текстуру") << "RadioButton2"
                                        << "да";
}

void SettingsFormsTest::texture()
{
    QFETCH(QString, button);
    QFETCH(QString, stored);
    // Stored the other way round before.
    db().execute("Update Settings Set Texture=?", {stored == "да" ? "нет" : "да"});
    TSettingsForm form(db());
    form.findChild<QRadioButton *>(button)->click();
    form.OKButton->click();
    QCOMPARE(settingsRow(db()).text("Texture"), stored);
}

void SettingsFormsTest::okStoresEverySetting()
{
    qRegisterMetaType<SettingsStore::Colours>();
    TSettingsForm form(db());
    QSignalSpy stored(&form, &TSettingsForm::settingsStored);
    chooseColour(form, form.ColorBox1, QColor(10, 20, 30));
    chooseColour(form, form.ColorBox2, QColor(40, 50, 60));
    chooseColour(form, form.ColorBox3, QColor(70, 80, 90));
    chooseColour(form, form.ColorBox5, QColor(0, 0, 0));
    form.RadioButton2->click();
    form.OptimizationDeep->click();
    form.OptimizationTime->setValue(300);
    QCOMPARE(settingsRow(db()).integer("ListColor"), SettingsStore::defaultColours().ListColor);

    whenModal([&form](QWidget *) { form.OKButton->click(); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    const lamira::Cursor row = settingsRow(db());
    QCOMPARE(row.integer("ListColor"), 10 | 20 << 8 | 30 << 16);
    QCOMPARE(row.integer("DetailColor"), 40 | 50 << 8 | 60 << 16);
    QCOMPARE(row.integer("RestColor"), 70 | 80 << 8 | 90 << 16);
    QCOMPARE(row.integer("EditorColor"), SettingsStore::defaultColours().EditorColor);
    QCOMPARE(row.integer("FonColor"), 0);
    QCOMPARE(row.text("Texture"), QString("да"));
    QCOMPARE(row.integer("OddSize"), 10);
    QCOMPARE(row.text("Optimization"), QString("Глубокая"));
    QCOMPARE(row.integer("OptimizationTime"), 300);
    QCOMPARE(stored.size(), 1);
    const auto colours = stored.at(0).at(0).value<SettingsStore::Colours>();
    QCOMPARE(colours.ListColor, row.integer("ListColor"));
    QCOMPARE(colours.FonColor, 0);
}

void SettingsFormsTest::cancelKeepsTheControlsAndStoresNothing()
{
    TSettingsForm form(db());
    whenModal([&form](QWidget *) {
        chooseColour(form, form.ColorBox3, QColor(200, 0, 0));
        form.RadioButton2->click();
        form.CancelButton->click();
    });
    form.exec();
    QCOMPARE(SettingsStore::read(db()).colours, SettingsStore::defaultColours());
    QCOMPARE(settingsRow(db()).text("Texture"), QString("нет"));
    // Shown again as the user left it.
    QCOMPARE(form.ColorBox3->colour(), QColor(200, 0, 0));
    QVERIFY(form.RadioButton2->isChecked());
    // A cancelled colour dialog changes nothing.
    whenModal([&form](QWidget *) {
        form.ColorDialog1->setCurrentColor(Qt::blue);
        form.ColorDialog1->reject();
    });
    form.ColorBox3Click();
    QCOMPARE(form.ColorBox3->colour(), QColor(200, 0, 0));
}

void SettingsFormsTest::colourThatIsNoNumberIsToldOnce()
{
    db().execute("Update Settings Set DetailColor=Null, RestColor=Null");
    MessageRecorder messages;
    TSettingsForm form(db());
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().at(0).contains("цвет детали, цвет остатка"));
    QCOMPARE(form.ColorBox2->value(), SettingsStore::defaultColours().DetailColor);
    QCOMPARE(form.ColorBox3->value(), SettingsStore::defaultColours().RestColor);
    // "OK" stores the default colours, after which nothing more is said.
    form.OKButton->click();
    QCOMPARE(SettingsStore::read(db()).badColours, QStringList());
    QCOMPARE(settingsRow(db()).integer("RestColor"), SettingsStore::defaultColours().RestColor);
    QTest::qWait(20);
    QCOMPARE(messages.texts().size(), 1);
}

void SettingsFormsTest::oddSizeThatIsNoNumberLetsOkWork()
{
    db().execute("Update Settings Set OddSize=Null");
    TSettingsForm form(db());
    form.RadioButton2->click();
    whenModal([&form](QWidget *) { form.OKButton->click(); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(settingsRow(db()).integer("OddSize"), 10);
    QCOMPARE(settingsRow(db()).text("Texture"), QString("да"));

    // Text in the hidden edit itself still keeps the form open, storing nothing.
    form.Edit1->setText("x");
    form.RadioButton1->click();
    whenModal([&form](QWidget *) {
        form.OKButton->click();
        QVERIFY(form.isVisible());
        form.CancelButton->click();
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QCOMPARE(settingsRow(db()).text("Texture"), QString("да"));
}

void SettingsFormsTest::companyOkStoresTheEditsAsTyped()
{
    db().execute("Update Settings Set City=?, Telephone=?", {"Тула", "123"});
    TAddressInfoForm form(db());
    QCOMPARE(form.windowTitle(), QString("Информация о компании"));
    QCOMPARE(form.size(), QSize(389, 146));
    QCOMPARE(form.City->text(), QString("Тула"));
    QCOMPARE(form.SalonName->geometry().topLeft(), QPoint(144, 32));
    QCOMPARE(form.Telephone->width(), 233);
    QCOMPARE(form.OkBtn->text(), QString("Ок"));
    QCOMPARE(form.CancelBtn->text(), QString("Закрыть"));
    whenModal([&form](QWidget *) {
        form.City->setText("Санкт-Петербург");
        form.SalonName->setText("Салон 'Уют'");
        form.Address->setText("ул. Д'Артаньяна, 5");
        form.Telephone->setText("");
        form.OkBtn->click();
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    const SettingsStore::Company expected{"Санкт-Петербург", "ул. Д'Артаньяна, 5", "Салон 'Уют'",
                                          ""};
    QCOMPARE(SettingsStore::company(db()), expected);
}

void SettingsFormsTest::companyCloseStoresNothing()
{
    TAddressInfoForm form(db());
    whenModal([&form](QWidget *) {
        form.SalonName->setText("Мебель 'Дом'");
        form.CancelBtn->click();
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QCOMPARE(SettingsStore::company(db()).SalonName, QString());
    // Opened again, it shows what was typed.
    whenModal([&form](QWidget *) { form.CancelBtn->click(); });
    form.exec();
    QCOMPARE(form.SalonName->text(), QString("Мебель 'Дом'"));
}

void SettingsFormsTest::logoIsStoredAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Логотип 'Уют'.png");
    QImage picture(392, 74, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(path));

    TLogoDlg dialog(db());
    QCOMPARE(dialog.windowTitle(), QString("Логотип"));
    QCOMPARE(dialog.Label1->text(), QString("Логотип (196х37 pix)"));
    QCOMPARE(dialog.LogoImage->geometry(), QRect(8, 24, 196, 37));
    QCOMPARE(dialog.LogoDlg->text(), QString("Загрузить логотип"));
    QVERIFY(dialog.LogoImage->pixmap().isNull());

    QString chosen = path;
    dialog.setPictureChooser([&chosen] { return chosen; });
    dialog.LogoDlg->click();
    QCOMPARE(SettingsStore::logo(db()), path);
    QVERIFY(!dialog.LogoImage->pixmap().isNull());
    // A dialog made later (the next start) shows the stored picture.
    TLogoDlg next(db());
    QCOMPARE(next.LogoImage->pixmap().size(), QSize(392, 74));
    // Cancelling the file dialog, or a file that is gone, changes nothing.
    for (const QString &other : {QString(), dir.filePath("gone.png")}) {
        chosen = other;
        dialog.LogoDlg->click();
        QCOMPARE(SettingsStore::logo(db()), path);
    }
}

void SettingsFormsTest::fileThatIsNoPictureStoresNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no picture at all");
    file.close();
    db().execute("Update Settings Set Logo=?", {dir.filePath("gone.png")});

    TLogoDlg dialog(db()); // a stored file that is gone leaves the image empty
    QVERIFY(dialog.LogoImage->pixmap().isNull());
    MessageRecorder messages;
    dialog.setPictureChooser([path] { return path; });
    dialog.LogoDlg->click();
    QCOMPARE(SettingsStore::logo(db()), dir.filePath("gone.png"));
    QVERIFY(dialog.LogoImage->pixmap().isNull());
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().at(0).contains("не является изображением"));
}

QTEST_MAIN(SettingsFormsTest)

#include "tst_settingsforms.moc"
