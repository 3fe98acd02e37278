/*
 * Measures report text in millimetres and fills in page-number fields. Widths and heights come
 * from font metrics taken against a 1 by 1 image whose resolution is set to 1200 dpi, then scaled
 * to millimetres; one metrics object is cached per size and weight, and wrapWords builds its lines
 * greedily from those widths.
 */
#include "reports/reportmodel.h"

#include <QFontMetricsF>
#include <QHash>

namespace lamira {

namespace {

// Measured at 1200 dpi, so that hinting at screen sizes plays no part.
constexpr int MeasureDpi = 1200;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Dots per metre: 1200 / 0.0254 = 47244.09, rounded to 47244.
        const int dpm = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

const QFontMetricsF &metrics(double points, bool bold)
{
    // Reports use two or three sizes; one metrics object each.
    static QHash<int, QFontMetricsF *> cache;
    // Packs the size in hundredths of a point with the weight: 10 pt bold gives 1000 * 2 + 1 =
    // 2001; sizes that truncate to the same hundredth share an entry.
    const int key = int(points * 100) * 2 + (bold ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, new QFontMetricsF(reportFont(points, bold), &measureDevice()));
    return **it;
}

} // namespace

QString resolvedText(const QString &text, int pageNo, int total)
{
    // Without a '[' neither field can be present, so the text is returned as it is.
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out = text;
    out.replace(QLatin1String("[Page#]"), QString::number(pageNo));
    out.replace(QLatin1String("[TotalPages#]"), QString::number(total));
    return out;
}

QFont reportFont(double points, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

double textWidth(const QString &text, double points, bool bold)
{
    // 1200 dots make 25.4 mm, so an advance of 600 dots is 12.7 mm.
    return metrics(points, bold).horizontalAdvance(text) * 25.4 / MeasureDpi;
}

double lineHeight(double points, bool bold)
{
    return metrics(points, bold).height() * 25.4 / MeasureDpi;
}

QStringList wrapWords(const QStringList &words, double width, double points, bool bold,
                      double slack)
{
    QStringList lines;
    for (const QString &word : words) {
        // A word joins the last line when that line, a space and the word, times slack, fit in
        // width; otherwise the word starts a new line, even when it alone is wider.
        if (!lines.isEmpty() &&
            textWidth(lines.last() + QLatin1Char(' ') + word, points, bold) * slack <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines;
}

} // namespace lamira
