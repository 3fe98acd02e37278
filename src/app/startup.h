#pragma once

namespace lamira {

// The process entry of the program:
//   lamira [--database PATH | --database postgresql://user@host:port/db]
//          [--quit-after MS] [--open-job JOB.json] [FILE.dsc]
// Opens the one database, creates the windows and runs until the main window
// closes. Without --database the database is Orders.mdb beside the program
// (created when missing), or in the user's data folder for an installed
// program or one whose folder cannot be written (DataLocation). A file this
// user cannot change is opened read-only, and the title says so. A database
// that cannot be opened is reported in a message box and on stderr, and the
// process ends with status 1 without showing a window.
//
// On a new database the window "Начало работы" is offered once the main
// window is shown; then FILE.dsc, when given, is opened as "Открыть из
// файла" opens it (a damaged or missing file is reported).
//
// --quit-after is for scripted checks: the program prints one line on
// stdout when its main window is shown, quits MS milliseconds later, and
// writes messages to stderr instead of showing message boxes; it skips
// "Начало работы".
//
// --open-job is for developers: once the window is shown, the job file (the
// format of lamira-cut) is cut and its maps are shown on the maps tab.
int runLamira(int argc, char *argv[]);

} // namespace lamira
