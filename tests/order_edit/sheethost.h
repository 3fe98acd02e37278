#pragma once

#include "order_edit/ordersheet.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace lamira::test {

// A window holding an order sheet as the main window does (the scroll box
// with the product area and its closing stretch), for tests of the product
// panels; the sheet's numbers use a decimal point.
class SheetHost
{
public:
    explicit SheetHost(Database &database) : m_window(std::make_unique<QWidget>())
    {
        m_window->resize(1200, 700);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *scroll = new QScrollArea(m_window.get());
        scroll->setWidgetResizable(true);
        auto *contents = new QWidget(scroll);
        auto *area = new QVBoxLayout(contents);
        area->addStretch(1);
        scroll->setWidget(contents);
        layout->addWidget(scroll);
        m_sheet = new TOrderSheet(database, scroll, area, m_window.get());
        m_sheet->setDecimalPoint(".");
    }

    QWidget *window() const { return m_window.get(); }
    TOrderSheet *sheet() const { return m_sheet; }

private:
    std::unique_ptr<QWidget> m_window;
    TOrderSheet *m_sheet;
};

} // namespace lamira::test
