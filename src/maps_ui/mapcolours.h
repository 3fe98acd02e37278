#pragma once

#include "shell/settingcolour.h"

#include <QColor>

namespace lamira {

class CutRun;

// The colours a map is drawn in.
struct MapColours
{
    QColor Sheet;      // ListColor
    QColor Detail;     // DetailColor
    QColor Rest;       // RestColor: free areas
    QColor Editor;     // EditorColor: pieces carried in the editor
    QColor Background; // FonColor: behind the maps on screen

    // The run's parameters, as the settings row gave them to the run.
    static MapColours fromRun(const CutRun &run);
};

} // namespace lamira
