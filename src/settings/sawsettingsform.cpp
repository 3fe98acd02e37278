#include "settings/sawsettingsform.h"

#include "labels/labellayout.h"
#include "settings/dialogfont.h"
#include "shell/guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSawSettingsForm::TSawSettingsForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("SawSettingsForm"));
    setWindowTitle(QStringLiteral("Этикетки и порядок резов"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    useDialogFont(this);

    auto *layout = new QVBoxLayout(this);
    CutNumbersBox = new QCheckBox(QStringLiteral("Номера резов на картах раскроя"), this);
    CutNumbersBox->setObjectName(QStringLiteral("CutNumbersBox"));
    CutNumbersBox->setToolTip(QStringLiteral("На экране и в отчетах у каждого реза его номер "
                                             "в порядке резов"));
    layout->addWidget(CutNumbersBox);

    auto *labels = new QGroupBox(QStringLiteral("Этикетки"), this);
    auto *form = new QFormLayout(labels);
    LabelLayoutBox = new QComboBox(labels);
    LabelLayoutBox->setObjectName(QStringLiteral("LabelLayoutBox"));
    for (const lamira::LabelLayout &l : lamira::labelLayouts())
        LabelLayoutBox->addItem(l.Title, l.Id);
    form->addRow(QStringLiteral("Бумага:"), LabelLayoutBox);
    LabelQrBox = new QCheckBox(QStringLiteral("QR-код рядом с текстом"), labels);
    LabelQrBox->setObjectName(QStringLiteral("LabelQrBox"));
    form->addRow(QString(), LabelQrBox);
    const auto offsetBox = [labels](const char *name) {
        auto *box = new QDoubleSpinBox(labels);
        box->setObjectName(QLatin1String(name));
        box->setRange(-20, 20);
        box->setSingleStep(0.5);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" мм"));
        return box;
    };
    LabelOffsetX = offsetBox("LabelOffsetX");
    LabelOffsetY = offsetBox("LabelOffsetY");
    form->addRow(QStringLiteral("Сдвиг вправо:"), LabelOffsetX);
    form->addRow(QStringLiteral("Сдвиг вниз:"), LabelOffsetY);
    auto *note = new QLabel(QStringLiteral("Сдвиг поправляет принтер этого рабочего места, "
                                           "если этикетки печатаются не на своих местах."),
                            labels);
    note->setWordWrap(true);
    form->addRow(note);
    layout->addWidget(labels);

    auto *buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &TSawSettingsForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    if (const auto stored =
            lamira::guarded(parent, [&] { return lamira::SawSettings::read(m_database); }))
        m_values = *stored;
    CutNumbersBox->setChecked(m_values.CutNumbers);
    LabelLayoutBox->setCurrentIndex(std::max(0, LabelLayoutBox->findData(m_values.LabelLayout)));
    LabelQrBox->setChecked(m_values.LabelQr);
    const lamira::LabelOffsets offsets = lamira::labelOffsets();
    LabelOffsetX->setValue(offsets.X);
    LabelOffsetY->setValue(offsets.Y);
}

void TSawSettingsForm::OKButtonClick()
{
    lamira::SawSettings::Values values;
    values.CutNumbers = CutNumbersBox->isChecked();
    values.LabelLayout = LabelLayoutBox->currentData().toString();
    values.LabelQr = LabelQrBox->isChecked();
    if (!lamira::guarded(this, [&] { lamira::SawSettings::write(m_database, values); }))
        return;
    m_values = values;
    lamira::setLabelOffsets({LabelOffsetX->value(), LabelOffsetY->value()});
    accept();
}
