#pragma once

#include <QString>

namespace lamira::ProgramFiles {

// The files the program ships with (the help file, the icon Ic.ico, the
// report fonts) lie beside the program in a build, and in the share folder
// of an installation: <prefix>/share/lamira beside <prefix>/bin.

// The folder of the running program.
QString programFolder();

// The share folder of an installation whose programs lie in
// `programFolder`; empty when there is none (the program runs from its
// build folder or a copied folder).
QString shareFolder(const QString &programFolder);

// The program runs from an installation: it never keeps data in its own
// folder, which belongs to the system (or to root).
bool isInstalled(const QString &programFolder);

// `name` (a file, or a folder such as "fonts") beside the program, else in
// the installation's share folder; empty when neither has it.
QString find(const QString &name, const QString &programFolder);
QString find(const QString &name);

// A picture the settings name by its full path (the logo): the path itself
// when the file is there; else a file of the same name beside the program or
// in the share folder (a database brought from another machine names a
// folder that is not here: "C:\Lamira\logo.bmp"); else the path unchanged.
QString locatePicture(const QString &path, const QString &programFolder);
QString locatePicture(const QString &path);

} // namespace lamira::ProgramFiles
