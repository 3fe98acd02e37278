#include "export/mapexport.h"

#include "cutting/ctree.h"
#include "cutting/detail.h"
#include "export/dxfwriter.h"
#include "fileio/writefile.h"
#include "maps_ui/cutnumbers.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/maprenderer.h"
#include "maps_ui/treewalk.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>

namespace lamira {

namespace {

// Room between the maps of one drawing and above each for its title, mm.
constexpr double MapGap = 200;
constexpr double TitleBand = 120;

QString mapTitle(const MapPlan &plan)
{
    const CTree &map = *plan.Map;
    return QStringLiteral("Карта %1 · %2 · %3 x %4 · %5 шт.")
        .arg(plan.Number)
        .arg(QString::fromStdString(map.Material))
        .arg(map.SheetWidth())
        .arg(map.SheetHeight())
        .arg(map.Count);
}

// One map into the drawing with the sheet's lower left corner at (x0, 0).
void drawDxfMap(DxfWriter &dxf, const MapPlan &plan, double x0)
{
    const CTree &root = *plan.Map;
    const double sheetHeight = root.SheetHeight();
    const int ox = root.Left - root.Trim;
    const int oy = root.Top - root.Trim;
    // Map y runs down from the sheet's top; the drawing's y runs up.
    const auto X = [&](double x) { return x0 + x - ox; };
    const auto Y = [&](double y) { return sheetHeight - (y - oy); };
    const QString sheet = QStringLiteral("sheet");
    const QString text = QStringLiteral("text");
    dxf.rectangle(sheet, x0, 0, root.SheetWidth(), sheetHeight);
    if (root.Trim > 0)
        dxf.rectangle(sheet, X(root.Left), Y(root.Top + root.Height), root.Width, root.Height);
    dxf.text(text, x0 + root.SheetWidth() / 2.0, sheetHeight + TitleBand / 2,
             std::min(50.0, TitleBand / 2), mapTitle(plan));
    forEachNode(root, [&](const CTree &n) {
        if (!n.Parent || !n.IsLeaf())
            return;
        const double x = X(n.Left);
        const double y = Y(n.Top + n.Height);
        const QString layer = !n.Free                                   ? QStringLiteral("details")
                              : plan.Remnants.Usable(n.Width, n.Height) ? QStringLiteral("remnants")
                                                                        : QStringLiteral("waste");
        dxf.rectangle(layer, x, y, n.Width, n.Height);
        // The size, and the name above it where there is room; never
        // smaller than 5 mm, never wider than the rectangle.
        const QString size = QStringLiteral("%1 x %2").arg(n.Width).arg(n.Height);
        const double height = std::min({50.0, n.Width / (0.7 * size.size()), n.Height / 3.0});
        if (n.Free || height < 5)
            return;
        const double cx = x + n.Width / 2.0;
        const double cy = y + n.Height / 2.0;
        const QString name = n.Item ? QString::fromStdString(n.Item->Name) : QString();
        const double nameHeight =
            name.isEmpty() ? 0 : std::min(height, n.Width / (0.7 * name.size()));
        if (nameHeight >= 5) {
            dxf.text(text, cx, cy + height * 0.75, nameHeight, name);
            dxf.text(text, cx, cy - height * 0.75, height, size);
        } else {
            dxf.text(text, cx, cy, height, size);
        }
    });
    // The cuts on the edges of the parts they cut off, with their numbers.
    for (const Cut &c : plan.Sequence.Cuts) {
        const bool across = c.Direction == CutDirection::Across;
        const double x1 = x0 + (across ? c.Position : c.Start);
        const double y1 = sheetHeight - (across ? c.Start : c.Position);
        const double x2 = across ? x1 : x1 + c.Length;
        const double y2 = across ? y1 - c.Length : y1;
        dxf.line(QStringLiteral("cuts"), x1, y1, x2, y2);
        dxf.text(QStringLiteral("cuts"), (x1 + x2) / 2, (y1 + y2) / 2, 20,
                 QString::number(c.Number));
    }
}

QByteArray dxfDrawing(const std::vector<const MapPlan *> &plans)
{
    DxfWriter dxf{{QStringLiteral("sheet"), 8},    {QStringLiteral("details"), 5},
                  {QStringLiteral("remnants"), 3}, {QStringLiteral("waste"), 9},
                  {QStringLiteral("cuts"), 1},     {QStringLiteral("text"), 7}};
    double x = 0;
    double top = 0;
    for (const MapPlan *plan : plans) {
        drawDxfMap(dxf, *plan, x);
        top = std::max(top, plan->Map->SheetHeight() + TitleBand);
        x += plan->Map->SheetWidth() + MapGap;
    }
    return dxf.finish(0, 0, std::max(0.0, x - MapGap), top);
}

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

QByteArray csvLine(const QList<QByteArray> &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += fields[i];
    }
    return line + '\n';
}

QByteArray n(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

std::vector<ExportFile> dxfExport(const std::vector<MapPlan> &plans, bool oneFile)
{
    std::vector<ExportFile> files;
    if (oneFile) {
        std::vector<const MapPlan *> all;
        for (const MapPlan &plan : plans)
            all.push_back(&plan);
        if (!all.empty())
            files.push_back({QStringLiteral("maps.dxf"), dxfDrawing(all)});
        return files;
    }
    for (const MapPlan &plan : plans)
        files.push_back({QStringLiteral("map-%1.dxf").arg(plan.Number), dxfDrawing({&plan})});
    return files;
}

std::vector<ExportFile> svgExport(const std::vector<MapPlan> &plans, const MapColours &colours)
{
    std::vector<ExportFile> files;
    for (const MapPlan &plan : plans) {
        const CTree &root = *plan.Map;
        const QSize size(root.SheetWidth(), root.SheetHeight() + int(TitleBand));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setTitle(mapTitle(plan));
        svg.setDescription(QStringLiteral("Lamira 2.0 SE"));
        // A millimetre a unit.
        svg.setResolution(254);
        svg.setSize(size * 10);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        {
            QPainter painter(&svg);
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(int(std::clamp(root.SheetHeight() / 40.0, 12.0, 60.0)));
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, size.width(), TitleBand), Qt::AlignCenter,
                             mapTitle(plan));
            const QRectF sheet(0, TitleBand, root.SheetWidth(), root.SheetHeight());
            MapDrawOptions options;
            drawMap(painter, sheet, root, colours, options);
            drawCutNumbers(painter, sheet, root, plan.Sequence);
        }
        files.push_back({QStringLiteral("map-%1.svg").arg(plan.Number), bytes});
    }
    return files;
}

