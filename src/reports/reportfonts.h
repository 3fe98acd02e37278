#pragma once

namespace lamira {

// Makes the fonts the reports are set in (Liberation Sans, regular and bold)
// known to the application from the folder "fonts" the program ships beside
// itself or in its installation's share folder, so that a report looks the
// same whether or not the system has them. Without that folder the system's
// fonts are used. Needs a QGuiApplication; harmless when called twice.
void installReportFonts();

} // namespace lamira
