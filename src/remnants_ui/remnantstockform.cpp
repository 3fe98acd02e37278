#include "remnants_ui/remnantstockform.h"

#include "shell/cellmark.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "store/materiallist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace RemnantStock = lamira::RemnantStock;

const QString TRemnantStockForm::AllMaterials = QStringLiteral("Все");

namespace {

template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit *sizeEdit(QWidget *parent, const char *name, const QString &tip)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setFixedWidth(70);
    e->setToolTip(tip);
    return e;
}

// A least size typed into a filter box: empty is 0, anything but whole
// millimetres is a problem.
std::optional<int> filterSize(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

QString dateText(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

QString squareMetres(double mm2)
{
    return QLocale().toString(mm2 / 1e6, 'f', 3);
}

} // namespace

TRemnantStockForm::TRemnantStockForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("RemnantStockForm"));
    setWindowTitle(QStringLiteral("Склад остатков"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 560);

    MaterialFilter = named(new QComboBox(this), "MaterialFilter");
    MaterialFilter->setMinimumWidth(200);
    MinLengthFilter =
        sizeEdit(this, "MinLengthFilter", QStringLiteral("Показать остатки не короче, мм"));
    MinWidthFilter =
        sizeEdit(this, "MinWidthFilter", QStringLiteral("Показать остатки не уже, мм"));
    ShowAll = named(new QCheckBox(QStringLiteral("Использованные и списанные"), this), "ShowAll");
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Материал"), this));
    filter->addWidget(MaterialFilter);
    filter->addSpacing(12);
    filter->addWidget(new QLabel(QStringLiteral("Длина от"), this));
    filter->addWidget(MinLengthFilter);
    filter->addWidget(new QLabel(QStringLiteral("Ширина от"), this));
    filter->addWidget(MinWidthFilter);
    filter->addSpacing(12);
    filter->addWidget(ShowAll);
    filter->addStretch(1);

    RemnantGrid = named(new QTableWidget(0, Columns, this), "RemnantGrid");
    RemnantGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Номер"), QStringLiteral("Материал"), QStringLiteral("Длина"),
         QStringLiteral("Ширина"), QStringLiteral("Площадь, м2"), QStringLiteral("Место"),
         QStringLiteral("Состояние"), QStringLiteral("Откуда"), QStringLiteral("Добавлен")});
    RemnantGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RemnantGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    RemnantGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    RemnantGrid->verticalHeader()->hide();
    RemnantGrid->horizontalHeader()->setStretchLastSection(true);
    Totals = named(new QLabel(this), "Totals");

    AddMaterial = named(new QComboBox(this), "AddMaterial");
    AddMaterial->setMinimumWidth(200);
    AddLength = sizeEdit(this, "AddLength", QStringLiteral("Длина остатка (вдоль текстуры), мм"));
    AddWidth = sizeEdit(this, "AddWidth", QStringLiteral("Ширина остатка, мм"));
    AddPlace = named(new QLineEdit(this), "AddPlace");
    AddPlace->setToolTip(QStringLiteral("Где лежит остаток: стеллаж, полка"));
    AddButton = named(new QPushButton(QStringLiteral("Добавить"), this), "AddButton");
    auto *add = new QHBoxLayout;
    add->addWidget(new QLabel(QStringLiteral("Новый остаток:"), this));
    add->addWidget(AddMaterial);
    add->addWidget(new QLabel(QStringLiteral("Длина"), this));
    add->addWidget(AddLength);
    add->addWidget(new QLabel(QStringLiteral("Ширина"), this));
    add->addWidget(AddWidth);
    add->addWidget(new QLabel(QStringLiteral("Место"), this));
    add->addWidget(AddPlace, 1);
    add->addWidget(AddButton);

    WriteOffButton = named(new QPushButton(QStringLiteral("Списать"), this), "WriteOffButton");
    WriteOffButton->setToolTip(QStringLiteral("Списать выбранный остаток со склада"));
    CloseButton = named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseButton");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(WriteOffButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(RemnantGrid, 1);
    layout->addWidget(Totals);
    layout->addSpacing(8);
    layout->addLayout(add);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(MaterialFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            FilterChange();
    });
    connect(MinLengthFilter, &QLineEdit::textEdited, this, &TRemnantStockForm::FilterChange);
    connect(MinWidthFilter, &QLineEdit::textEdited, this, &TRemnantStockForm::FilterChange);
    connect(ShowAll, &QCheckBox::toggled, this, &TRemnantStockForm::FilterChange);
    connect(RemnantGrid, &QTableWidget::itemChanged, this, &TRemnantStockForm::placeEdited);
    connect(AddButton, &QPushButton::clicked, this, &TRemnantStockForm::AddButtonClick);
    connect(WriteOffButton, &QPushButton::clicked, this, &TRemnantStockForm::WriteOffButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    for (QLineEdit *e : {AddLength, AddWidth})
        connect(e, &QLineEdit::textEdited, this, [e] { lamira::markCell(e, QString()); });
}

void TRemnantStockForm::FormShow()
{
    QStringList materials;
    lamira::guarded(this, [&] {
        for (const lamira::MaterialEntry &m : lamira::listMaterials(m_database))
            materials << m.name;
    });
    // Stock of a material no longer in the bank can still be looked up.
    QStringList filterMaterials = materials;
    lamira::guarded(this, [&] {
        RemnantStock::Filter all;
        all.All = true;
        for (const RemnantStock::Remnant &r : RemnantStock::list(m_database, all)) {
            if (!filterMaterials.contains(r.Material))
                filterMaterials << r.Material;
        }
    });
    m_filling = true;
    const QString chosen = MaterialFilter->currentText();
    MaterialFilter->clear();
    MaterialFilter->addItem(AllMaterials);
    MaterialFilter->addItems(filterMaterials);
    MaterialFilter->setCurrentIndex(std::max(0, MaterialFilter->findText(chosen)));
    const QString adding = AddMaterial->currentText();
    AddMaterial->clear();
    AddMaterial->addItems(materials);
    AddMaterial->setCurrentIndex(std::max(0, AddMaterial->findText(adding)));
    m_filling = false;
    FilterChange();
}

