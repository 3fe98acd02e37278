#pragma once

#include "store/remnantstock.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace lamira {
class Database;
}

// "Склад остатков": the remnants kept in stock, with a filter by material
// and least size and the totals of what the list shows. An offcut the
// workshop already has is added by hand ("Добавить", the code "О-…" is
// given by the program); a remnant's place is edited in its cell ("Место");
// "Списать" writes a remnant in stock off. Bad input turns its box red with
// the reason, as in the banks, and stores nothing.
class TRemnantStockForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRemnantStockForm)

public:
    explicit TRemnantStockForm(lamira::Database &database, QWidget *parent = nullptr);

    // Reads the materials and the stock again (the form is shown modally).
    void FormShow();
    void FilterChange();
    void AddButtonClick();
    void WriteOffButtonClick();

    // The remnants the grid shows, in its order.
    const QList<lamira::RemnantStock::Remnant> &shown() const { return m_shown; }

    QComboBox *MaterialFilter; // "Все" and the materials
    QLineEdit *MinLengthFilter;
    QLineEdit *MinWidthFilter;
    QCheckBox *ShowAll; // also the used and written-off ones
    QTableWidget *RemnantGrid;
    QLabel *Totals;
    QComboBox *AddMaterial;
    QLineEdit *AddLength;
    QLineEdit *AddWidth;
    QLineEdit *AddPlace;
    QPushButton *AddButton;
    QPushButton *WriteOffButton;
    QPushButton *CloseButton;

    static const QString AllMaterials;

    // Columns of the grid.
    enum Column
    {
        CodeColumn,
        MaterialColumn,
        LengthColumn,
        WidthColumn,
        AreaColumn,
        PlaceColumn,
        StateColumn,
        OriginColumn,
        AddedColumn,
        Columns
    };

private:
    void showStock();
    void placeEdited(QTableWidgetItem *item);

    lamira::Database &m_database;
    QList<lamira::RemnantStock::Remnant> m_shown;
    bool m_filling = false;
};
