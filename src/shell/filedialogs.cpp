#include "shell/filedialogs.h"

#include <QFileDialog>

namespace lamira {

namespace {

FileDialogHandler &currentHandler()
{
    static FileDialogHandler handler;
    return handler;
}

} // namespace

FileDialogHandler setFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

namespace {

void setRussianLabels(QFileDialog *dialog)
{
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
    dialog->setLabelText(QFileDialog::Accept, dialog->acceptMode() == QFileDialog::AcceptSave
                                                  ? QStringLiteral("Сохранить")
                                                  : QStringLiteral("Открыть"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
}

} // namespace

QFileDialog *newOpenDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Все файлы (*)"));
    setRussianLabels(dialog);
    return dialog;
}

QFileDialog *newSaveDialog(QWidget *parent, const QString &filter)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(filter);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    setRussianLabels(dialog);
    return dialog;
}

QString chooseFile(QFileDialog *dialog)
{
    if (currentHandler())
        return currentHandler()(dialog);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

} // namespace lamira
