#include "settings/settingsform.h"

#include "settings/colourbox.h"
#include "settings/dialogfont.h"
#include "shell/cellmark.h"
#include "shell/localnumbers.h"
#include "shell/messages.h"
#include "shell/settingcolour.h"
#include "store/database.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using lamira::SettingsStore::Colours;

namespace {

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &where)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(where);
    return l;
}

ColourBox *colourBox(QWidget *parent, const char *name, int x, int y)
{
    auto *box = named(new ColourBox(parent), name);
    box->setGeometry(x, y, 105, 25);
    return box;
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

TSettingsForm::TSettingsForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Настройки"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The form of old was 475 x 301 with its buttons at 256; the group
    // "Остатки" beside "Оптимизация" and the group "Кромка и цены" under
    // them take the buttons 133 px lower.
    setFixedSize(475, 427);
    useDialogFont(this);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Учет текстуры"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 16, 161, 73);
    RadioButton1 =
        named(new QRadioButton(QStringLiteral("Брать данные из базы"), GroupBox1), "RadioButton1");
    RadioButton1->setGeometry(8, 20, 150, 22);
    RadioButton2 =
        named(new QRadioButton(QStringLiteral("Учитывать текстуру"), GroupBox1), "RadioButton2");
    RadioButton2->setGeometry(8, 44, 150, 22);

    CheckBox1 =
        named(new QCheckBox(QStringLiteral("Отображать слово \"Остаток\" на картах раскроя"), this),
              "CheckBox1");
    CheckBox1->setGeometry(177, 50, 290, 22);

    GroupBox2 = named(new QGroupBox(QStringLiteral("Настройки цвета"), this), "GroupBox2");
    GroupBox2->setGeometry(8, 104, 457, 105);
    Label1 = label(GroupBox2, "Label1", QStringLiteral("Цвет фона карты :"), {8, 14, 110, 25});
    Label2 = label(GroupBox2, "Label2", QStringLiteral("Цвет детали :"), {8, 62, 110, 25});
    Label3 = label(GroupBox2, "Label3", QStringLiteral("Цвет остатка :"), {232, 14, 96, 25});
    Label4 = label(GroupBox2, "Label4", QStringLiteral("Цвет переносимой\nдетали в редакторе :"),
                   {8, 40, 110, 30});
    Label5 =
        label(GroupBox2, "Label5", QStringLiteral("Цвет фона \nобласти карт :"), {232, 56, 96, 36});
    ColorBox1 = colourBox(GroupBox2, "ColorBox1", 120, 14);
    ColorBox2 = colourBox(GroupBox2, "ColorBox2", 120, 62);
    ColorBox3 = colourBox(GroupBox2, "ColorBox3", 332, 14);
    ColorBox4 = colourBox(GroupBox2, "ColorBox4", 120, 38);
    ColorBox5 = colourBox(GroupBox2, "ColorBox5", 331, 62);
    // The carried piece's colour is kept, not edited here.
    Label4->hide();
    ColorBox4->hide();

    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(177, 16, 60, 22);
    Edit1->hide();

    OptimizationBox = named(new QGroupBox(QStringLiteral("Оптимизация"), this), "OptimizationBox");
    OptimizationBox->setGeometry(8, 215, 272, 78);
    OptimizationNormal =
        named(new QRadioButton(QString::fromUtf8(lamira::SettingsStore::OptimizationNormal),
                               OptimizationBox),
              "OptimizationNormal");
    OptimizationNormal->setGeometry(8, 22, 100, 22);
    OptimizationDeep =
        named(new QRadioButton(QString::fromUtf8(lamira::SettingsStore::OptimizationDeep),
                               OptimizationBox),
              "OptimizationDeep");
    OptimizationDeep->setGeometry(8, 48, 100, 22);
    label(OptimizationBox, "OptimizationTimeLabel", QStringLiteral("не дольше"), {110, 48, 70, 22});
    OptimizationTime = named(new QSpinBox(OptimizationBox), "OptimizationTime");
    OptimizationTime->setRange(lamira::SettingsStore::MinOptimizationTime,
                               lamira::SettingsStore::MaxOptimizationTime);
    OptimizationTime->setGeometry(180, 46, 64, 24);
    label(OptimizationBox, "OptimizationTimeUnit", QStringLiteral("с"), {249, 48, 16, 22});
    // The seconds serve both choices: the deep optimisation's own, or after
    // a usual run the deep search in the background that offers its maps.
    OptimizationTime->setToolTip(
        QStringLiteral("Время глубокой оптимизации; при обычной оптимизации — время поиска "
                       "лучших карт в фоне после раскроя"));

    RemnantsBox = named(new QGroupBox(QStringLiteral("Остатки"), this), "RemnantsBox");
    RemnantsBox->setGeometry(288, 215, 177, 78);
    RemnantsFirst =
        named(new QCheckBox(QStringLiteral("Сначала остатки"), RemnantsBox), "RemnantsFirst");
    RemnantsFirst->setGeometry(8, 22, 160, 22);
    RemnantsFirst->setToolTip(QStringLiteral("Раскраивать сначала деловые остатки со склада, "
                                             "потом новые листы"));
    label(RemnantsBox, "RemnantLeastUseLabel", QStringLiteral("заполнение от"), {8, 48, 84, 22});
    RemnantLeastUse = named(new QSpinBox(RemnantsBox), "RemnantLeastUse");
    RemnantLeastUse->setRange(0, 100);
    RemnantLeastUse->setGeometry(92, 46, 56, 24);
    RemnantLeastUse->setToolTip(QStringLiteral("Остаток раскраивается, только если детали займут "
                                               "не меньше этой доли его площади"));
    label(RemnantsBox, "RemnantLeastUseUnit", QStringLiteral("%"), {152, 48, 16, 22});
    connect(RemnantsFirst, &QCheckBox::toggled, RemnantLeastUse, &QWidget::setEnabled);
    PricesBox = named(new QGroupBox(QStringLiteral("Кромка и цены"), this), "PricesBox");
    PricesBox->setGeometry(8, 299, 457, 82);
    SubtractEdges = named(new QCheckBox(QStringLiteral("Вычитать толщину кромки из размеров "
                                                       "для раскроя"),
                                        PricesBox),
                          "SubtractEdges");
    SubtractEdges->setGeometry(8, 20, 440, 22);
    label(PricesBox, "CutPriceLabel", QStringLiteral("Цена реза, руб. за м :"), {8, 48, 130, 24});
    CutPrice = named(new QLineEdit(PricesBox), "CutPrice");
    CutPrice->setGeometry(140, 48, 70, 24);
    connect(CutPrice, &QLineEdit::textEdited, this, [this] {
        lamira::markCell(CutPrice, lamira::readTypedNumber(CutPrice->text(),
                                                           lamira::SettingsStore::MaxCutPrice, 2)
                                       .problem);
    });
    label(PricesBox, "RemnantShareLabel", QStringLiteral("Остаток со склада :"),
          {232, 48, 120, 24});
    RemnantShare = named(new QSpinBox(PricesBox), "RemnantShare");
    RemnantShare->setRange(0, 100);
    RemnantShare->setSuffix(QStringLiteral(" % цены"));
    RemnantShare->setGeometry(352, 48, 96, 24);

    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    OKButton->setGeometry(288, 389, 81, 30);
    OKButton->setDefault(true);
    CancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");
    CancelButton->setGeometry(384, 389, 81, 30);

    ColorDialog1 = named(new QColorDialog(this), "ColorDialog1");

    connect(ColorBox1, &ColourBox::clicked, this, &TSettingsForm::ColorBox1Click);
    connect(ColorBox2, &ColourBox::clicked, this, &TSettingsForm::ColorBox2Click);
    connect(ColorBox3, &ColourBox::clicked, this, &TSettingsForm::ColorBox3Click);
    connect(ColorBox4, &ColourBox::clicked, this, &TSettingsForm::ColorBox4Click);
    connect(ColorBox5, &ColourBox::clicked, this, &TSettingsForm::ColorBox5Click);
    // clicked, not toggled: loading the box from the row stores nothing.
    connect(CheckBox1, &QCheckBox::clicked, this, &TSettingsForm::CheckBox1Click);
    connect(OKButton, &QPushButton::clicked, this, &TSettingsForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSettingsForm::CancelButtonClick);

    FormCreate();
}

