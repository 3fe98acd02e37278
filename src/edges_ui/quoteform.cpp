#include "edges_ui/quoteform.h"

#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"

#include "shell/costtexts.h"
#include "shell/localnumbers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TQuoteForm::TQuoteForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QuoteForm"));
    setWindowTitle(QStringLiteral("Стоимость заказа"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 460);

    QuoteGrid = new QTableWidget(0, 4, this);
    QuoteGrid->setObjectName(QStringLiteral("QuoteGrid"));
    QuoteGrid->setHorizontalHeaderLabels({QStringLiteral("Статья"), QStringLiteral("Количество"),
                                          QStringLiteral("Цена, руб."),
                                          QStringLiteral("Сумма, руб.")});
    QuoteGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    QuoteGrid->verticalHeader()->hide();
    QuoteGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QuoteGrid->setSelectionMode(QAbstractItemView::NoSelection);
    QuoteGrid->setFocusPolicy(Qt::NoFocus);

    TotalLabel = new QLabel(this);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    QFont bold = TotalLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    TotalLabel->setFont(bold);
    TotalLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    NotesBox = new QPlainTextEdit(this);
    NotesBox->setObjectName(QStringLiteral("NotesBox"));
    NotesBox->setReadOnly(true);
    NotesBox->setMaximumHeight(90);

    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(TotalLabel, 1);
    bottom->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(QuoteGrid, 1);
    layout->addWidget(NotesBox);
    layout->addLayout(bottom);
}

void TQuoteForm::addRow(const QString &article, const QString &amount, const QString &price,
                        const QString &sum, bool heading)
{
    const int row = QuoteGrid->rowCount();
    QuoteGrid->insertRow(row);
    const QString texts[] = {article, amount, price, sum};
    for (int c = 0; c < 4; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                      : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (heading) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        QuoteGrid->setItem(row, c, item);
    }
}

void TQuoteForm::showRun(const lamira::CutRun &run, const QStringList &remarks)
{
    using lamira::moneyText;
    QuoteGrid->setRowCount(0);
    const std::vector<lamira::CTree *> maps = run.MapStore.View();
    const std::vector<lamira::BandTotal> bands = lamira::bandTotals(maps, run.Prices);
    const lamira::OrderCosts costs = lamira::orderCosts(maps, bands, run.Prices);

    addRow(QStringLiteral("Материал"), QString(), QStringLiteral("за м²"),
           moneyText(costs.Material), true);
    for (const lamira::MaterialCost &m : lamira::materialCosts(maps, run.Prices)) {
        QString amount =
            QStringLiteral("%1 л., %2 м²")
                .arg(QString::number(m.Sheets + m.Remnants), QLocale().toString(m.Area, 'f', 2));
        if (m.Remnants > 0)
            amount += QStringLiteral(" (остатков со склада: %1)").arg(m.Remnants);
        addRow(QStringLiteral("   ") + QString::fromStdString(m.Material), amount,
               moneyText(m.Price), moneyText(lamira::kopecks(m.Cost)));
    }
    addRow(QStringLiteral("Кромка"), QString(), QStringLiteral("за м"), moneyText(costs.Bands),
           true);
    for (const lamira::BandTotal &b : bands)
        addRow(QStringLiteral("   ") + QString::fromStdString(b.Name),
               lamira::metresText(b.Metres) + QStringLiteral(" м"), moneyText(b.Price),
               moneyText(lamira::kopecks(b.Metres * b.Price)));
    double cutLength = 0;
    for (const lamira::CTree *map : maps)
        cutLength += map->CutLength() * map->Count;
    addRow(QStringLiteral("Резы"), lamira::metresText(cutLength) + QStringLiteral(" м"),
           moneyText(run.Prices.CutPrice), moneyText(costs.Cuts), true);
    QuoteGrid->resizeColumnsToContents();
    QuoteGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    TotalLabel->setText(QStringLiteral("Итого: %1 руб.").arg(moneyText(costs.Total)));

    QStringList notes = remarks;
    // What the quote leaves out and why; the run's remarks on how it grouped
    // the sheets are no concern of the price.
    for (const std::string &message : run.Messages) {
        const QString text = QString::fromStdString(message);
        if (text.startsWith(QStringLiteral("Деталь")) ||
            text.startsWith(QStringLiteral("Материала")) || text == QStringLiteral("Нечего кроить"))
            notes << text;
    }
    if (!run.UncutDetails.empty())
        notes << QStringLiteral("Не раскроено деталей: %1; они в стоимость не вошли.")
                     .arg(run.UncutDetails.size());
    NotesBox->setPlainText(notes.join(QLatin1Char('\n')));
    NotesBox->setVisible(!notes.isEmpty());
}
