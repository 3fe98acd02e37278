#include "app/openorder.h"

#include "cutting/progress.h"
#include "order_edit/ordersheet.h"
#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/numbering.h"
#include "store/orders.h"

namespace lamira {

namespace {

// Finishes the progress window and clears the loading flag however the
// load ends.
class LoadingScope
{
public:
    LoadingScope(TOrderSheet &sheet, Progress &progress) : m_sheet(sheet), m_progress(progress)
    {
        m_sheet.Loading = true;
    }
    ~LoadingScope()
    {
        m_progress.Refresh(Progress::Finish);
        m_sheet.Loading = false;
    }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    TOrderSheet &m_sheet;
    Progress &m_progress;
};

} // namespace

OpenOrder::OpenOrder(Database &database, TOrderSheet &sheet) : m_database(database), m_sheet(sheet)
{
    keep();
}

OrderContent OpenOrder::content() const
{
    return {Header, m_sheet.products()};
}

bool OpenOrder::isModified() const
{
    return content() != m_kept;
}

void OpenOrder::keep()
{
    // Read back from the sheet: that is what later comparisons read too.
    m_kept = content();
}

void OpenOrder::startNew(const QString &today)
{
    // Both first: a failure leaves the sheet as it was rather than start an
    // order without a number. A database opened read-only has nothing of
    // ours to cancel and takes no change.
    if (m_database.access() == Database::Access::ReadWrite)
        OrderStore::cancelPendingDeletions(m_database);
    const int number = nextOrderNumber(m_database);
    m_sheet.ClearProductPanels();
    Header = {};
    Header.number = QString::number(number);
    Header.date1 = today;
    keep();
}

void OpenOrder::startFromFile(const QString &today, const OrderHeader &header,
                              const QList<OrderProduct> &products)
{
    startNew(today);
    Header.name = header.name;
    Header.date2 = header.date2;
    Header.customer = header.customer;
    Header.comment = header.comment;
    NullProgress noWindow;
    LoadingScope loading(m_sheet, noWindow);
    m_sheet.fillProducts(products, noWindow);
}

bool OpenOrder::load(qint64 orderId, Progress &progress)
{
    // Read first: a database failure leaves the sheet as it was.
    const OrderContent content = OrderStore::load(m_database, orderId);
    if (content.header.number.isEmpty())
        return false;

    LoadingScope loading(m_sheet, progress);
    m_sheet.ClearProductPanels();
    Header = content.header;
    progress.Caption = "Загрузка заказа из базы";
    progress.Name1 = "Прогресс изделий";
    progress.Name2 = "Прогресс деталей в изделии";
    progress.Text1.clear();
    progress.Text2.clear();
    progress.Max1 = progress.Pos1 = progress.Max2 = progress.Pos2 = 0;
    progress.SetParts(Progress::FirstBar | Progress::SecondBar);
    progress.Refresh(Progress::Start);
    for (const OrderProduct &product : content.products)
        progress.Max1 += int(product.lines.size());
    progress.Refresh(Progress::Update);
    m_sheet.fillProducts(content.products, progress);
    keep();
    return true;
}

OpenOrder::Stored OpenOrder::save()
{
    const OrderContent order = content();
    if (!order.header.isComplete()) {
        // The marked records go all the same, as on every save.
        OrderStore::purgePendingDeletions(m_database);
        return Stored::Incomplete;
    }
    if (!OrderStore::save(m_database, order))
        return Stored::NotInDatabase;
    m_kept = order;
    return Stored::Saved;
}

bool OpenOrder::prepareSaveAs()
{
    OrderStore::purgePendingDeletions(m_database);
    return Header.isComplete();
}

int OpenOrder::saveAs(const QString &name)
{
    return OrderStore::insertCopy(m_database, content(), name);
}

OpenOrder::Stored OpenOrder::insert()
{
    // The sheet takes the number the order was stored under, so the next
    // "OK" finds it instead of storing it again.
    Header.number = QString::number(OrderStore::insertCopy(m_database, content(), Header.name));
    keep();
    return Stored::Inserted;
}

OpenOrder::Stored OpenOrder::commit()
{
    if (!OrderStore::find(m_database, Header.number, Header.name))
        return insert();
    return save();
}

OpenOrder::Stored OpenOrder::storeBeforeCut()
{
    if (!OrderStore::findByNumber(m_database, Header.number))
        return insert();
    return save();
}

bool OpenOrder::startCutting()
{
    return CuttingJob::startFromOrder(m_database, Header.number, Header.name);
}

bool OpenOrder::addToCutting()
{
    return CuttingJob::addOrderOnce(m_database, Header.number, Header.name);
}

void OpenOrder::close()
{
    m_sheet.ClearProductPanels();
    if (m_database.access() == Database::Access::ReadWrite)
        OrderStore::cancelPendingDeletions(m_database);
}

} // namespace lamira
