#include "labels/labelsform.h"

#include "cutting/cutrun.h"
#include "labels/labellayout.h"
#include "reports/reportpreview.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "store/sawsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TLabelsForm::TLabelsForm(int labels, const lamira::LabelOptions &defaults, QWidget *parent)
    : QDialog(parent), m_labels(labels), m_defaults(defaults)
{
    setObjectName(QStringLiteral("LabelsForm"));
    setWindowTitle(QStringLiteral("Этикетки"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    LabelLayoutBox = new QComboBox(this);
    LabelLayoutBox->setObjectName(QStringLiteral("LabelLayoutBox"));
    for (const lamira::LabelLayout &l : lamira::labelLayouts())
        LabelLayoutBox->addItem(l.Title, l.Id);
    form->addRow(QStringLiteral("Бумага:"), LabelLayoutBox);
    StartBox = new QSpinBox(this);
    StartBox->setObjectName(QStringLiteral("StartBox"));
    StartBox->setToolTip(QStringLiteral("Первая свободная этикетка начатого листа"));
    form->addRow(QStringLiteral("Начать с этикетки:"), StartBox);
    LabelQrBox = new QCheckBox(QStringLiteral("QR-код рядом с текстом"), this);
    LabelQrBox->setObjectName(QStringLiteral("LabelQrBox"));
    form->addRow(QString(), LabelQrBox);
    layout->addLayout(form);
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    layout->addWidget(CountLabel);

    auto *buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(QStringLiteral("Просмотр"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    LabelLayoutBox->setCurrentIndex(
        std::max(0, LabelLayoutBox->findData(lamira::labelLayout(defaults.Layout).Id)));
    LabelQrBox->setChecked(defaults.Qr);
    layoutChanged();
    StartBox->setValue(defaults.Start);
    connect(LabelLayoutBox, &QComboBox::currentIndexChanged, this, &TLabelsForm::layoutChanged);
    connect(StartBox, &QSpinBox::valueChanged, this, &TLabelsForm::layoutChanged);
}

void TLabelsForm::layoutChanged()
{
    const lamira::LabelLayout &l = lamira::labelLayout(LabelLayoutBox->currentData().toString());
    // A roll has no used sheets to fill up.
    StartBox->setEnabled(!l.roll());
    StartBox->setRange(1, l.perPage());
    const int skipped = l.roll() ? 0 : StartBox->value() - 1;
    const int pages = (m_labels + skipped + l.perPage() - 1) / l.perPage();
    CountLabel->setText(l.roll()
                            ? QStringLiteral("Этикеток: %1").arg(m_labels)
                            : QStringLiteral("Этикеток: %1, листов: %2").arg(m_labels).arg(pages));
}

lamira::LabelOptions TLabelsForm::options() const
{
    lamira::LabelOptions o = m_defaults;
    o.Layout = LabelLayoutBox->currentData().toString();
    o.Start = StartBox->isEnabled() ? StartBox->value() : 1;
    o.Qr = LabelQrBox->isChecked();
    return o;
}

namespace lamira {

void showLabels(const CutRun *run, Database &database, QWidget *parent)
{
    const std::vector<Label> labels = run ? runLabels(*run) : std::vector<Label>();
    if (labels.empty()) {
        showInformation(QStringLiteral("Нет раскроенных деталей"), parent);
        return;
    }
    const auto saw = guarded(parent, [&] { return SawSettings::read(database); });
    if (!saw)
        return;
    LabelOptions defaults;
    defaults.Layout = saw->LabelLayout;
    defaults.Qr = saw->LabelQr;
    const LabelOffsets offsets = labelOffsets();
    defaults.OffsetX = offsets.X;
    defaults.OffsetY = offsets.Y;
    TLabelsForm form(int(labels.size()), defaults, parent);
    if (form.exec() != QDialog::Accepted)
        return;
    Report report;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        report = labelReport(labels, form.options());
        QApplication::restoreOverrideCursor();
    }
    ReportPreview preview(std::move(report), parent);
    preview.setWindowTitle(QStringLiteral("Просмотр этикеток"));
    preview.exec();
}

} // namespace lamira
