#include "settings/dialogfont.h"

#include <QWidget>

void useDialogFont(QWidget *dialog)
{
    QFont font = dialog->font();
    font.setPixelSize(11);
    font.setStretch(94);
    dialog->setFont(font);
}
