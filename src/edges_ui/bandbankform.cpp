#include "edges_ui/bandbankform.h"

#include "shell/guarded.h"
#include "shell/localnumbers.h"
#include "shell/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace BandBank = lamira::BandBank;

namespace {

struct NumberColumn
{
    const char *caption;
    int decimals;
    double max;
};

// The numeric columns, from ThicknessColumn on.
const NumberColumn Numbers[] = {
    {"Толщина, мм", 1, BandBank::MaxThickness},
    {"Высота, мм", 1, BandBank::MaxHeight},
    {"Префрезеровка, мм", 2, BandBank::MaxThickness},
    {"Свес на торец, мм", 1, BandBank::MaxOverhang},
    {"Цена за метр, руб.", 2, BandBank::MaxPrice},
};

const QColor WrongCell(0xff, 0x9d, 0x9d);

double *field(BandBank::Band &band, int column)
{
    switch (column) {
    case TBandBankForm::ThicknessColumn:
        return &band.thickness;
    case TBandBankForm::HeightColumn:
        return &band.height;
    case TBandBankForm::PremillColumn:
        return &band.premill;
    case TBandBankForm::OverhangColumn:
        return &band.overhang;
    case TBandBankForm::PriceColumn:
        return &band.price;
    }
    return nullptr;
}

std::optional<double> valueOf(BandBank::Band band, int column)
{
    const double *f = field(band, column);
    return f ? std::optional<double>(*f) : std::nullopt;
}

QString shown(double value, int column)
{
    if (column == TBandBankForm::PriceColumn)
        return lamira::moneyText(value);
    return lamira::shortNumber(value, Numbers[column - 1].decimals);
}

} // namespace

TBandBankForm::TBandBankForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("BandBankForm"));
    setWindowTitle(QStringLiteral("Кромка"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 380);

    BandGrid = new QTableWidget(0, ColumnCount, this);
    BandGrid->setObjectName(QStringLiteral("BandGrid"));
    QStringList captions{QStringLiteral("Наименование")};
    for (const NumberColumn &c : Numbers)
        captions << QString::fromUtf8(c.caption);
    BandGrid->setHorizontalHeaderLabels(captions);
    BandGrid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    BandGrid->verticalHeader()->hide();
    BandGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BandGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    connect(BandGrid, &QTableWidget::itemChanged, this, &TBandBankForm::cellChanged);

    AddButton = new QPushButton(QStringLiteral("Добавить"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    DeleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(AddButton, &QPushButton::clicked, this, &TBandBankForm::AddButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TBandBankForm::DeleteButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TBandBankForm::CloseButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BandGrid, 1);
    layout->addLayout(buttons);
}

void TBandBankForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TBandBankForm::FormShow()
{
    QList<BandBank::Band> bands;
    if (!lamira::guarded(this, [&] { bands = BandBank::bands(m_database); }))
        bands.clear();
    m_bands = bands;
    const QSignalBlocker quiet(BandGrid);
    BandGrid->setRowCount(0);
    BandGrid->setRowCount(int(m_bands.size()));
    for (int r = 0; r < m_bands.size(); ++r)
        showRow(r, m_bands.at(r));
    BandGrid->resizeColumnsToContents();
    BandGrid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
}

void TBandBankForm::showRow(int row, const BandBank::Band &band)
{
    const QSignalBlocker quiet(BandGrid);
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem *item = BandGrid->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            BandGrid->setItem(row, c, item);
        }
        const std::optional<double> value = valueOf(band, c);
        item->setText(value ? shown(*value, c) : band.name);
        item->setTextAlignment(value ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                     : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        markItem(item, QString());
    }
}

void TBandBankForm::markItem(QTableWidgetItem *item, const QString &problem)
{
    const QSignalBlocker quiet(BandGrid);
    item->setToolTip(problem);
    item->setData(Qt::BackgroundRole, problem.isEmpty() ? QVariant() : QVariant(WrongCell));
}

void TBandBankForm::setCellText(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = BandGrid->item(row, column))
        item->setText(text);
}

void TBandBankForm::cellChanged(QTableWidgetItem *item)
{
    const int row = item->row();
    if (row < 0 || row >= m_bands.size())
        return;
    // The row as typed: stored only when every cell of it is sound.
    BandBank::Band band = m_bands.at(row);
    bool sound = true;
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem *cell = BandGrid->item(row, c);
        QString problem;
        if (c == NameColumn) {
            band.name = cell->text().trimmed();
            if (band.name.isEmpty())
                problem = QStringLiteral("Не указано наименование");
        } else {
            const NumberColumn &n = Numbers[c - 1];
            const lamira::TypedNumber typed =
                lamira::readTypedNumber(cell->text(), n.max, n.decimals);
            if (typed.value)
                *field(band, c) = *typed.value;
            else
                problem = typed.problem;
        }
        markItem(cell, problem);
        sound = sound && problem.isEmpty();
    }
    if (!sound)
        return;
    bool stored = false;
    if (!lamira::guarded(this, [&] { stored = BandBank::update(m_database, band); })) {
        showRow(row, m_bands.at(row));
        return;
    }
    if (!stored) {
        lamira::showInformation(QStringLiteral("Кромка с таким именем уже существует"), this);
        showRow(row, m_bands.at(row));
        return;
    }
    m_bands[row] = band;
    // The number as the bank keeps it: "0,40" is shown "0,4", a price with
    // its kopecks.
    if (item->column() != NameColumn || item->text() != band.name)
        showRow(row, band);
}

void TBandBankForm::AddButtonClick()
{
    BandBank::Band band;
    band.name = QStringLiteral("Новая кромка");
    for (int n = 2;; ++n) {
        const bool taken =
            std::any_of(m_bands.cbegin(), m_bands.cend(),
                        [&](const BandBank::Band &b) { return b.name == band.name; });
        if (!taken)
            break;
        band.name = QStringLiteral("Новая кромка %1").arg(n);
    }
    std::optional<qint64> id;
    if (!lamira::guarded(this, [&] { id = BandBank::add(m_database, band); }))
        return;
    if (!id) {
        // Another workstation took the name a moment ago.
        FormShow();
        return;
    }
    band.id = *id;
    m_bands.append(band);
    const int row = int(m_bands.size()) - 1;
    {
        const QSignalBlocker quiet(BandGrid);
        BandGrid->setRowCount(row + 1);
    }
    showRow(row, band);
    BandGrid->setCurrentCell(row, NameColumn);
    if (isVisible())
        BandGrid->editItem(BandGrid->item(row, NameColumn));
}

void TBandBankForm::DeleteButtonClick()
{
    const int row = BandGrid->currentRow();
    if (row < 0 || row >= m_bands.size())
        return;
    const BandBank::Band band = m_bands.at(row);
    const auto answer = lamira::askQuestion(
        QStringLiteral(
            "Удалить кромку «%1»?\nДетали с этой кромкой сохранят её название, но не будут "
            "раскроены, пока для них не выбрана другая кромка.")
            .arg(band.name),
        QStringLiteral("Предупреждение"), lamira::MessageButtons::YesNo,
        lamira::MessageIcon::Question, this);
    if (answer != lamira::MessageAnswer::Yes)
        return;
    if (!lamira::guarded(this, [&] { BandBank::remove(m_database, band.id); }))
        return;
    m_bands.removeAt(row);
    const QSignalBlocker quiet(BandGrid);
    BandGrid->removeRow(row);
}

void TBandBankForm::CloseButtonClick()
{
    accept();
}
