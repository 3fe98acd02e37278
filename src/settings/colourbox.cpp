#include "settings/colourbox.h"

#include "shell/settingcolour.h"

#include <QMouseEvent>

ColourBox::ColourBox(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setValue(0);
}

void ColourBox::setValue(int windowsColour)
{
    m_value = windowsColour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour());
    setPalette(p);
}

QColor ColourBox::colour() const
{
    return lamira::colourFromSetting(m_value);
}

void ColourBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}
