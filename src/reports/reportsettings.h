#pragma once

#include "store/reportheader.h"

#include <QColor>
#include <QLocale>
#include <QString>

namespace lamira {

class CutRun;
class Database;

// Everything a report reads besides the cut run's maps and details: the
// page header's texts and pictures, the map colours and the residual rules,
// and how numbers are written.
struct ReportSettings
{
    ReportHeader Header;
    QString IconPath;              // "Ic.ico" of the program
    QColor ListColor;              // the sheet on the map pages
    QColor DetailColor;            // placed details
    QColor RestColor;              // free areas
    bool OddVisible = false;       // free areas carry "Остаток"
    int OddSize = 0;               // per cent of waste above which a map lists its residuals
    bool CutNumbers = false;       // the map pages show the number of each cut on its line
    QLocale Locale = QLocale::c(); // decimal separator of the figures

    // The run's colours and residual rules (the values the settings row
    // gave the main window) with the given header; a logo whose file is
    // not at its path is looked for by its name beside the program and in
    // the installation (ProgramFiles::locatePicture).
    static ReportSettings fromRun(const CutRun &run, const ReportHeader &header);
    // "Ic.ico" beside the running program, else in its installation's share
    // folder.
    static QString programIconPath();
};

} // namespace lamira
