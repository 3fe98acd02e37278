#include "shell/cellmark.h"

#include <QLineEdit>
#include <QStyle>

namespace lamira {

bool isMarked(const QLineEdit *edit)
{
    return edit->property("wrong").toBool();
}

void markCell(QLineEdit *edit, const QString &problem)
{
    const bool wrong = !problem.isEmpty();
    edit->setToolTip(problem);
    if (wrong == isMarked(edit))
        return;
    edit->setProperty("wrong", wrong);
    if (edit->styleSheet().isEmpty())
        edit->setStyleSheet(QStringLiteral("QLineEdit[wrong=\"true\"] { background: #ff9d9d; }"));
    // The style sheet reads the property only when the edit is polished.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

} // namespace lamira
