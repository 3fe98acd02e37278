#include "runs_ui/runsform.h"

#include "cutting/rounding.h"
#include "shell/guarded.h"
#include "shell/localnumbers.h"
#include "shell/messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column
{
    Date,
    Changed,
    Orders,
    Materials,
    Sheets,
    Use,
    Workstation,
    Columns
};

QTableWidgetItem *item(const QString &text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    cell->setToolTip(text);
    return cell;
}

} // namespace

TRunsForm::TRunsForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("RunsForm"));
    setWindowTitle(QStringLiteral("Раскрои"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 500);

    RunsGrid = new QTableWidget(0, Columns, this);
    RunsGrid->setObjectName(QStringLiteral("RunsGrid"));
    RunsGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Дата"), QStringLiteral("Изменён"), QStringLiteral("Заказы"),
         QStringLiteral("Материалы"), QStringLiteral("Листов"), QStringLiteral("Использование, %"),
         QStringLiteral("Рабочее место")});
    RunsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RunsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    RunsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RunsGrid->verticalHeader()->hide();
    RunsGrid->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[column, width] : {std::pair{Date, 120},
                                        {Changed, 120},
                                        {Orders, 240},
                                        {Materials, 220},
                                        {Sheets, 60},
                                        {Use, 140}})
        RunsGrid->setColumnWidth(column, width);
    connect(RunsGrid, &QTableWidget::cellDoubleClicked, this, &TRunsForm::OpenRunButtonClick);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    OpenRunButton = button("OpenRunButton", QStringLiteral("Открыть"));
    PrintRunButton = button("PrintRunButton", QStringLiteral("Печать"));
    DeleteRunButton = button("DeleteRunButton", QStringLiteral("Удалить"));
    CloseButton = button("CloseButton", QStringLiteral("Закрыть"));
    OpenRunButton->setToolTip(QStringLiteral("Показать раскрой на вкладке «Карты раскроя»"));
    PrintRunButton->setToolTip(QStringLiteral("Отчет по выбранному раскрою"));

    PrintMenu = new QMenu(PrintRunButton);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    const auto entry = [this](const char *name, const QString &caption, lamira::ReportKind kind) {
        QAction *action = PrintMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, kind] { print(kind); });
        return action;
    };
    PrintStatistics = entry("PrintStatistics", QStringLiteral("Статистика и список листов"),
                            lamira::ReportKind::Statistics);
    PrintDetails =
        entry("PrintDetails", QStringLiteral("Список деталей"), lamira::ReportKind::Details);
    PrintMaps = entry("PrintMaps", QStringLiteral("Карты раскроя"), lamira::ReportKind::Maps);
    PrintFull = entry("PrintFull", QStringLiteral("Полный отчет"), lamira::ReportKind::Full);
    PrintRunButton->setMenu(PrintMenu);

    connect(OpenRunButton, &QPushButton::clicked, this, &TRunsForm::OpenRunButtonClick);
    connect(DeleteRunButton, &QPushButton::clicked, this, &TRunsForm::DeleteRunButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OpenRunButton);
    buttons->addWidget(PrintRunButton);
    buttons->addWidget(DeleteRunButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RunsGrid, 1);
    layout->addLayout(buttons);
}

void TRunsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refresh();
}

bool TRunsForm::refresh()
{
    const auto selected = selectedEntry();
    const auto entries =
        lamira::guarded(this, [this] { return lamira::RunStore::list(m_database); });
    if (!entries)
        return false;
    m_entries = *entries;
    RunsGrid->setRowCount(int(m_entries.size()));
    int keep = 0;
    for (int r = 0; r < m_entries.size(); ++r) {
        const lamira::RunStore::Entry &e = m_entries.at(r);
        const bool edited = e.Changed.isValid() && e.Changed != e.Created;
        RunsGrid->setItem(r, Date, item(e.CreatedText()));
        RunsGrid->setItem(
            r, Changed,
            item(edited ? e.Changed.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString()));
        RunsGrid->setItem(r, Orders, item(e.Orders));
        RunsGrid->setItem(r, Materials, item(e.Materials));
        RunsGrid->setItem(r, Sheets, item(QString::number(e.Sheets), Qt::AlignRight));
        RunsGrid->setItem(
            r, Use, item(lamira::generalNumber(lamira::RoundTo(e.UsePercent, -2)), Qt::AlignRight));
        RunsGrid->setItem(r, Workstation, item(e.Workstation));
        if (selected && selected->Id == e.Id)
            keep = r;
    }
    selectRow(m_entries.isEmpty() ? -1 : keep);
    const bool any = !m_entries.isEmpty();
    OpenRunButton->setEnabled(any);
    PrintRunButton->setEnabled(any);
    DeleteRunButton->setEnabled(any);
    return true;
}

std::optional<lamira::RunStore::Entry> TRunsForm::selectedEntry() const
{
    const int row = RunsGrid->currentRow();
    if (row < 0 || row >= m_entries.size())
        return std::nullopt;
    return m_entries.at(row);
}

void TRunsForm::selectRow(int row)
{
    if (row < 0)
        RunsGrid->setCurrentCell(-1, -1);
    else
        RunsGrid->setCurrentCell(row, 0);
}

void TRunsForm::OpenRunButtonClick()
{
    const auto e = selectedEntry();
    if (!e || !m_opener)
        return;
    if (m_opener(e->Id))
        accept();
    else
        refresh();
}

void TRunsForm::print(lamira::ReportKind kind)
{
    const auto e = selectedEntry();
    if (e && m_printer)
        m_printer(e->Id, kind);
}

void TRunsForm::DeleteRunButtonClick()
{
    const auto e = selectedEntry();
    if (!e)
        return;
    if (lamira::askQuestion(QStringLiteral("Удалить раскрой от %1?").arg(e->CreatedText()),
                            QStringLiteral("Предупреждение"), lamira::MessageButtons::YesNo,
                            lamira::MessageIcon::Question, this) != lamira::MessageAnswer::Yes)
        return;
    if (lamira::guarded(this, [&] { lamira::RunStore::remove(m_database, e->Id); }) && m_remover)
        m_remover(e->Id);
    refresh();
}
