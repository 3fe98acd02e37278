#include "shell/filedialogs.h"

#include "shell/workstation.h"

#include <QFileDialog>
#include <QFileInfo>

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

// The dialog's kind, under which its folder is remembered.
const char *const KindProperty = "lamiraFolderKind";

QString folderKey(const QString &kind)
{
    return QStringLiteral("Folders/") + kind;
}

} // namespace

QFileDialog *newOpenDialog(QWidget *parent, const QStringList &filters, const QString &kind)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(filters.isEmpty() ? QStringList{QStringLiteral("Все файлы (*)")}
                                             : filters);
    dialog->setProperty(KindProperty, kind);
    setRussianLabels(dialog);
    return dialog;
}

QFileDialog *newSaveDialog(QWidget *parent, const QString &filter, const QString &kind)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(filter);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setProperty(KindProperty, kind);
    setRussianLabels(dialog);
    return dialog;
}

QString chooseFile(QFileDialog *dialog)
{
    const QString kind = dialog->property(KindProperty).toString();
    if (!kind.isEmpty()) {
        const QString folder = workstationValue(folderKey(kind)).toString();
        // A folder since removed (a stick pulled out) is not insisted on.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            dialog->setDirectory(folder);
    }
    QString chosen;
    if (currentHandler())
        chosen = currentHandler()(dialog);
    else if (dialog->exec() == QDialog::Accepted)
        chosen = dialog->selectedFiles().value(0);
    if (!kind.isEmpty() && !chosen.isEmpty())
        setWorkstationValue(folderKey(kind), QFileInfo(chosen).absolutePath());
    return chosen;
}

QString withSuffix(const QString &path, const QString &suffix)
{
    if (path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace lamira
