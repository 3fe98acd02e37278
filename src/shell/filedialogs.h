#pragma once

#include <QString>
#include <QStringList>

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
// with the filters given, the first one chosen ("Заказы (*.dsc)", then "Все
// файлы (*)"; none: any file); a save dialog ("SaveDialog1") shows the files
// of `filter`, adds no suffix and asks nothing about replacing (its caller
// does). Dialogs of one `kind` ("orders", "workbooks", "reports") open in the
// folder the last of them chose a file in, on this workstation, also after
// a restart.
QFileDialog *newOpenDialog(QWidget *parent, const QStringList &filters = {},
                           const QString &kind = {});
QFileDialog *newSaveDialog(QWidget *parent, const QString &filter, const QString &kind = {});

// Shows the dialog modally, in the folder its kind last used; the chosen
// file's path, or an empty string when the user cancelled.
QString chooseFile(QFileDialog *dialog);

// The name chosen in a save dialog with the suffix ("pdf") its kind of file
// needs: "stat" gives "stat.pdf", "stat.PDF" stays.
QString withSuffix(const QString &path, const QString &suffix);

} // namespace lamira
