#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lamira {

class HelpWindow;

// Opens the help file with the desktop's program for .chm files; where
// there is none, or the file is missing, the same manual opens in the
// program's own help window, a child of `owner` made on first use.
// Returns that window, or null when the desktop took the file.
HelpWindow *openHelp(const QString &chmFile, QWidget *owner);

// How the desktop is asked to open a file: true when a program took it.
// Tests replace it; an empty function brings back the desktop's.
using DesktopOpener = std::function<bool(const QString &file)>;
DesktopOpener setDesktopOpener(DesktopOpener opener);

} // namespace lamira
