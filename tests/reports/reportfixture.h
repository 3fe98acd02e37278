#pragma once

#include <algorithm>

#include "cutting/cutjob.h"
#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "reports/reportbuilder.h"
#include "runfixture.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lamira::test {

// The settings of a new database, no company data, numbers written with a
// point.
inline ReportSettings plainSettings()
{
    ReportSettings s;
    s.ListColor = QColor(250, 240, 215);
    s.DetailColor = QColor(110, 170, 230);
    s.RestColor = QColor(150, 220, 150);
    s.OddVisible = true;
    s.OddSize = 10;
    s.Locale = QLocale::c();
    return s;
}

// Text boxes of a page whose text is exactly `text`.
inline QList<const ReportBox *> boxesWithText(const ReportPage &page, const QString &text)
{
    QList<const ReportBox *> found;
    for (const ReportBox &b : page.Boxes) {
        if (b.kind == ReportBox::Kind::Text && b.Text == text)
            found.append(&b);
    }
    return found;
}

// The texts of the cells at one height of a page, left to right.
inline QStringList rowAt(const ReportPage &page, double top)
{
    QList<const ReportBox *> cells;
    for (const ReportBox &b : page.Boxes) {
        if (b.kind == ReportBox::Kind::Text && b.Frame && !b.Fill.isValid() &&
            qAbs(b.Top - top) < 1e-9)
            cells.append(&b);
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const ReportBox *a, const ReportBox *b) { return a->Left < b->Left; });
    QStringList texts;
    for (const ReportBox *b : cells)
        texts.append(b->Text);
    return texts;
}

// Tops of the table rows below the headings (cells at left 85, the quantity
// column of every table) on a page, from `from` down.
inline QList<double> quantityRowTops(const ReportPage &page, double from)
{
    QList<double> tops;
    for (const ReportBox &b : page.Boxes) {
        if (b.kind == ReportBox::Kind::Text && b.Frame && b.Left == 85 && b.Top >= from &&
            b.Text != QStringLiteral("Количество") && b.Text != QStringLiteral("Размеры"))
            tops.append(b.Top);
    }
    return tops;
}

// A job of three materials (the last one's rows longer than any sheet of its
// sizes allows are left uncut), cut for real.
inline CutJob threeMaterialJob()
{
    CutJob job;
    job.Materials = {{"ЛДСП Белый 16", 4, false, false, false, true},
                     {"МДФ 19", 4, false, true, false, false},
                     {"ХДФ 3", 3, true, false, false, false}};
    using S = CutJob::Source;
    job.Rows = {
        {S::Order, "Бок", 716, 396, 4, 1, "ЛДСП Белый 16", true},
        {S::Order, "Полка", 600, 380, 6, 1, "ЛДСП Белый 16", false},
        {S::Order, "Крышка", 1200, 450, 2, 2, "ЛДСП Белый 16", false},
        {S::Order, "Фасад", 716, 396, 4, 1, "МДФ 19", true},
        {S::Order, "Фасад большой", 1100, 560, 3, 1, "МДФ 19", true},
        {S::Order, "Задняя стенка", 1200, 800, 2, 1, "ХДФ 3", false},
        {S::Order, "Дно ящика", 500, 400, 5, 1, "ХДФ 3", false},
        {S::Order, "Щит", 1400, 1200, 1, 1, "ХДФ 3", true},
        {S::Order, "Стекло", 500, 300, 2, 1, "Стекло 4", false},
        {S::Bank, "Цоколь", 800, 100, 3, 1, "ЛДСП Белый 16", false},
    };
    return job;
}

} // namespace lamira::test
