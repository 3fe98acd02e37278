#pragma once

#include "firststart/starterdata.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// "Начало работы": shown once on a new database. It says where to begin and
// offers the common boards for the materials bank and a sample order;
// "Начать работу" takes what is ticked, "Начать с пустой базы" (or closing
// the window) nothing. The caller stores the choice (StarterData::apply).
class TFirstStartForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFirstStartForm)

public:
    explicit TFirstStartForm(QWidget *parent = nullptr);

    // What was ticked when "Начать работу" was pressed; both unticked after
    // "Начать с пустой базы" or closing the window.
    lamira::StarterData::Choice choice() const;

    QLabel *Label1;           // what the window is for
    QCheckBox *BoardsBox;     // the common boards into the materials bank
    QCheckBox *SampleBox;     // the sample order
    QLabel *NextSteps;        // where to go on
    QPushButton *StartButton; // "Начать работу"
    QPushButton *EmptyButton; // "Начать с пустой базы"

private:
    bool m_taken = false;
};
