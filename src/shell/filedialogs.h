#pragma once

#include <QString>

#include <functional>

class QFileDialog;

namespace lamira {

// Every file dialog of the program is run through chooseFile, so that tests
// replace it with a handler that picks a file name (or none).
using FileDialogHandler = std::function<QString(QFileDialog *dialog)>;

// Installs a process-wide handler and returns the one it replaces; an empty
// handler brings back the real dialogs.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// Shows the dialog modally; the chosen file's path, or an empty string when
// the user cancelled.
QString chooseFile(QFileDialog *dialog);

} // namespace lamira
