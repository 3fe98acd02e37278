#pragma once

#include "keptrun/runorigin.h"

#include <QByteArray>

#include <memory>
#include <stdexcept>
#include <vector>

namespace lamira {

class CutRun;

// A kept run that cannot be read back (bad JSON, a part missing, a number
// out of range, a document of a newer program); what() says what is wrong.
class KeptRunError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A cut run as versioned JSON documents: one for the run and one for each
// map, so that the maps tab, the material filter, the editor and the
// reports get back exactly what they had.
//
// The run document holds the run parameters, every Detail record with all
// its fields, the detail lists (RunDetails, UncutDetails, FiledDetails) as
// positions in the records, the materials, the messages, the material slots
// with their statistics and the run's origin (the job, the job list, the
// settings used, the workstation). A map document holds the root's fields
// and the tree as a flat list of nodes in pre-order, each naming its detail
// by its position in the records; the tree is never nested, so no map is
// too deep to read back.
//
// A field added to a record or a map is written and read in one place each
// (detailJson/readDetail, mapDocument/readMap); a document without it, kept
// by an older program, reads it as its default. RunDocumentFormat grows only
// when a document could no longer be read by an older program; such a
// document is refused there with a clear message.
inline constexpr int RunDocumentFormat = 1;

struct RunDocuments
{
    QByteArray Run;
    struct Map
    {
        int Slot = 0; // the material slot, 0-based
        QByteArray Document;
    };
    std::vector<Map> Maps; // slot after slot, each slot's maps in order
};

// Writes the run's documents (compact JSON). Throws std::logic_error should
// a map or a list name a detail that is not among the run's records.
RunDocuments WriteRunDocuments(const CutRun &run, const RunOrigin &origin);

struct RestoredRun
{
    std::unique_ptr<CutRun> Run; // Maps shows every material ("Все")
    RunOrigin Origin;
};

// Reads the documents back. Throws KeptRunError.
RestoredRun ReadRunDocuments(const RunDocuments &documents);

// The figures a list of kept runs shows: the materials that produced maps,
// the number of sheets (every map's count) and the fill percentage of all
// materials together.
QString RunMaterialNames(const CutRun &run);
long long RunSheetCount(const CutRun &run);

} // namespace lamira
