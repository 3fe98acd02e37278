#include "export/exportform.h"

#include "cutting/cutorder/sheetplan.h"
#include "cutting/cutrun.h"
#include "export/mapexport.h"
#include "maps_ui/mapcolours.h"
#include "shell/filedialogs.h"
#include "shell/messages.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString FolderKey = QStringLiteral("Folders/export");
const QString FormatKey = QStringLiteral("export/format");

} // namespace

TExportMapsForm::TExportMapsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportMapsForm"));
    setWindowTitle(QStringLiteral("Экспорт карт"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);

    auto *formats = new QGroupBox(QStringLiteral("Формат"), this);
    auto *column = new QVBoxLayout(formats);
    const auto radio = [formats, column](const char *name, const QString &caption) {
        auto *b = new QRadioButton(caption, formats);
        b->setObjectName(QLatin1String(name));
        column->addWidget(b);
        return b;
    };
    DxfButton = radio("DxfButton", QStringLiteral("DXF: чертеж карт для САПР и станков"));
    OneFileBox = new QCheckBox(QStringLiteral("Все карты в одном файле, рядом"), formats);
    OneFileBox->setObjectName(QStringLiteral("OneFileBox"));
    OneFileBox->setContentsMargins(20, 0, 0, 0);
    column->addWidget(OneFileBox);
    SvgButton = radio("SvgButton", QStringLiteral("SVG: рисунок каждой карты"));
    CsvButton = radio("CsvButton", QStringLiteral("CSV: списки деталей и резов (UTF-8)"));
    layout->addWidget(formats);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Папка:"), this));
    FolderEdit = new QLineEdit(this);
    FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
    FolderEdit->setMinimumWidth(320);
    row->addWidget(FolderEdit, 1);
    BrowseButton = new QPushButton(QStringLiteral("Обзор..."), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    row->addWidget(BrowseButton);
    layout->addLayout(row);

    auto *buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);

    connect(BrowseButton, &QPushButton::clicked, this, &TExportMapsForm::browse);
    connect(OKButton, &QPushButton::clicked, this, &TExportMapsForm::save);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QRadioButton *b : {DxfButton, SvgButton, CsvButton})
        connect(b, &QRadioButton::toggled, this, &TExportMapsForm::formatChanged);

    // What this workstation exported last, and where to.
    const QString last = lamira::workstationValue(FormatKey).toString();
    (last == QLatin1String("svg")   ? SvgButton
     : last == QLatin1String("csv") ? CsvButton
                                    : DxfButton)
        ->setChecked(true);
    FolderEdit->setText(
        QDir::toNativeSeparators(lamira::workstationValue(FolderKey, QDir::homePath()).toString()));
    formatChanged();
}

TExportMapsForm::Format TExportMapsForm::format() const
{
    return SvgButton->isChecked()   ? Format::Svg
           : CsvButton->isChecked() ? Format::Csv
                                    : Format::Dxf;
}

bool TExportMapsForm::oneFile() const
{
    return format() == Format::Dxf && OneFileBox->isChecked();
}

QString TExportMapsForm::folder() const
{
    return QDir::fromNativeSeparators(FolderEdit->text().trimmed());
}

void TExportMapsForm::formatChanged()
{
    OneFileBox->setEnabled(DxfButton->isChecked());
}

void TExportMapsForm::browse()
{
    auto *dialog = new QFileDialog(this, QStringLiteral("Папка для карт"), folder());
    dialog->setObjectName(QStringLiteral("FolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Выбрать"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    const QString chosen = lamira::chooseFile(dialog);
    delete dialog;
    if (!chosen.isEmpty())
        FolderEdit->setText(QDir::toNativeSeparators(chosen));
}

void TExportMapsForm::save()
{
    if (folder().isEmpty()) {
        lamira::showInformation(QStringLiteral("Укажите папку для карт"), this);
        return;
    }
    accept();
}

namespace lamira {

QString exportMaps(const CutRun *run, QWidget *parent)
{
    const std::vector<MapPlan> plans = run ? planSheets(*run) : std::vector<MapPlan>();
    if (plans.empty()) {
        showInformation(QStringLiteral("Нет раскроенных деталей"), parent);
        return {};
    }
    TExportMapsForm form(parent);
    if (form.exec() != QDialog::Accepted)
        return {};
    const QString folder = form.folder();
    std::vector<ExportFile> files;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (form.format()) {
    case TExportMapsForm::Format::Dxf:
        files = dxfExport(plans, form.oneFile());
        break;
    case TExportMapsForm::Format::Svg:
        files = svgExport(plans, MapColours::fromRun(*run));
        break;
    case TExportMapsForm::Format::Csv:
        files = csvExport(plans);
        break;
    }
    QApplication::restoreOverrideCursor();

    QStringList present;
    for (const ExportFile &file : files) {
        if (QFileInfo::exists(QDir(folder).filePath(file.Name)))
            present << file.Name;
    }
    if (!present.isEmpty()) {
        const QString names = present.size() > 5
                                  ? present.mid(0, 5).join(QStringLiteral(", ")) +
                                        QStringLiteral(" и ещё %1").arg(present.size() - 5)
                                  : present.join(QStringLiteral(", "));
        if (askQuestion(QStringLiteral("В папке %1 уже есть файлы %2. Заменить их?")
                            .arg(QDir::toNativeSeparators(folder), names),
                        QStringLiteral("Предупреждение"), MessageButtons::YesNo,
                        MessageIcon::Question, parent) != MessageAnswer::Yes)
            return {};
    }
    QString error;
    if (!writeExport(folder, files, &error)) {
        showError(QStringLiteral("Карты не сохранены: %1").arg(error), parent);
        return {};
    }
    setWorkstationValue(FolderKey, folder);
    setWorkstationValue(FormatKey, form.format() == TExportMapsForm::Format::Svg   ? "svg"
                                   : form.format() == TExportMapsForm::Format::Csv ? "csv"
                                                                                   : "dxf");
    return QStringLiteral("Карты сохранены в папку %1: файлов %2")
        .arg(QDir::toNativeSeparators(folder))
        .arg(files.size());
}

} // namespace lamira
