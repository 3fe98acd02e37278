#pragma once

#include "store/ordercontent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;
class TEditInfoMake;

namespace lamira {
class Database;
class Progress;
} // namespace lamira

// The products of the open order: the product panels in the main window's
// scroll box, in display order, and what the panels share (the loading flag,
// the database, the material chooser). The texts of the panels are the
// order; this class reads them into values for saving and fills them from a
// loaded order. It answers the panels' requests (remove a line or a
// product, export a product, choose a material) with store calls and the
// chooser.
class TOrderSheet final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOrderSheet)

public:
    // Picks a material for a row of `target` (none: no row) starting from
    // `start`; returns the choice, or `start` when the user cancels.
    using MaterialChooser = std::function<QString(TEditInfoMake *target, const QString &start)>;
    // Edits a row's edge bands starting from `start`, offering `bands` (the
    // bank's); nothing when the user cancels.
    using EdgesEditor = std::function<std::optional<lamira::LineEdges>(
        const lamira::LineEdges &start, const QStringList &bands)>;
    // The number of the order the sheet shows (the main window's NumberEdit).
    using OrderNumber = std::function<QString()>;
    // Saves the open order as "Сохранить" does; false when it was not saved
    // (the user has been told why).
    using OrderSaver = std::function<bool()>;

    // Panels go into productArea (the layout of scrollBox's widget), above
    // its closing stretch.
    TOrderSheet(lamira::Database &database, QScrollArea *scrollBox, QVBoxLayout *productArea,
                QObject *parent = nullptr);

    lamira::Database &database() const { return m_database; }

    // Appends an empty panel at the bottom, numbered by its position, and
    // scrolls to it. It gets its first empty row unless Loading is set.
    TEditInfoMake *AddProductPanel();
    // Appends a panel filled with `product` (a product of the products
    // bank), the product and its lines numbered by their places.
    TEditInfoMake *appendProduct(lamira::OrderProduct product);
    // Destroys every panel.
    void ClearProductPanels();
    // Takes a panel off the sheet (its own "Удалить"); the panels below move
    // up and are numbered by their new positions.
    void removeProductPanel(TEditInfoMake *panel);
    // Shows or hides the rows of every panel.
    void ComponentsButtonClick();
    // Double click on the empty part of the scroll box: the chooser without
    // a row; the choice goes nowhere.
    void ScrollBox1DblClick();

    // The products as the panels show them, each without its input row.
    QList<lamira::OrderProduct> products() const;
    // Adds one panel per product, filled as typing would fill it, and steps
    // the progress: Max1 = all lines, Max2 = the lines of the product.
    void fillProducts(const QList<lamira::OrderProduct> &products, lamira::Progress &progress);

    void setOrderNumber(OrderNumber number) { m_orderNumber = std::move(number); }
    QString orderNumber() const { return m_orderNumber ? m_orderNumber() : QString(); }

    void setOrderSaver(OrderSaver saver) { m_saver = std::move(saver); }
    bool saveOrder() { return m_saver && m_saver(); }

    // Without a chooser a material cell keeps its text.
    void setMaterialChooser(MaterialChooser chooser) { m_chooser = std::move(chooser); }
    QString chooseMaterial(TEditInfoMake *target, const QString &start);

    // Without an editor a click on the cell "Кромка" changes nothing.
    void setEdgesEditor(EdgesEditor editor) { m_edgesEditor = std::move(editor); }
    // Reads the names of the band bank again and shows every row naming a
    // band it does not hold red (after the bank was edited, an order loaded).
    void refreshBands();
    QStringList bandNames() const { return m_bandNames; }
    // Some row of the sheet has edge bands.
    bool hasEdges() const;

    // The decimal separator of the numbers on the sheet (the locale's).
    QString decimalPoint() const { return m_decimalPoint; }
    void setDecimalPoint(const QString &point);

    QList<TEditInfoMake *> ProductPanels;
    // Set while an order is read from the database: new panels start
    // without a row.
    bool Loading = false;

signals:
    // A short word for the status bar: what a request did ("Изделие «Шкаф»
    // добавлено в банк изделий").
    void notice(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TEditInfoMake *addPanel(bool withInputRow);
    void scrollToBottom();
    // The panels' requests.
    void removeLine(TEditInfoMake *panel, int row);
    void removeProduct(TEditInfoMake *panel);
    void exportProduct(TEditInfoMake *panel);
    void chooseRowMaterial(TEditInfoMake *panel, int row);
    void editRowEdges(TEditInfoMake *panel, int row);

    lamira::Database &m_database;
    QScrollArea *m_scrollBox;
    QPointer<QWidget> m_sheetArea; // the scroll box's content widget
    QVBoxLayout *m_productArea;
    OrderNumber m_orderNumber;
    OrderSaver m_saver;
    MaterialChooser m_chooser;
    EdgesEditor m_edgesEditor;
    QStringList m_bandNames;
    bool m_bandsRead = false;
    QString m_decimalPoint;
};
