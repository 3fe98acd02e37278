#pragma once

#include "labels/labelpages.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace lamira {
class CutRun;
class Database;
} // namespace lamira

// "Этикетки": how this print of the run's labels is laid out before the
// preview opens: the label stock (the settings' by default), the label of
// the first sheet to start with, so that a half-used sheet is used up, and
// the QR code.
class TLabelsForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLabelsForm)

public:
    // `labels`: how many labels the print has.
    TLabelsForm(int labels, const lamira::LabelOptions &defaults, QWidget *parent = nullptr);

    // The options as the form shows them (offsets as given).
    lamira::LabelOptions options() const;

    QComboBox *LabelLayoutBox;
    QSpinBox *StartBox; // "Начать с этикетки"
    QCheckBox *LabelQrBox;
    QLabel *CountLabel; // "Этикеток: 312, листов: 13"
    QPushButton *OKButton;
    QPushButton *CancelButton;

private:
    void layoutChanged();

    int m_labels;
    lamira::LabelOptions m_defaults;
};

namespace lamira {

// "Отчеты" → "Этикетки": the form above, then the labels of the run in the
// preview that prints them and exports them as PDF. "Нет раскроенных
// деталей" without a run that placed details.
void showLabels(const CutRun *run, Database &database, QWidget *parent);

} // namespace lamira
