#pragma once

#include "store/bandbank.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace lamira {
class Database;
}

// "Кромка", the band bank: one row per band with its name, thickness,
// height, pre-milling allowance, overhang per end and price per metre,
// edited in place. A cell is stored as soon as the row holds sound values
// throughout; a value that is not (letters, a negative number, too many
// decimals, an empty name) shows its cell red with the reason and is not
// stored. A name another band has is refused with a message.
class TBandBankForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBandBankForm)

public:
    enum Column
    {
        NameColumn,
        ThicknessColumn,
        HeightColumn,
        PremillColumn,
        OverhangColumn,
        PriceColumn,
        ColumnCount
    };

    explicit TBandBankForm(lamira::Database &database, QWidget *parent = nullptr);

    // Reads the bank into the grid.
    void FormShow();
    // "Добавить": a new band named "Новая кромка" (numbered when taken)
    // with no thickness, overhang 20 and no price; its name is edited.
    void AddButtonClick();
    // "Удалить": the current band, after the user agrees. Rows naming it
    // keep the name and are no longer cut until another band is chosen.
    void DeleteButtonClick();
    void CloseButtonClick();

    // The text of a cell edited, as typing and Enter would leave it.
    void setCellText(int row, int column, const QString &text);

    QTableWidget *BandGrid;
    QPushButton *AddButton;
    QPushButton *DeleteButton;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cellChanged(QTableWidgetItem *item);
    void showRow(int row, const lamira::BandBank::Band &band);
    void markItem(QTableWidgetItem *item, const QString &problem);

    lamira::Database &m_database;
    QList<lamira::BandBank::Band> m_bands; // as stored, one per grid row
};