void TRemnantStockForm::FilterChange()
{
    const auto length = filterSize(MinLengthFilter->text());
    const auto width = filterSize(MinWidthFilter->text());
    lamira::markCell(MinLengthFilter,
                     length ? QString()
                            : QStringLiteral("«%1» — должно быть целое число миллиметров")
                                  .arg(MinLengthFilter->text()));
    lamira::markCell(MinWidthFilter,
                     width ? QString()
                           : QStringLiteral("«%1» — должно быть целое число миллиметров")
                                 .arg(MinWidthFilter->text()));
    if (!length || !width)
        return;
    RemnantStock::Filter filter;
    if (MaterialFilter->currentIndex() > 0)
        filter.Material = MaterialFilter->currentText();
    filter.MinLength = *length;
    filter.MinWidth = *width;
    filter.All = ShowAll->isChecked();
    const auto rows = lamira::guarded(this, [&] { return RemnantStock::list(m_database, filter); });
    m_shown = rows.value_or(QList<RemnantStock::Remnant>());
    showStock();
}

void TRemnantStockForm::showStock()
{
    m_filling = true;
    RemnantGrid->setRowCount(int(m_shown.size()));
    double area = 0;
    int inStock = 0;
    for (int r = 0; r < m_shown.size(); ++r) {
        const RemnantStock::Remnant &x = m_shown[r];
        const double a = double(x.Width) * x.Height;
        if (x.State == QString::fromUtf8(RemnantStock::InStock)) {
            area += a;
            ++inStock;
        }
        const QString texts[Columns] = {x.Code,
                                        x.Material,
                                        QString::number(x.Width),
                                        QString::number(x.Height),
                                        squareMetres(a),
                                        x.Place,
                                        x.State,
                                        x.Origin,
                                        dateText(x.Added)};
        for (int c = 0; c < Columns; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c != PlaceColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == LengthColumn || c == WidthColumn || c == AreaColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            RemnantGrid->setItem(r, c, item);
        }
    }
    RemnantGrid->resizeColumnsToContents();
    Totals->setText(QStringLiteral("Показано остатков: %1; на складе: %2, площадь %3 м2")
                        .arg(m_shown.size())
                        .arg(inStock)
                        .arg(squareMetres(area)));
    m_filling = false;
}

void TRemnantStockForm::placeEdited(QTableWidgetItem *item)
{
    if (m_filling || !item || item->column() != PlaceColumn || item->row() >= m_shown.size())
        return;
    RemnantStock::Remnant &r = m_shown[item->row()];
    const QString place = item->text();
    const auto stored =
        lamira::guarded(this, [&] { return RemnantStock::setPlace(m_database, r.Id, place); });
    if (stored && *stored) {
        r.Place = place;
        return;
    }
    if (stored)
        lamira::showInformation(QStringLiteral("Остатка %1 больше нет на складе: его удалили с "
                                               "другого рабочего места")
                                    .arg(r.Code),
                                this);
    FilterChange();
}

void TRemnantStockForm::AddButtonClick()
{
    if (AddMaterial->currentText().isEmpty()) {
        lamira::showInformation(QStringLiteral("В банке материалов нет материалов"), this);
        return;
    }
    QString code;
    const auto problem = lamira::guarded(this, [&] {
        return RemnantStock::add(m_database, AddMaterial->currentText(), AddLength->text(),
                                 AddWidth->text(), AddPlace->text(), &code);
    });
    if (!problem)
        return;
    if (!problem->isEmpty()) {
        // The box the problem is about; both for a remnant too large.
        if (!problem->startsWith(QStringLiteral("Ширина")))
            lamira::markCell(AddLength, *problem);
        if (!problem->startsWith(QStringLiteral("Длина")))
            lamira::markCell(AddWidth, *problem);
        lamira::showInformation(*problem, this);
        return;
    }
    AddLength->clear();
    AddWidth->clear();
    FilterChange();
    for (int r = 0; r < m_shown.size(); ++r) {
        if (m_shown[r].Code == code)
            RemnantGrid->selectRow(r);
    }
}

void TRemnantStockForm::WriteOffButtonClick()
{
    const int row = RemnantGrid->currentRow();
    if (row < 0 || row >= m_shown.size() || RemnantGrid->selectedItems().isEmpty()) {
        lamira::showInformation(QStringLiteral("Выберите остаток, который надо списать"), this);
        return;
    }
    const RemnantStock::Remnant r = m_shown[row];
    if (lamira::askQuestion(QStringLiteral("Списать остаток %1 (%2, %3 x %4 мм)?")
                                .arg(r.Code, r.Material)
                                .arg(r.Width)
                                .arg(r.Height),
                            QStringLiteral("Склад остатков"), lamira::MessageButtons::YesNo,
                            lamira::MessageIcon::Question, this) != lamira::MessageAnswer::Yes)
        return;
    const auto problem =
        lamira::guarded(this, [&] { return RemnantStock::writeOff(m_database, r.Id); });
    if (problem && !problem->isEmpty())
        lamira::showInformation(*problem, this);
    FilterChange();
}
