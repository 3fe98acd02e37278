#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

namespace lamira {
class Database;
namespace MaterialBank {
struct Material;
}
} // namespace lamira

// The sheet boxes of the materials bank: "Формат листа" ("по длине" or
// "стандартный"), the standard sheet's length and width, "Макс. длина",
// "Обпил кромки" and "Толщина". As the saw width, every value is written as
// it is typed when it makes sheets that can be cut; any other text stays
// unwritten and shows red with the reason.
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

private:
    void formatChanged();
    void sizeEdited();
    void enableBoxes();
    // Shows the stored values again when a box is left with a text that
    // was not stored.
    void restore();

    lamira::Database &m_database;
    std::function<QString()> m_material;
    bool m_showing = false;
};
