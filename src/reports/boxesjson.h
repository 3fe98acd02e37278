#pragma once

class QByteArray;

namespace lamira {

struct Report;

// The page model as JSON, for checking a report without looking at it:
//   {"pages":[{"boxes":[{"kind":"text"|"line"|"picture","left","top","width",
//     "height" (mm),"text" (text boxes, page numbers resolved),"bold",
//     "size" (pt, null for the default font),"frame","fill" ("#rrggbb" or
//     null),"align" ("left"|"right"|"center")}]}]}
// Pages in order, boxes in the order they were made.
QByteArray boxesJson(const Report &report);

} // namespace lamira
