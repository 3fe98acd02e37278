#pragma once

#include <QString>

class QLineEdit;

namespace lamira {

// Shows an edit red with `problem` as its tooltip ("«abc» — не целое
// число"), or plain again when the problem is empty. Forms call it as the
// text changes, so that a wrong value is seen before it is refused.
void markCell(QLineEdit *edit, const QString &problem);

// Whether the edit is shown red.
bool isMarked(const QLineEdit *edit);

} // namespace lamira
