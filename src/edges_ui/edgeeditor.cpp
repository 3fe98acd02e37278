#include "edges_ui/edgeeditor.h"

#include "cutting/edges/band.h"
#include "edges_ui/edgecell.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString None = QStringLiteral("нет");
const char *const BoxNames[4] = {"EdgeL1", "EdgeL2", "EdgeW1", "EdgeW2"};

} // namespace

TEdgeEditor::TEdgeEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EdgeEditor"));
    setWindowTitle(QStringLiteral("Кромка"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *grid = new QGridLayout;
    for (int side = 0; side < 4; ++side) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(BoxNames[side]));
        box->setMinimumWidth(140);
        SideBoxes[size_t(side)] = box;
        connect(box, &QComboBox::currentIndexChanged, this, &TEdgeEditor::showPicture);
    }
    Picture = new EdgeCell(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setFixedSize(150, 54);
    Picture->setEnabled(false);
    const auto caption = [this](int side) {
        return new QLabel(QString::fromUtf8(lamira::edgeSideName(side)), this);
    };
    // Д1 above the picture, Д2 below it, Ш1 left, Ш2 right.
    grid->addWidget(caption(lamira::L1), 0, 1, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(SideBoxes[lamira::L1], 1, 1, Qt::AlignHCenter);
    grid->addWidget(caption(lamira::W1), 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(SideBoxes[lamira::W1], 3, 0);
    grid->addWidget(Picture, 2, 1, 2, 1, Qt::AlignCenter);
    grid->addWidget(caption(lamira::W2), 2, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(SideBoxes[lamira::W2], 3, 2);
    grid->addWidget(caption(lamira::L2), 4, 1, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(SideBoxes[lamira::L2], 5, 1, Qt::AlignHCenter);

    AllSides = new QComboBox(this);
    AllSides->setObjectName(QStringLiteral("AllSides"));
    AllSides->setMinimumWidth(140);
    connect(AllSides, &QComboBox::activated, this, &TEdgeEditor::allSidesChosen);
    auto *all = new QHBoxLayout;
    all->addWidget(new QLabel(QStringLiteral("все стороны"), this));
    all->addWidget(AllSides);
    all->addStretch(1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(all);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

void TEdgeEditor::fill(QComboBox *box, const QString &current)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(None, QString());
    for (const QString &band : std::as_const(m_bands))
        box->addItem(band, band);
    if (!current.isEmpty() && !m_bands.contains(current)) {
        box->addItem(QStringLiteral("«%1» — нет в банке").arg(current), current);
        box->setItemData(box->count() - 1, QColor(Qt::red), Qt::ForegroundRole);
    }
    box->setCurrentIndex(qMax(0, box->findData(current)));
}

void TEdgeEditor::load(const lamira::LineEdges &start, const QStringList &bands)
{
    m_bands = bands;
    for (int side = 0; side < 4; ++side)
        fill(SideBoxes[size_t(side)], start.bands[size_t(side)]);
    {
        const QSignalBlocker quiet(AllSides);
        AllSides->clear();
        AllSides->addItem(QString(), QVariant());
        AllSides->addItem(None, QString());
        for (const QString &band : std::as_const(m_bands))
            AllSides->addItem(band, band);
        AllSides->setCurrentIndex(0);
    }
    showPicture();
}

void TEdgeEditor::allSidesChosen(int index)
{
    const QVariant band = AllSides->itemData(index);
    if (!band.isValid())
        return;
    for (QComboBox *box : SideBoxes)
        box->setCurrentIndex(qMax(0, box->findData(band.toString())));
}

lamira::LineEdges TEdgeEditor::chosen() const
{
    lamira::LineEdges edges;
    for (int side = 0; side < 4; ++side)
        edges.bands[size_t(side)] = SideBoxes[size_t(side)]->currentData().toString();
    return edges;
}

void TEdgeEditor::showPicture()
{
    Picture->setKnownBands(m_bands);
    Picture->setEdges(chosen());
}

std::optional<lamira::LineEdges> TEdgeEditor::edit(const lamira::LineEdges &start,
                                                   const QStringList &bands)
{
    load(start, bands);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen();
}
