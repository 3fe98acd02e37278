#pragma once

#include <QFrame>

// A colour box of the settings form: a panel whose own colour shows one
// colour setting. It keeps the stored Windows colour value itself, so a
// value the user does not change is written back exactly as it was read
// (also one of the system's colours). A left click emits clicked().
class ColourBox final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourBox)

public:
    explicit ColourBox(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int windowsColour);
    QColor colour() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_value = 0;
};
