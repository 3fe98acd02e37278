#pragma once

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace lamira {

// Every file dialog of the program is run through chooseFile, so that tests
// replace it with a handler that picks a file name (or none).
using FileDialogHandler = std::function<QString(QFileDialog *dialog)>;

// Installs a process-wide handler and returns the one it replaces; an empty
// handler brings back the real dialogs.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// The program's file dialogs, with Russian captions ("Папка:", "Имя
// файла:", "Открыть" or "Сохранить", "Отмена"), created once by the window
// that owns them. An open dialog ("OpenDialog1") chooses one existing file
// of any kind; a save dialog ("SaveDialog1") shows the files of `filter`,
// adds no suffix and asks nothing about replacing (its caller does).
QFileDialog *newOpenDialog(QWidget *parent);
QFileDialog *newSaveDialog(QWidget *parent, const QString &filter);

// Shows the dialog modally; the chosen file's path, or an empty string when
// the user cancelled.
QString chooseFile(QFileDialog *dialog);

} // namespace lamira