std::vector<ExportFile> csvExport(const std::vector<MapPlan> &plans)
{
    QByteArray details = csvLine({"map", "sheet", "x", "y", "length", "width", "turned", "order",
                                  "product", "detail", "row", "label_id"});
    QByteArray cuts = csvLine(
        {"map", "number", "direction", "position", "length", "repeat", "start", "fence", "level"});
    for (const MapPlan &plan : plans) {
        const CTree &root = *plan.Map;
        const int ox = root.Left - root.Trim;
        const int oy = root.Top - root.Trim;
        for (size_t s = 0; s < plan.Sheets.size(); ++s) {
            for (size_t i = 0; i < plan.Leaves.size(); ++i) {
                const CTree &leaf = *plan.Leaves[i];
                const Detail *d = plan.Sheets[s][i];
                if (!d)
                    continue;
                const bool turned = d->RowWidth != d->RowHeight && leaf.Width == d->RowHeight &&
                                    leaf.Height == d->RowWidth;
                const DetailOrigin *o = d->Origin.get();
                details +=
                    csvLine({n(plan.Number), n(qint64(s) + 1), n(leaf.Left - ox), n(leaf.Top - oy),
                             n(leaf.Width), n(leaf.Height), turned ? "1" : "0",
                             o ? n(o->OrderNumber) : QByteArray(),
                             csvField(o ? QString::fromStdString(o->Product) : QString()),
                             csvField(QString::fromStdString(d->Name)),
                             o ? n(o->Row) : QByteArray(), QByteArray::fromStdString(labelId(*d))});
            }
        }
        for (const Cut &c : plan.Sequence.Cuts)
            cuts += csvLine({n(plan.Number), n(c.Number), directionName(c.Direction), n(c.Position),
                             n(c.Length), n(c.Repeat), n(c.Start), n(c.Fence), n(c.Level)});
    }
    return {{QStringLiteral("details.csv"), details}, {QStringLiteral("cuts.csv"), cuts}};
}

bool writeExport(const QString &folder, const std::vector<ExportFile> &files, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("не удалось создать папку %1").arg(folder);
        return false;
    }
    return writeFilesSafely(folder, files, error);
}

} // namespace lamira
