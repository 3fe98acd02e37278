#pragma once

class QByteArray;
class QPainter;
class QPrinter;

namespace lamira {

struct Report;

// Draws page `index` (0-based) of the report with its page numbers resolved.
// The painter's device is a sheet of A4 paper whose top-left corner is the
// device's origin; its logical resolution gives the millimetre.
void renderPage(QPainter &painter, const Report &report, int index);

// Sets the printer to the report's paper (A4 portrait, or the labels of a
// roll) without margins, so that positions are taken from the paper's corner.
void setUpPrinter(QPrinter &printer, const Report &report);
// Prints every page (the preview prints through this too).
void printReport(const Report &report, QPrinter &printer);

// The report as a PDF document, its fonts embedded.
QByteArray pdfDocument(const Report &report);

} // namespace lamira
