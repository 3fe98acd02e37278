#pragma once

class QByteArray;

namespace lamira {

struct Report;

// The report as an RTF document for word processors: A4 pages without
// margins, every box a shape placed on its page at its position (text boxes
// with their frame, fill, font size, weight and alignment; lines; pictures
// as PNG), one page of the document per report page.
QByteArray rtfDocument(const Report &report);

} // namespace lamira
