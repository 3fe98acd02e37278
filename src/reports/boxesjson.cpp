/*
 * Serialises a Report's pages into compact JSON. Each page becomes an object holding its boxes,
 * and each box becomes an object with its kind, its geometry in millimetres, its styling and any
 * optional extras. Two helpers turn the kind and alignment enums into lowercase names. boxesJson
 * walks the pages in order and the boxes in their stored order, and writes text only for text
 * boxes, with page-number placeholders resolved from the 1-based page number and the page total.
 */
#include "reports/boxesjson.h"

#include "reports/reportmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lamira {

namespace {

QString kindName(ReportBox::Kind kind)
{
    // Text and any value not listed fall out of the switch and are named "text".
    switch (kind) {
    case ReportBox::Kind::Line:
        return QStringLiteral("line");
    case ReportBox::Kind::Picture:
        return QStringLiteral("picture");
    case ReportBox::Kind::Bars:
        return QStringLiteral("bars");
    case ReportBox::Kind::Text:
        break;
    }
    return QStringLiteral("text");
}

QString alignName(ReportBox::Align align)
{
    switch (align) {
    case ReportBox::Align::Right:
        return QStringLiteral("right");
    case ReportBox::Align::Center:
        return QStringLiteral("center");
    case ReportBox::Align::Left:
        break;
    }
    return QStringLiteral("left");
}

} // namespace

QByteArray boxesJson(const Report &report)
{
    QJsonArray pages;
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        QJsonArray boxes;
        for (const ReportBox &b : report.Pages[size_t(i)].Boxes) {
            QJsonObject o;
            o.insert(QStringLiteral("kind"), kindName(b.kind));
            o.insert(QStringLiteral("left"), b.Left);
            o.insert(QStringLiteral("top"), b.Top);
            o.insert(QStringLiteral("width"), b.Width);
            o.insert(QStringLiteral("height"), b.Height);
            if (b.kind == ReportBox::Kind::Text)
                o.insert(QStringLiteral("text"), resolvedText(b.Text, i + 1, total));
            o.insert(QStringLiteral("bold"), b.Bold);
            // A size of 0 or less means the default font and is written as null, as is an invalid
            // fill; "hatch" is written only when true, so a missing key means false.
            o.insert(QStringLiteral("size"), b.Size > 0 ? QJsonValue(b.Size) : QJsonValue());
            o.insert(QStringLiteral("frame"), b.Frame);
            o.insert(QStringLiteral("fill"),
                     b.Fill.isValid() ? QJsonValue(b.Fill.name(QColor::HexRgb)) : QJsonValue());
            o.insert(QStringLiteral("align"), alignName(b.Alignment));
            if (b.Hatch)
                o.insert(QStringLiteral("hatch"), true);
            // Each bar rectangle becomes a four-number array [left, top, width, height]; nothing
            // is written when the box is not a bar box or has no bars.
            if (b.kind == ReportBox::Kind::Bars && b.Bars) {
                QJsonArray bars;
                for (const QRectF &r : *b.Bars)
                    bars.append(QJsonArray{r.left(), r.top(), r.width(), r.height()});
                o.insert(QStringLiteral("bars"), bars);
            }
            boxes.append(o);
        }
        pages.append(QJsonObject{{QStringLiteral("boxes"), boxes}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("pages"), pages}})
        .toJson(QJsonDocument::Compact);
}

} // namespace lamira
