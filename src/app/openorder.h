#pragma once

#include "store/ordercontent.h"

#include <QString>

class TOrderSheet;

namespace lamira {

class Database;
class Progress;

// The order the main window shows, and its life: new, open, save, save as,
// commit with "OK", storing before "Раскрой" and letting go on exit. The
// header is the main window's (it sets Header from its edits before a call
// and shows Header again after one that changes it); the products are the
// order sheet's panels.
//
// Every function that reads or writes the database throws StoreError (or
// another std::exception from the store) and then leaves the sheet and
// Header as they were; the caller shows the error.
class OpenOrder
{
public:
    // How a save ended.
    enum class Stored
    {
        Saved,         // into the stored order of Header.number
        Inserted,      // as a new order; Header.number is the number it got
        Incomplete,    // the header lacks a name, a date or the customer
        NotInDatabase, // no stored order has Header.number
    };

    OpenOrder(Database &database, TOrderSheet &sheet);
    OpenOrder(const OpenOrder &) = delete;
    OpenOrder &operator=(const OpenOrder &) = delete;

    OrderHeader Header;

    // Header and the sheet's products.
    OrderContent content() const;
    // The order shown differs from what was started, loaded or last stored.
    bool isModified() const;

    // "Новый": the pending deletions are cancelled, the sheet emptied and
    // Header holds only the next order number and `today`.
    void startNew(const QString &today);
    // "Открыть из файла": a new order as startNew makes it (its own number
    // and `today`) with the name, delivery date, customer and note of
    // `header`, and the sheet filled with `products` as typing fills it.
    void startFromFile(const QString &today, const OrderHeader &header,
                       const QList<OrderProduct> &products);
    // Fills Header and the sheet with the stored order `orderId`, stepping
    // the progress (the caller has set it up and finishes it). False when
    // the order is no longer in the database; nothing changes then.
    bool load(qint64 orderId, Progress &progress);
    // "Сохранить": Saved, Incomplete or NotInDatabase. The records marked
    // for deletion go in every case.
    Stored save();
    // Before "Сохранить как...": the marked records go; false when the
    // header is incomplete and no copy may be made.
    bool prepareSaveAs();
    // Stores the order as a new one named `name` and returns its number;
    // the sheet stays bound to the order it shows.
    int saveAs(const QString &name);
    // "OK": an order not stored under Header's number and name is inserted
    // (Inserted); one that is is saved as save() does.
    Stored commit();
    // Before "Раскрой" and on a saving exit: the order of Header's number is
    // saved, and when there is none the order is inserted as "OK" would.
    Stored storeBeforeCut();
    // Makes the stored order the whole cutting job; false when it has no
    // row to cut.
    bool startCutting();
    // Adds the stored order to the cutting job beside what it holds (once);
    // false when it has no row to cut.
    bool addToCutting();
    // On exit: the sheet is emptied and the pending deletions cancelled.
    void close();

private:
    Stored insert();

    // Remembers what the order shows now as its unmodified state.
    void keep();

    Database &m_database;
    TOrderSheet &m_sheet;
    OrderContent m_kept; // as started, loaded or last stored
};

} // namespace lamira
