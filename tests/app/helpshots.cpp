// Pictures of the program's windows for the user manual (not a test):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/lamira-helpshots docs/help/images
// builds the windows on a new database with a sample material, product and
// order, and writes one PNG per window the manual shows.

#include "app/mainform.h"
#include "app/openjob.h"
#include "app/windows.h"
#include "firststart/firststartform.h"
#include "help/helpwindow.h"
#include "modal.h"
#include "order_edit/editinfomake.h"
#include "order_edit/ordersheet.h"
#include "shell/messages.h"
#include "shell/translations.h"
#include "store/bandbank.h"
#include "store/database.h"
#include "store/materialbank.h"
#include "store/remnantstock.h"
#include "store/settingsstore.h"
#include "typing.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QString g_out;

void save(QWidget *w, const QString &name)
{
    QTest::qWait(250);
    const QString path = QDir(g_out).filePath(name);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
}

void showAndSave(QWidget *w, const QString &name)
{
    w->show();
    save(w, name);
    w->hide();
}

void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    lamira::test::typeText(edit, text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lamira 2.0 SE"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    lamira::installQtTranslations(app);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lamira-helpshots GOLDEN_JOB.json OUTDIR\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    lamira::setMessageHandler([](const lamira::Message &m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return lamira::MessageAnswer::Ok;
    });

    QTemporaryDir dir;
    lamira::Database db(dir.filePath(QStringLiteral("Orders.mdb")));
    lamira::MaterialBank::addMaterial(db, QStringLiteral("ЛДСП"), QStringLiteral("ЛДСП Белый 16"));
    lamira::MaterialBank::addMaterial(db, QStringLiteral("ЛДСП"), QStringLiteral("ЛДСП Бук 16"));
    lamira::MaterialBank::addMaterial(db, QStringLiteral("МДФ"), QStringLiteral("МДФ 19"));
    for (int h : {1000, 1250, 2000})
        lamira::MaterialBank::toggleSize(db, QStringLiteral("ЛДСП Белый 16"), h);
    lamira::MaterialBank::setSawWidth(db, QStringLiteral("ЛДСП Белый 16"), QStringLiteral("4"));
    lamira::MaterialBank::setPrice(db, QStringLiteral("ЛДСП Белый 16"), 620);
    const auto addBand = [&db](const char *name, double thickness, double height, double price) {
        lamira::BandBank::Band band;
        band.name = QString::fromUtf8(name);
        band.thickness = thickness;
        band.height = height;
        band.price = price;
        lamira::BandBank::add(db, band);
    };
    addBand("ПВХ 2 Белый", 2, 22, 32);
    addBand("ПВХ 0,4 Белый", 0.4, 19, 9.5);
    lamira::SettingsStore::setPriceSettings(db, {true, 14, 50});
    lamira::SettingsStore::setCompany(db, {QStringLiteral("Тула"), QStringLiteral("ул. Ленина, 5"),
                                           QStringLiteral("Салон 'Уют'"),
                                           QStringLiteral("+7 (4872) 00-00-00")});
    QImage logo(196, 37, QImage::Format_RGB32);
    logo.fill(QColor(31, 78, 121));
    {
        QPainter p(&logo);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Салон «Уют»"));
    }
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    logo.save(logoPath);
    lamira::SettingsStore::setLogo(db, logoPath);

    lamira::Windows windows(db);
    TMainForm *main = windows.MainForm.get();
    main->resize(1200, 720);
    main->show();
    QTest::qWait(300);

    // An order typed on the sheet.
    type(main->NameEdit, QStringLiteral("Кухня Ивановых"));
    type(main->CustomerEdit, QStringLiteral("Иванов И. И."));
    TEditInfoMake *panel = main->AddProductPanel();
    type(panel->NameEdit, QStringLiteral("Шкаф навесной"));
    type(panel->DateEdit1, QStringLiteral("1"));
    const QList<QStringList> rows{
        {"Бок", "720", "300", "2"}, {"Полка", "564", "280", "2"}, {"Крыша", "600", "300", "1"}};
    for (int r = 0; r < rows.size(); ++r) {
        type(panel->cell(r, TEditInfoMake::NameColumn), rows[r][0]);
        type(panel->cell(r, TEditInfoMake::LengthColumn), rows[r][1]);
        type(panel->cell(r, TEditInfoMake::WidthColumn), rows[r][2]);
        type(panel->cell(r, TEditInfoMake::QuantityColumn), rows[r][3]);
        panel->cell(r, TEditInfoMake::MaterialColumn)->setText(QStringLiteral("ЛДСП Белый 16"));
    }
    const QString thick = QStringLiteral("ПВХ 2 Белый");
    const QString thin = QStringLiteral("ПВХ 0,4 Белый");
    panel->setEdges(0, lamira::LineEdges{{thick, thin, thin, thin}});
    panel->setEdges(1, lamira::LineEdges{{thin, QString(), QString(), QString()}});
    panel->setEdges(2, lamira::LineEdges{{thick, thin, thick, thick}});
    save(main, QStringLiteral("main.png"));

    windows.EdgeEditor->load(panel->edges(0), main->orderSheet()->bandNames());
    showAndSave(windows.EdgeEditor.get(), QStringLiteral("edges.png"));
    showAndSave(windows.BandBankForm.get(), QStringLiteral("bands.png"));
    main->setRunProgress(nullptr);
    lamira::test::whenModal([](QWidget *quote) {
        save(quote, QStringLiteral("quote.png"));
        quote->close();
    });
    main->QuoteButtonClick();

    showAndSave(windows.OrdersForm.get(), QStringLiteral("orders.png"));
    showAndSave(windows.BankOfMaterialsForm.get(), QStringLiteral("materials.png"));
    showAndSave(windows.BankOfProductsForm.get(), QStringLiteral("products.png"));
    for (const auto &[w, h, place] : {std::tuple{"1190", "600", "Стеллаж 1"},
                                      {"2000", "900", "Стеллаж 1"},
                                      {"780", "450", "Стеллаж 2, верх"}})
        lamira::RemnantStock::add(db, QStringLiteral("ЛДСП Белый 16"), QString::fromUtf8(w),
                                  QString::fromUtf8(h), QString::fromUtf8(place));
    windows.RemnantStockForm->FormShow();
    showAndSave(windows.RemnantStockForm.get(), QStringLiteral("remnants.png"));
    showAndSave(windows.SettingsForm.get(), QStringLiteral("settings.png"));
    showAndSave(windows.AddressInfoForm.get(), QStringLiteral("company.png"));
    showAndSave(windows.LogoDlg.get(), QStringLiteral("logo.png"));
    TFirstStartForm firstStart;
    showAndSave(&firstStart, QStringLiteral("firststart.png"));

    lamira::openJob(*main, QString::fromLocal8Bit(argv[1]));
    QTest::qWait(300);
    save(main, QStringLiteral("maps.png"));
    main->PageControl1->setCurrentWidget(main->TabSheet1);
    save(main, QStringLiteral("cutjob.png"));

    lamira::HelpWindow help;
    help.resize(900, 600);
    help.show();
    save(&help, QStringLiteral("helpwindow.png"));
    return 0;
}
