#pragma once

#include "cutting/cutjob.h"
#include "jobfile/jobformaterror.h"

#include <QByteArray>
#include <QJsonObject>

namespace lamira {

class CutRun;

// Reads a cut job:
//   {"texture_all": bool,
//    "materials": [{"name": text, "saw": mm, "sizes": [1000|1250|1500|2000, ...],
//                   optional: "sheet": {"length": mm, "width": mm}, "trim": mm,
//                   "max_length": mm, "thickness": mm,
//                   "remnant_min": {"length": mm, "width": mm}}],
//    "rows": [{"source": "order"|"bank", "name": text, "width": mm, "height": mm,
//              "quantity": int, "product_quantity": int, "material": text,
//              "texture": bool}],
//    optional: "remnants": [{"id": text, "material": text, "width": mm, "height": mm}],
//              "use_remnants": {"least_use": per cent}}
// Every field is required but the optional ones: the sheets' keys above,
// the remnants', and for bands and prices
//   "bands": [{"name": text, "thickness": mm, "premill": mm, "overhang": mm,
//              "height": mm, "price": roubles per metre}] (name and
//   thickness required); a row's "edges": {"l1"|"l2"|"w1"|"w2": band name
//   or null}; "subtract_edges": bool; a material's "price" (per m² of
//   sheet); "cut_price" (per metre of cut); "remnant_share" (per cent).
// Throws JobFormatError naming the first bad field.
CutJob ReadCutJob(const QByteArray &json);

// The job in the form ReadCutJob reads (the display settings, which a job
// file does not carry, are left out): ReadCutJob gives the same job back.
QJsonObject CutJobJson(const CutJob &job);

// The result of a finished run: messages, one entry per filed material with
// its maps and trees, and the uncut details; when the job spoke of remnants,
// also the stock remnants used ("remnants_used") and the usable remnants the
// maps leave ("remnants_new", one per sheet copy). A placed detail whose
// finished size differs from its cut size carries "finished"; a job that
// names bands or prices also gets "bands" (metres per band) and "costs".
QJsonObject CutResultJson(const CutRun &run);

} // namespace lamira