void TSettingsForm::FormCreate()
{
    const lamira::SettingsStore::Row row = lamira::SettingsStore::read(m_database);
    Edit1->setText(row.OddSize);
    ColorBox1->setValue(row.colours.ListColor);
    ColorBox2->setValue(row.colours.DetailColor);
    ColorBox3->setValue(row.colours.RestColor);
    ColorBox4->setValue(row.colours.EditorColor);
    ColorBox5->setValue(row.colours.FonColor);
    (row.Texture ? RadioButton2 : RadioButton1)->setChecked(true);
    CheckBox1->setChecked(row.OddVisible);
    const bool deep =
        row.Optimization == QString::fromUtf8(lamira::SettingsStore::OptimizationDeep);
    (deep ? OptimizationDeep : OptimizationNormal)->setChecked(true);
    OptimizationTime->setValue(row.OptimizationTime);
    RemnantsFirst->setChecked(row.UseRemnants);
    RemnantLeastUse->setValue(row.RemnantLeastUse);
    RemnantLeastUse->setEnabled(row.UseRemnants);
    SubtractEdges->setChecked(row.prices.SubtractEdges);
    CutPrice->setText(lamira::moneyText(row.prices.CutPrice));
    lamira::markCell(CutPrice, QString());
    RemnantShare->setValue(qRound(row.prices.RemnantShare));

    if (!row.badColours.isEmpty()) {
        static const QHash<QString, QString> captions{
            {QStringLiteral("ListColor"), QStringLiteral("цвет фона карты")},
            {QStringLiteral("DetailColor"), QStringLiteral("цвет детали")},
            {QStringLiteral("RestColor"), QStringLiteral("цвет остатка")},
            {QStringLiteral("EditorColor"), QStringLiteral("цвет переносимой детали")},
            {QStringLiteral("FonColor"), QStringLiteral("цвет фона редактора")}};
        QStringList names;
        for (const QString &column : row.badColours)
            names << captions.value(column, column);
        const QString text =
            QStringLiteral("В настройках программы не число вместо цвета (%1): взят цвет по "
                           "умолчанию. Чтобы сохранить его, откройте «Настройки» → «Параметры» "
                           "и нажмите «OK».")
                .arg(names.join(QStringLiteral(", ")));
        // Once the program runs: the form is created before the main window
        // is shown.
        QTimer::singleShot(0, this, [text] { lamira::showInformation(text); });
    }
}

