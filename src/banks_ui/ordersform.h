#pragma once

#include "store/ordercontent.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDialogForm;

namespace lamira {
class Database;
}

// The order list: the stored orders in table order, or sorted by the column
// whose heading was clicked (again: the other way round, a third time: table
// order), narrowed by the search field to those whose number, name or
// customer contain its text; search and sort are kept on this workstation
// from one start to the next. The buttons open, annotate and delete the
// selected order. The main window decides what opening means (it fills the
// order sheet).
class TOrdersForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TOrdersForm)

public:
    using Loader = std::function<void(const lamira::OrderListEntry &order)>;

    explicit TOrdersForm(lamira::Database &database, QWidget *parent = nullptr);

    // The dialog of "Изменить примечание"; registers its mode there.
    void setDialogForm(TDialogForm *dialog);
    // What "OK" does with the selected order.
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    // What B does with the selected order: add it to the cutting job.
    void setJobAdder(Loader adder) { m_jobAdder = std::move(adder); }

    // Reads the orders again ("Select * From Orders"); the selection stays
    // on the same order while it exists. False (and the error shown) when
    // the database fails.
    bool refresh();
    const QList<lamira::OrderListEntry> &entries() const { return m_entries; }
    // The orders shown, top to bottom.
    QList<lamira::OrderListEntry> shownEntries() const;
    std::optional<lamira::OrderListEntry> selectedEntry() const;
    void selectRow(int row);
    // Sorts by a column (OrderListView::Column; TableOrder for none).
    void sortBy(int column, bool descending);

    // B, the "OK" that adds the order to the cutting job, in place of
    // OKButton.
    void showB(bool shown);

    void OKButtonClick();
    // Adds the selected order to the cutting job and closes the list; with
    // an empty list nothing happens.
    void BClick();
    void CommentButtonClick();
    void CancelButtonClick();
    void DeleteButtonClick();

    QLineEdit *SearchEdit; // "Поиск"
    QTableWidget *DBGrid1;
    QPushButton *OKButton;
    QPushButton *B;
    QPushButton *CommentButton;
    QPushButton *CancelButton;
    QPushButton *DeleteButton;

private:
    void changeNote(const QString &text);
    // Fills the grid with the orders the search and the sort let through;
    // the selection stays on the same order while it is shown.
    void showRows();
    // The same, with the selection on the order keepId while it is shown.
    void showRows(qint64 keepId);
    void headerClicked(int column);

    lamira::Database &m_database;
    QList<lamira::OrderListEntry> m_entries;
    QList<int> m_shown; // indexes into m_entries, top to bottom
    int m_sortColumn = -1;
    bool m_descending = false;
    TDialogForm *m_dialog = nullptr;
    Loader m_loader;
    Loader m_jobAdder;
    qint64 m_noteOrder = 0; // the order whose note the dialog changes
};
