#include "store/ordercontent.h"

#include "cutting/cutjob.h"

namespace lamira {

namespace {

QString rangeProblem(const QString &text, int low, int high)
{
    if (text.isEmpty())
        return {};
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    const QString quoted = QStringLiteral("«") + text + QStringLiteral("»");
    if (!ok)
        return quoted + QStringLiteral(" — не целое число");
    if (value < low || value > high)
        return quoted + QStringLiteral(" — должно быть от %1 до %2")
                            .arg(QString::number(low), QString::number(high));
    return {};
}

} // namespace

bool LineEdges::isEmpty() const
{
    for (const QString &band : bands) {
        if (!band.isEmpty())
            return false;
    }
    return true;
}

QString LineEdges::sidesText() const
{
    QStringList sides;
    for (int side = 0; side < int(bands.size()); ++side) {
        if (!bands[size_t(side)].isEmpty())
            sides << QString::fromUtf8(edgeSideName(side));
    }
    return sides.join(QLatin1Char(' '));
}

QString sizeCellProblem(const QString &text)
{
    return rangeProblem(text, 1, MaxJobLength);
}

QString quantityCellProblem(const QString &text)
{
    return rangeProblem(text, 0, MaxJobQuantity);
}

QStringList OrderLine::problems() const
{
    QStringList problems;
    QStringList wrong;
    const auto number = [&](const QString &text, const QString &what, const QString &notGiven,
                            QString (*check)(const QString &)) {
        if (text.isEmpty())
            problems << notGiven;
        else if (const QString problem = check(text); !problem.isEmpty())
            wrong << what + QLatin1Char(' ') + problem;
    };
    if (name.isEmpty())
        problems << QStringLiteral("не указано наименование");
    number(length, QStringLiteral("длина"), QStringLiteral("не указана длина"), sizeCellProblem);
    number(width, QStringLiteral("ширина"), QStringLiteral("не указана ширина"), sizeCellProblem);
    number(quantity, QStringLiteral("количество"), QStringLiteral("не указано количество"),
           quantityCellProblem);
    if (material.isEmpty())
        problems << QStringLiteral("не указан материал");
    if (texture.isEmpty())
        problems << QStringLiteral("не указана текстура");
    // The area follows from the numbers: missing only when they are right.
    if (area.isEmpty() && problems.isEmpty() && wrong.isEmpty())
        problems << QStringLiteral("не указана площадь");
    if (cut.isEmpty())
        problems << QStringLiteral("не указано «В раскрой?»");
    return problems + wrong;
}

QStringList OrderContent::problems() const
{
    QStringList lines;
    for (int i = 0; i < products.size(); ++i) {
        const OrderProduct &product = products.at(i);
        const QString title =
            QStringLiteral("Изделие %1 «%2»").arg(QString::number(i + 1), product.name);
        if (const QString problem = quantityCellProblem(product.quantity); !problem.isEmpty())
            lines << title + QStringLiteral(": количество ") + problem;
        for (int r = 0; r < product.lines.size(); ++r) {
            const QStringList problems = product.lines.at(r).problems();
            if (!problems.isEmpty())
                lines << title + QStringLiteral(", строка %1: ").arg(r + 1) +
                             problems.join(QStringLiteral(", "));
        }
    }
    return lines;
}

bool OrderLine::isComplete() const
{
    for (const QString *cell :
         {&number, &name, &length, &width, &quantity, &material, &texture, &area, &cut}) {
        if (cell->isEmpty())
            return false;
    }
    return true;
}

bool OrderHeader::isComplete() const
{
    return !name.isEmpty() && !date1.isEmpty() && !date2.isEmpty() && !customer.isEmpty();
}

} // namespace lamira