void TSettingsForm::chooseColour(ColourBox *box)
{
    ColorDialog1->setCurrentColor(box->colour());
    if (ColorDialog1->exec() == QDialog::Accepted)
        box->setValue(lamira::settingFromColour(ColorDialog1->currentColor()));
}

void TSettingsForm::ColorBox1Click()
{
    chooseColour(ColorBox1);
}

void TSettingsForm::ColorBox2Click()
{
    chooseColour(ColorBox2);
}

void TSettingsForm::ColorBox3Click()
{
    chooseColour(ColorBox3);
}

void TSettingsForm::ColorBox4Click()
{
    chooseColour(ColorBox4);
}

void TSettingsForm::ColorBox5Click()
{
    chooseColour(ColorBox5);
}

void TSettingsForm::CheckBox1Click()
{
    try {
        lamira::SettingsStore::setOddVisible(m_database, CheckBox1->isChecked());
    } catch (const std::exception &e) {
        lamira::showError(errorText(e), this);
    }
}

void TSettingsForm::OKButtonClick()
{
    lamira::SettingsStore::FormSettings settings;
    settings.OddSize = Edit1->text();
    settings.Texture = !RadioButton1->isChecked();
    settings.colours = {ColorBox1->value(), ColorBox2->value(), ColorBox3->value(),
                        ColorBox4->value(), ColorBox5->value()};
    settings.Optimization = QString::fromUtf8(OptimizationDeep->isChecked()
                                                  ? lamira::SettingsStore::OptimizationDeep
                                                  : lamira::SettingsStore::OptimizationNormal);
    settings.OptimizationTime = OptimizationTime->value();
    settings.UseRemnants = RemnantsFirst->isChecked();
    settings.RemnantLeastUse = RemnantLeastUse->value();
    const lamira::TypedNumber cutPrice =
        lamira::readTypedNumber(CutPrice->text(), lamira::SettingsStore::MaxCutPrice, 2);
    lamira::markCell(CutPrice, cutPrice.problem);
    if (!cutPrice.value) {
        CutPrice->setFocus();
        return;
    }
    settings.prices = {SubtractEdges->isChecked(), *cutPrice.value, double(RemnantShare->value())};
    Colours stored;
    try {
        if (!lamira::SettingsStore::writeForm(m_database, settings))
            return;
        accept();
        stored = lamira::SettingsStore::read(m_database).colours;
    } catch (const std::exception &e) {
        lamira::showError(errorText(e), this);
        return;
    }
    emit settingsStored(stored);
}

void TSettingsForm::CancelButtonClick()
{
    reject();
}
