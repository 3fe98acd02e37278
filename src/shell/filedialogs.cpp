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

QString chooseFile(QFileDialog *dialog)
{
    if (currentHandler())
        return currentHandler()(dialog);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

} // namespace lamira
