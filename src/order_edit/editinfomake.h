#pragma once

#include "store/ordercontent.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class EdgeCell;

// One product panel of the order sheet: the product's header (number, name,
// quantity, note), its detail rows of nine edits each, and the totals line.
// The last row is the empty input row: typing a name into it adds the next.
//
// Geometry is fixed: row r (from 0) lies at top 18 × r + 26, the columns at
// the lefts of columnLeft(); the panel is 78 pixels high without rows and
// grows by 18 with each. RowEdits holds the row edits row by row, column c
// of row r at index 9 × r + c.
//
// The panel keeps to its own edits: what needs the database or the rest of
// the sheet (removing a stored line or product, exporting to the products
// bank, choosing a material) it asks for through its signals, and the order
// sheet answers through removeRow(), setMaterial() and the sheet's own
// functions.
class TEditInfoMake final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditInfoMake)

public:
    enum Column
    {
        NumberColumn,
        NameColumn,
        LengthColumn,
        WidthColumn,
        QuantityColumn,
        MaterialColumn,
        TextureColumn,
        AreaColumn,
        CutColumn,
        ColumnCount
    };
    static constexpr int RowPitch = 18;
    static constexpr int FirstRowTop = 26;
    static constexpr int EmptyHeight = 78;
    static constexpr int CollapsedHeight = 51;
    // The cell "Кромка", right of "В раскрой?".
    static constexpr int EdgeLeft = 992;
    static constexpr int EdgeWidth = 57;

    static int columnLeft(int column);
    static int columnWidth(int column);

    explicit TEditInfoMake(QWidget *parent = nullptr);

    // The decimal separator of the areas: the locale's unless the sheet
    // gives its own.
    void setDecimalPoint(const QString &point) { m_decimalPoint = point; }
    QString decimalPoint() const { return m_decimalPoint; }

    // The product as the panel shows it, without its input row.
    lamira::OrderProduct product() const;
    // Fills a panel that has no rows yet: the header, then one row per line
    // in column order, so that the name, length, width and quantity handlers
    // run as they would for typing and the stored area, written last, is
    // what the area cell keeps; then the input row, and the total area as
    // the rounded sum of the stored areas. afterLine runs after each line.
    void setProduct(const lamira::OrderProduct &product,
                    const std::function<void()> &afterLine = {});
    // The material cell of every row, the input row included ("Для всех").
    void setMaterialForAllRows(const QString &material);
    QString material(int row) const;
    void setMaterial(int row, const QString &material);
    // The edge bands of row r.
    lamira::LineEdges edges(int row) const;
    void setEdges(int row, const lamira::LineEdges &edges);
    // The bands of the bank; a row naming another shows its cell red.
    void setKnownBands(const QStringList &bands);
    // Takes row r (not the input row) off the panel; the rows below move up
    // and are numbered again, the totals follow.
    void removeRow(int row);

    // Column c of row r.
    QLineEdit *cell(int row, int column) const;
    // The row an edit of RowEdits belongs to, or -1.
    int rowOf(const QLineEdit *edit) const;
    // A length, width or quantity cell that holds no whole number of its range.
    static bool isWrong(const QLineEdit *edit);

    // RowCount := 0 and, with withInputRow, the first empty row (a panel
    // filled from a stored product gets its rows from setProduct).
    void FormShow(bool withInputRow = true);
    // Appends one row below the last.
    void AddDetailRow();
    // Hides the rows and totals (">>"), or shows them again ("<<").
    void SpeedButton1Click();

    // Row popup.
    void PopupMenu1Popup();
    // "Поменять местами": length and width, and with them the bands: the
    // detail turned a quarter to the left, Д1 becomes Ш1, Д2 Ш2, Ш1 Д2 and
    // Ш2 Д1.
    void N1Click();
    void N3Click(); // "Удалить": asks for the removal of the row
    // Panel popup.
    void N2Click(); // "Экспортировать изделие в банк": asks for the export
    void N4Click(); // "Удалить": asks for the removal of the product
    // "Импорт деталей из файла Excel": a workbook chosen in OpenDialog1
    // gives the panel its detail rows (ImportDetailsFromExcel).
    void N5Click();

    // Cell handlers; `edit` is the cell that changed or was clicked.
    void RowNameChange(QLineEdit *edit);
    void RowLengthChange(QLineEdit *edit);
    void RowWidthChange(QLineEdit *edit);
    void RowQuantityChange(QLineEdit *edit);
    void RowMaterialClick(QLineEdit *edit);
    void RowTextureClick(QLineEdit *edit);
    void RowCutClick(QLineEdit *edit);

    // Product header.
    QLineEdit *NumberEdit;
    QLineEdit *NameEdit;
    QLineEdit *DateEdit1; // the product's quantity
    QLineEdit *CommentEdit;
    QToolButton *SpeedButton1; // ">>" hides the rows, "<<" shows them

    QList<QLabel *> RowCaptions;
    QList<QLineEdit *> RowEdits;
    QLabel *EdgeCaption; // "Кромка"
    QList<EdgeCell *> EdgeCells;
    int RowCount = 0;
    int ExpandedHeight = 0;

    // Totals line.
    QLabel *Label1;   // "Итоговая информация :"
    QLineEdit *Edit1; // total quantity
    QLineEdit *Edit2; // total area

    QMenu *PopupMenu1;        // the row popup
    QAction *N1;              // "Поменять местами"
    QAction *N3;              // "Удалить" (the row)
    QMenu *PopupMenu2;        // the product popup of the header edits
    QAction *N2;              // "Экспортировать изделие в банк"
    QAction *N4;              // "Удалить" (the product)
    QAction *N5;              // "Импорт деталей из файла Excel"
    QFileDialog *OpenDialog1; // the workbook for N5

    // The row edit last pressed, telling the row popup which row to act on.
    QPointer<QLineEdit> CurrentRowEdit;
    // The header edit last pressed with the right button.
    QPointer<QLineEdit> CurrentHeaderEdit;

signals:
    // "Удалить" of the product popup: the sheet marks the stored product
    // for deletion and takes the panel off.
    void removeRequested();
    // "Экспортировать изделие в банк": the sheet saves the order, then
    // copies the stored product of this panel's name with its lines into
    // the products bank, unless the bank has a product of that name.
    void exportRequested();
    // "Удалить" of the row popup on row r (never the input row): the sheet
    // marks the stored line for deletion and calls removeRow(r).
    void lineRemovalRequested(int row);
    // A click on the material cell of row r: the sheet lets the user choose
    // and calls setMaterial(r, choice).
    void materialRequested(int row);
    // A click on the cell "Кромка" of row r: the sheet lets the user edit
    // the bands and calls setEdges(r, ...).
    void edgesRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMaterial(QLineEdit *edit, const QString &material);
    void buildHeader();
    void buildTotals();
    QLineEdit *makeCell(int column, int top);
    void placeTotals();
    void setPanelHeight(int height);
    bool isCollapsed() const;
    // Length, width and quantity as whole numbers: the area to 6 decimals.
    void areaFromWholeNumbers(int row);
    void refreshTotalArea();
    void refreshTotalQuantity();
    // Red with the problem as its tooltip, or plain again when there is none.
    void markWrong(QLineEdit *edit, const QString &problem);

    QString m_decimalPoint;
    QStringList m_knownBands;
    bool m_bandsKnown = false;
};
