#pragma once

#include "store/settingsstore.h"

#include <QDialog>

class QCheckBox;
class QColorDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ColourBox;

namespace lamira {
class Database;
}

// "Настройки": the display colours, the texture rule, the word "Остаток" on
// the maps, the optimisation of the cut run and cutting from the stock of
// remnants first, from the Settings row.
//
// The controls are loaded once, when the form is created at start-up, and
// afterwards show what the user last chose, also after "Отмена". The check
// box is stored as soon as it is clicked; "OK" stores the rest and reports
// the stored colours through settingsStored(), so the maps on screen take
// them at once.
class TSettingsForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSettingsForm)

public:
    explicit TSettingsForm(lamira::Database &database, QWidget *parent = nullptr);

    // Loads the controls from the row. Colours that are no number show the
    // default colours and the user is told once.
    void FormCreate();
    void ColorBox1Click();
    void ColorBox2Click();
    void ColorBox3Click();
    void ColorBox4Click();
    void ColorBox5Click();
    void CheckBox1Click();
    // Stores the settings and closes; an Edit1 that is no whole number
    // leaves the form open without a word, a cut price that is no number
    // of roubles leaves it open with the box red.
    void OKButtonClick();
    void CancelButtonClick();

    QGroupBox *GroupBox1; // "Учет текстуры"
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QCheckBox *CheckBox1;
    QGroupBox *GroupBox2; // "Настройки цвета"
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4; // hidden, with ColorBox4
    QLabel *Label5;
    ColourBox *ColorBox1;       // ListColor
    ColourBox *ColorBox2;       // DetailColor
    ColourBox *ColorBox3;       // RestColor
    ColourBox *ColorBox4;       // EditorColor, hidden
    ColourBox *ColorBox5;       // FonColor
    QLineEdit *Edit1;           // OddSize, hidden
    QGroupBox *OptimizationBox; // "Оптимизация"
    QRadioButton *OptimizationNormal;
    QRadioButton *OptimizationDeep;
    QSpinBox *OptimizationTime; // seconds the deep optimisation may take
    QGroupBox *RemnantsBox;     // "Остатки"
    QCheckBox *RemnantsFirst;   // "Сначала остатки"
    QSpinBox *RemnantLeastUse;  // per cent a remnant's layout must reach
    QGroupBox *PricesBox;       // "Кромка и цены"
    QCheckBox *SubtractEdges;   // "Вычитать толщину кромки"
    QLineEdit *CutPrice;        // roubles per metre of cut
    QSpinBox *RemnantShare;     // per cent of the area's price for a remnant from stock
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QColorDialog *ColorDialog1;

signals:
    // After "OK": the colours as stored.
    void settingsStored(const lamira::SettingsStore::Colours &colours);

private:
    void chooseColour(ColourBox *box);

    lamira::Database &m_database;
};
