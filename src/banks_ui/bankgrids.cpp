/*
 * Builds and fills the products bank's read-only tables. grid() makes a table with whole-row
 * single selection and no editing. productGrid and lineGrid add their captions and column widths.
 * showProducts and showLines turn bank records into rows of text, and fill() puts those rows into
 * a table and sets the current row. currentRow reads that row back, with -1 standing for none.
 */
#include "banks_ui/bankgrids.h"

#include "cutting/edges/band.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace BankGrids {

namespace {

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &captions)
{
    // The column count follows the captions. The table starts with no rows, and fill() sets the
    // row count.
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void fill(QTableWidget *grid, const QList<QStringList> &rows, int current)
{
    // Setting the row count drops the rows beyond the new list. Every remaining cell that has text
    // gets a new item in place of its old one.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    }
    // The empty case must return before std::clamp: with no rows its upper bound would be -1,
    // below the lower bound 0.
    if (rows.isEmpty()) {
        grid->setCurrentCell(-1, -1);
        return;
    }
    // The requested row is held inside the list: with 3 rows, a current of 7 selects row 2 and a
    // current of -1 selects row 0.
    const int row = std::clamp(current, 0, int(rows.size()) - 1);
    grid->setCurrentCell(row, 0);
    grid->selectRow(row);
}

} // namespace

QTableWidget *productGrid(QWidget *parent, const char *name)
{
    QTableWidget *g = grid(parent, name,
                           {QStringLiteral("№"), QStringLiteral("Наименование"),
                            QStringLiteral("Кол-во"), QStringLiteral("Примечание")});
    g->setColumnWidth(0, 50);
    g->setColumnWidth(1, 220);
    g->setColumnWidth(2, 60);
    return g;
}

QTableWidget *lineGrid(QWidget *parent, const char *name)
{
    QTableWidget *g =
        grid(parent, name,
             {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Длина"),
              QStringLiteral("Ширина"), QStringLiteral("Кол-во"), QStringLiteral("Материал"),
              QStringLiteral("Текстура"), QStringLiteral("Площадь"), QStringLiteral("В раскрой?"),
              QStringLiteral("Кромка")});
    // There are nine widths for ten columns. The last column, "Кромка", takes the remaining width
    // through setStretchLastSection.
    const int widths[] = {50, 160, 60, 60, 60, 140, 70, 70, 80};
    for (int c = 0; c < 9; ++c)
        g->setColumnWidth(c, widths[c]);
    return g;
}

void showProducts(QTableWidget *grid, const QList<lamira::ProductBank::Product> &products,
                  int current)
{
    QList<QStringList> rows;
    for (const auto &p : products)
        rows.append({p.number, p.name, p.quantity, p.comment});
    fill(grid, rows, current);
}

void showLines(QTableWidget *grid, const QList<lamira::ProductBank::Line> &lines, int current)
{
    QList<QStringList> rows;
    for (const auto &l : lines) {
        const lamira::OrderLine &c = l.cells;
        // The cells go in the order of lineGrid's captions, so column 9 holds the banded sides
        // text.
        rows.append({c.number, c.name, c.length, c.width, c.quantity, c.material, c.texture, c.area,
                     c.cut, c.edges.sidesText()});
    }
    fill(grid, rows, current);
    // The bands by name, as the order sheet's cell "Кромка" names them.
    for (int r = 0; r < lines.size(); ++r) {
        // Each side that has a band adds one tooltip line, made of the side's name, a colon and
        // the band. Sides with no band are skipped, so a line without bands gets an empty tooltip.
        QStringList bands;
        const lamira::LineEdges &edges = lines.at(r).cells.edges;
        for (size_t side = 0; side < edges.bands.size(); ++side) {
            if (!edges.bands[side].isEmpty())
                bands << QString::fromUtf8(lamira::edgeSideName(int(side))) + QStringLiteral(": ") +
                             edges.bands[side];
        }
        if (QTableWidgetItem *item = grid->item(r, 9))
            item->setToolTip(bands.join(QLatin1Char('\n')));
    }
}

int currentRow(const QTableWidget *grid)
{
    const int row = grid->currentRow();
    // The range test also turns a current row beyond rowCount into -1.
    return row >= 0 && row < grid->rowCount() ? row : -1;
}

} // namespace BankGrids
