#include "order_edit/ordersheet.h"

#include "cutting/progress.h"
#include "order_edit/editinfomake.h"
#include "order_edit/sheetnumbers.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "store/bandbank.h"
#include "store/orders.h"
#include "store/productbank.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

TOrderSheet::TOrderSheet(lamira::Database &database, QScrollArea *scrollBox,
                         QVBoxLayout *productArea, QObject *parent)
    : QObject(parent), m_database(database), m_scrollBox(scrollBox), m_productArea(productArea),
      m_decimalPoint(QLocale().decimalPoint())
{
    setObjectName(QStringLiteral("OrderSheet"));
    m_sheetArea = m_scrollBox->widget();
    m_sheetArea->installEventFilter(this);
}

void TOrderSheet::setDecimalPoint(const QString &point)
{
    m_decimalPoint = point;
    for (TEditInfoMake *panel : std::as_const(ProductPanels))
        panel->setDecimalPoint(point);
}

TEditInfoMake *TOrderSheet::AddProductPanel()
{
    return addPanel(!Loading);
}

TEditInfoMake *TOrderSheet::addPanel(bool withInputRow)
{
    auto *panel = new TEditInfoMake(m_productArea->parentWidget());
    panel->setDecimalPoint(m_decimalPoint);
    connect(panel, &TEditInfoMake::removeRequested, this, [this, panel] { removeProduct(panel); });
    connect(panel, &TEditInfoMake::exportRequested, this, [this, panel] { exportProduct(panel); });
    connect(panel, &TEditInfoMake::lineRemovalRequested, this,
            [this, panel](int row) { removeLine(panel, row); });
    connect(panel, &TEditInfoMake::materialRequested, this,
            [this, panel](int row) { chooseRowMaterial(panel, row); });
    connect(panel, &TEditInfoMake::edgesRequested, this,
            [this, panel](int row) { editRowEdges(panel, row); });
    if (!m_bandsRead)
        refreshBands();
    panel->setKnownBands(m_bandNames);
    // Above the stretch that keeps the panels at the top.
    m_productArea->insertWidget(int(ProductPanels.size()), panel);
    ProductPanels.append(panel);
    panel->NumberEdit->setText(QString::number(ProductPanels.size()));
    panel->show();
    panel->FormShow(withInputRow);
    scrollToBottom();
    return panel;
}

TEditInfoMake *TOrderSheet::appendProduct(lamira::OrderProduct product)
{
    // Numbered by their places on the sheet, as the order keeps them: a bank
    // line's own number counts over the whole bank. A bank line's area is
    // that of one piece; the order's rows show the area of all the pieces.
    product.number = QString::number(ProductPanels.size() + 1);
    for (int k = 0; k < product.lines.size(); ++k) {
        lamira::OrderLine &line = product.lines[k];
        line.number = QString::number(k + 1);
        const auto length = SheetNumbers::wholeNumber(line.length);
        const auto width = SheetNumbers::wholeNumber(line.width);
        const auto quantity = SheetNumbers::wholeNumber(line.quantity);
        if (length && width && quantity)
            line.area =
                SheetNumbers::areaOfWholeNumbers(*length, *width, *quantity, m_decimalPoint);
    }
    TEditInfoMake *panel = addPanel(false);
    panel->setProduct(product);
    return panel;
}

void TOrderSheet::ClearProductPanels()
{
    const QList<TEditInfoMake *> panels = std::exchange(ProductPanels, {});
    for (TEditInfoMake *panel : panels) {
        m_productArea->removeWidget(panel);
        delete panel;
    }
}

void TOrderSheet::removeProductPanel(TEditInfoMake *panel)
{
    if (!ProductPanels.removeOne(panel))
        return;
    m_productArea->removeWidget(panel);
    panel->hide();
    // The panel's own menu action called this.
    panel->deleteLater();
    // Products are saved by position; the numbers shown follow it, as the
    // row numbers do, so that a product added next does not repeat one.
    for (int i = 0; i < ProductPanels.size(); ++i)
        ProductPanels.at(i)->NumberEdit->setText(QString::number(i + 1));
}

void TOrderSheet::ComponentsButtonClick()
{
    for (TEditInfoMake *panel : std::as_const(ProductPanels))
        panel->SpeedButton1Click();
}

void TOrderSheet::ScrollBox1DblClick()
{
    chooseMaterial(nullptr, QString());
}

QString TOrderSheet::chooseMaterial(TEditInfoMake *target, const QString &start)
{
    return m_chooser ? m_chooser(target, start) : start;
}

QList<lamira::OrderProduct> TOrderSheet::products() const
{
    QList<lamira::OrderProduct> products;
    for (const TEditInfoMake *panel : ProductPanels)
        products.append(panel->product());
    return products;
}

