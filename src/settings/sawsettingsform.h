#pragma once

#include "store/sawsettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace lamira {
class Database;
}

// "Этикетки и порядок резов": the numbers on the cut lines of the maps, the
// layout of the labels and their QR code (the Settings row, for every
// workstation), and how far this workstation's printer puts the first label
// off its place (the workstation's own settings file).
class TSawSettingsForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSawSettingsForm)

public:
    TSawSettingsForm(lamira::Database &database, QWidget *parent = nullptr);

    // Stores what the form shows and closes; a failure is shown and the form
    // stays open.
    void OKButtonClick();

    QCheckBox *CutNumbersBox;     // "Номера резов на картах"
    QComboBox *LabelLayoutBox;    // the label stock
    QCheckBox *LabelQrBox;        // "QR-код на этикетках"
    QDoubleSpinBox *LabelOffsetX; // mm to the right
    QDoubleSpinBox *LabelOffsetY; // mm down
    QPushButton *OKButton;
    QPushButton *CancelButton;

    // The values stored by the last "OK".
    lamira::SawSettings::Values values() const { return m_values; }

private:
    lamira::Database &m_database;
    lamira::SawSettings::Values m_values;
};
