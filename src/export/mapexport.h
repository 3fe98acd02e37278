#pragma once

#include "cutting/cutorder/sheetplan.h"
#include "fileio/writefile.h"
#include "maps_ui/mapcolours.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lamira {

// One file of an export: its name in the folder chosen and its bytes.
using ExportFile = NamedBytes;

// The maps as DXF drawings (millimetres, y upwards): the whole sheet on
// layer "sheet" (and its usable area inside a trim), each placed detail a
// closed polyline on "details", free areas on "remnants" (those the run keeps for stock) or
// "waste", the cut lines on "cuts" and the captions on "text". One file a distinct map,
// "map-N.dxf", or all maps side by side in "maps.dxf".
std::vector<ExportFile> dxfExport(const std::vector<MapPlan> &plans, bool oneFile);

// One SVG picture a distinct map, "map-N.svg", drawn as the viewer draws it
// (a millimetre a unit) with the cut numbers on the cut lines.
std::vector<ExportFile> svgExport(const std::vector<MapPlan> &plans, const MapColours &colours);

// "details.csv": one line per copy of a placed detail (map, sheet, corner,
// size as placed, turned, order, product, detail, row, label id);
// "cuts.csv": one line per cut of each distinct map in the order they are
// made. UTF-8, a heading line, fields separated by commas.
std::vector<ExportFile> csvExport(const std::vector<MapPlan> &plans);

// Writes the files into the folder (made when missing), each replaced as a
// whole and none unless all were written. False with the reason in `error`.
bool writeExport(const QString &folder, const std::vector<ExportFile> &files, QString *error);

} // namespace lamira
