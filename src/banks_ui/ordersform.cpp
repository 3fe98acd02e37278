#include "banks_ui/ordersform.h"

#include "banks_ui/dialogform.h"
#include "banks_ui/orderlistview.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "shell/workstation.h"
#include "store/orders.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString NotePrompt = QStringLiteral("Введите новое примечание");
// Where this workstation keeps the list's search and sort.
const QString SearchKey = QStringLiteral("OrderList/Search");
const QString SortColumnKey = QStringLiteral("OrderList/SortColumn");
const QString DescendingKey = QStringLiteral("OrderList/Descending");

} // namespace

TOrdersForm::TOrdersForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("OrdersForm"));
    setWindowTitle(QStringLiteral("Список заказов"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 500);

    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Дата создания"),
         QStringLiteral("Дата сдачи"), QStringLiteral("Заказчик"), QStringLiteral("Примечание")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 60);
    DBGrid1->setColumnWidth(1, 260);
    DBGrid1->setColumnWidth(2, 110);
    DBGrid1->setColumnWidth(3, 110);
    DBGrid1->setColumnWidth(4, 180);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TOrdersForm::headerClicked);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("номер, название или заказчик"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setText(lamira::workstationValue(SearchKey).toString());
    connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        lamira::setWorkstationValue(SearchKey, text);
        showRows();
    });
    m_sortColumn = lamira::workstationValue(SortColumnKey, -1).toInt();
    if (m_sortColumn < OrderListView::Number || m_sortColumn > OrderListView::Comment)
        m_sortColumn = OrderListView::TableOrder;
    m_descending = lamira::workstationValue(DescendingKey, false).toBool();
    // A double click opens the order, like selecting it and pressing "OK".
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!OKButton->isHidden())
            OKButtonClick();
        else if (!B->isHidden())
            BClick();
    });

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    OKButton = button("OKButton", QStringLiteral("OK"));
    B = button("B", QStringLiteral("OK"));
    B->hide();
    CommentButton = button("CommentButton", QStringLiteral("Изменить примечание"));
    CancelButton = button("CancelButton", QStringLiteral("Отмена"));
    DeleteButton = button("DeleteButton", QStringLiteral("Удалить"));
    connect(OKButton, &QPushButton::clicked, this, &TOrdersForm::OKButtonClick);
    connect(B, &QPushButton::clicked, this, &TOrdersForm::BClick);
    connect(CommentButton, &QPushButton::clicked, this, &TOrdersForm::CommentButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TOrdersForm::CancelButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TOrdersForm::DeleteButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(B);
    buttons->addWidget(CommentButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    auto *search = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Поиск:"), this);
    searchLabel->setBuddy(SearchEdit);
    search->addWidget(searchLabel);
    search->addWidget(SearchEdit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    sortBy(m_sortColumn, m_descending);
}

void TOrdersForm::setDialogForm(TDialogForm *dialog)
{
    m_dialog = dialog;
    if (m_dialog)
        m_dialog->registerMode(NotePrompt, [this](const QString &text) { changeNote(text); });
}

bool TOrdersForm::refresh()
{
    const auto selected = selectedEntry();
    QList<lamira::OrderListEntry> entries;
    if (!lamira::guarded(this, [&] { entries = lamira::OrderStore::list(m_database); }))
        return false;
    m_entries = entries;
    m_shown.clear();
    showRows(selected ? selected->id : -1);
    return true;
}

void TOrdersForm::showRows()
{
    const auto selected = selectedEntry();
    showRows(selected ? selected->id : -1);
}

void TOrdersForm::showRows(qint64 keepId)
{
    m_shown = OrderListView::rows(m_entries, SearchEdit->text(), m_sortColumn, m_descending);
    DBGrid1->clearContents();
    DBGrid1->setRowCount(int(m_shown.size()));
    int keep = 0;
    for (int r = 0; r < m_shown.size(); ++r) {
        const lamira::OrderListEntry &entry = m_entries.at(m_shown.at(r));
        const QString cells[] = {entry.header.number, entry.header.name,     entry.header.date1,
                                 entry.header.date2,  entry.header.customer, entry.header.comment};
        for (int c = 0; c < 6; ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
        if (entry.id == keepId)
            keep = r;
    }
    if (!m_shown.isEmpty())
        selectRow(keep);
}

void TOrdersForm::headerClicked(int column)
{
    // Ascending, descending, then table order again.
    if (column != m_sortColumn)
        sortBy(column, false);
    else if (!m_descending)
        sortBy(column, true);
    else
        sortBy(OrderListView::TableOrder, false);
}

void TOrdersForm::sortBy(int column, bool descending)
{
    m_sortColumn = column;
    m_descending = descending;
    lamira::setWorkstationValue(SortColumnKey, column);
    lamira::setWorkstationValue(DescendingKey, descending);
    QHeaderView *header = DBGrid1->horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    showRows();
}

QList<lamira::OrderListEntry> TOrdersForm::shownEntries() const
{
    QList<lamira::OrderListEntry> shown;
    for (int i : m_shown)
        shown.append(m_entries.at(i));
    return shown;
}

std::optional<lamira::OrderListEntry> TOrdersForm::selectedEntry() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_shown.size())
        return std::nullopt;
    return m_entries.at(m_shown.at(row));
}

void TOrdersForm::selectRow(int row)
{
    DBGrid1->setCurrentCell(row, 0);
    DBGrid1->selectRow(row);
}

void TOrdersForm::showB(bool shown)
{
    B->setVisible(shown);
    OKButton->setVisible(!shown);
}

void TOrdersForm::OKButtonClick()
{
    const auto entry = selectedEntry();
    if (entry && m_loader)
        m_loader(*entry);
}

void TOrdersForm::BClick()
{
    const auto entry = selectedEntry();
    if (!entry)
        return;
    if (m_jobAdder)
        m_jobAdder(*entry);
    accept();
}

void TOrdersForm::CommentButtonClick()
{
    const auto entry = selectedEntry();
    if (!entry || !m_dialog)
        return;
    m_noteOrder = entry->id;
    m_dialog->ask(NotePrompt, QString());
}

void TOrdersForm::changeNote(const QString &text)
{
    lamira::guarded(this, [&] { lamira::OrderStore::changeNote(m_database, m_noteOrder, text); });
    refresh();
}

void TOrdersForm::CancelButtonClick()
{
    reject();
}

void TOrdersForm::DeleteButtonClick()
{
    const auto entry = selectedEntry();
    if (!entry) {
        lamira::showInformation(QStringLiteral("Нечего удалять"), this);
        return;
    }
    // An order is gone for good once deleted: the user confirms which one.
    const QString question = QStringLiteral("Удалить заказ № %1 «%2»?")
                                 .arg(entry->header.number, entry->header.name);
    if (lamira::askQuestion(question, QStringLiteral("Предупреждение"),
                            lamira::MessageButtons::YesNo, lamira::MessageIcon::Question,
                            this) != lamira::MessageAnswer::Yes)
        return;
    lamira::guarded(this, [&] { lamira::OrderStore::remove(m_database, entry->id); });
    refresh();
}
