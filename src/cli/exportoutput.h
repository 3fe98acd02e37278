#pragma once

#include <string>

namespace lamira {

class CutRun;
class Database;

// What --dxf, --svg and --csv ask of lamira-cut: the folders the maps go to.
struct ExportRequest
{
    const char *dxf = nullptr;
    const char *svg = nullptr;
    const char *csv = nullptr;

    bool wanted() const { return dxf || svg || csv; }
};

// Writes the run's maps into the folders asked for: one "map-N.dxf" and
// "map-N.svg" per distinct map, "details.csv" and "cuts.csv". The SVG
// pictures take the colours of the database's settings (those of a new
// database without one). False with the reason in `error` when the run has
// no maps or a file cannot be written.
bool writeExports(const ExportRequest &request, const CutRun &run, std::string &error);

} // namespace lamira