void TOrderSheet::fillProducts(const QList<lamira::OrderProduct> &products,
                               lamira::Progress &progress)
{
    for (const lamira::OrderProduct &product : products) {
        TEditInfoMake *panel = addPanel(false);
        panel->hide();
        progress.Max2 = int(product.lines.size());
        progress.Pos2 = 0;
        panel->setProduct(product, [&progress] {
            ++progress.Pos1;
            ++progress.Pos2;
            progress.Refresh(lamira::Progress::Update);
        });
        progress.Refresh(lamira::Progress::Update);
    }
    for (TEditInfoMake *panel : std::as_const(ProductPanels))
        panel->show();
}

void TOrderSheet::removeLine(TEditInfoMake *panel, int row)
{
    const lamira::OrderProduct product = panel->product();
    if (row < 0 || row >= product.lines.size())
        return;
    if (lamira::guarded(panel->window(), [&] {
            lamira::OrderStore::markLineForDeletion(m_database, orderNumber(), product.name,
                                                    product.lines.at(row).name);
        }))
        panel->removeRow(row);
}

void TOrderSheet::removeProduct(TEditInfoMake *panel)
{
    if (lamira::guarded(panel->window(), [&] {
            lamira::OrderStore::markProductForDeletion(m_database, orderNumber(),
                                                       panel->NameEdit->text());
        }))
        removeProductPanel(panel);
}

void TOrderSheet::exportProduct(TEditInfoMake *panel)
{
    // The bank takes the product from the stored order: an order not stored
    // yet (new, or opened from a file) is stored by the user first.
    const auto stored = lamira::guarded(panel->window(), [&] {
        return lamira::OrderStore::findByNumber(m_database, orderNumber()).has_value();
    });
    if (!stored)
        return;
    if (!*stored) {
        lamira::showInformation(QStringLiteral("Сначала сохраните заказ: нажмите «OK» под "
                                               "заказом, затем экспортируйте изделие в банк."),
                                panel->window());
        return;
    }
    // What is exported is what the database holds; an order that could not
    // be saved would give the bank an older product than the one shown.
    if (!saveOrder())
        return;
    const QString name = panel->NameEdit->text();
    const auto result = lamira::guarded(panel->window(), [&] {
        return lamira::ProductBank::exportOrderProduct(m_database, orderNumber(), name);
    });
    if (!result)
        return;
    using Result = lamira::ProductBank::ExportResult;
    switch (*result) {
    case Result::Exported:
        emit notice(QStringLiteral("Изделие «%1» добавлено в банк изделий").arg(name));
        break;
    case Result::AlreadyInBank:
        emit notice(
            QStringLiteral("Изделие «%1» уже есть в банке изделий: оно не изменено").arg(name));
        break;
    case Result::NoSuchProduct:
        lamira::showInformation(QStringLiteral("Изделия «%1» нет в сохранённом заказе").arg(name),
                                panel->window());
        break;
    }
}

void TOrderSheet::chooseRowMaterial(TEditInfoMake *panel, int row)
{
    panel->setMaterial(row, chooseMaterial(panel, panel->material(row)));
}

void TOrderSheet::refreshBands()
{
    QList<lamira::BandBank::Band> bands;
    // Unreadable, the bank shows no row red rather than every one.
    try {
        bands = lamira::BandBank::bands(m_database);
    } catch (const std::exception &) {
        m_bandsRead = false;
        return;
    }
    m_bandNames.clear();
    for (const lamira::BandBank::Band &band : std::as_const(bands))
        m_bandNames << band.name;
    m_bandsRead = true;
    for (TEditInfoMake *panel : std::as_const(ProductPanels))
        panel->setKnownBands(m_bandNames);
}

bool TOrderSheet::hasEdges() const
{
    for (const TEditInfoMake *panel : ProductPanels) {
        for (int r = 0; r < panel->RowCount; ++r) {
            if (!panel->edges(r).isEmpty())
                return true;
        }
    }
    return false;
}

void TOrderSheet::editRowEdges(TEditInfoMake *panel, int row)
{
    if (!m_edgesEditor)
        return;
    refreshBands();
    if (const auto edges = m_edgesEditor(panel->edges(row), m_bandNames))
        panel->setEdges(row, *edges);
}

void TOrderSheet::scrollToBottom()
{
    // The scroll range follows the new panel once the layout has run.
    QTimer::singleShot(0, m_scrollBox, [box = m_scrollBox] {
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    });
}

bool TOrderSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Compare with the watched object itself: while the main window is torn
    // down the scroll box may already be half destroyed when its content
    // widget still receives events.
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType() &&
        static_cast<QWidget *>(watched) == m_sheetArea) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the empty part: a double click on a panel arrives here too.
        if (!m_sheetArea->childAt(mouse->position().toPoint())) {
            ScrollBox1DblClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
