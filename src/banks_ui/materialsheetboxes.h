#pragma once

#include "store/materialbank.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

// The sheet boxes of the materials bank: "Формат листа" ("по длине" or
// "стандартный"), the standard sheet's length and width, "Макс. длина",
// "Обпил кромки" and "Толщина"; under them the least size of a remnant worth
// keeping, "Мин. длина остатка" and "Мин. ширина остатка". As the saw width, every value is written
// as it is typed when it makes sheets that can be cut; any other text shows red with the reason and
// the value from before the entry is put back, so that the prefixes typed on the way ("103" of
// "1035") are not left in the bank.
class MaterialSheetBoxes final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MaterialSheetBoxes)

public:
    static const QString ByLength;
    static const QString Standard;

    // `material` gives the name of the material selected in the bank, empty
    // when a group or nothing is selected.
    MaterialSheetBoxes(lamira::Database &database, std::function<QString()> material,
                       QWidget *parent = nullptr);

    // Shows a material's stored values; clear() empties the boxes (a group).
    void showMaterial(const lamira::MaterialBank::Material &material);
    void clear();

    QComboBox *SheetFormat;
    QLineEdit *SheetLength;
    QLineEdit *SheetWidth;
    QLineEdit *MaxLength;
    QLineEdit *Trim;
    QLineEdit *Thickness;
    QLineEdit *RemnantMinLength;
    QLineEdit *RemnantMinWidth;

private:
    void formatChanged();
    void sizeEdited();
    void enableBoxes();
    // Shows the stored values again when a box is left with a text that
    // was not stored.
    void restore();
    // Enter or leaving a box ends an entry: a refused text gives way to the
    // stored values, a taken one becomes what a later refusal falls back to.
    void entryFinished(QLineEdit *box);
    // The first keystroke in a box begins an entry: the stored values become
    // what a refusal falls back to.
    void beginEntry(QLineEdit *box, const QString &name);

    // The material's values when the current entry began.
    lamira::MaterialBank::Material m_before;
    QLineEdit *m_entryBox = nullptr;
    lamira::Database &m_database;
    std::function<QString()> m_material;
    bool m_showing = false;
};
