#include "cutting/ctree.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/mappanel.h"
#include "maps_ui/maprenderer.h"
#include "maps_ui/mapviewer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

using lamira::CTree;
using lamira::Detail;

namespace {

const QRgb Ink = qRgb(0x20, 0x20, 0x20);

// A door of 720 x 400 cut 716 x 396, banded on Д1 (along its length) and
// Ш1, alone on a sheet of 1000 x 1000.
struct Door
{
    Door()
    {
        auto e = std::make_shared<lamira::DetailEdges>();
        e->FinishedLength = 720;
        e->FinishedWidth = 400;
        e->CutLength = 716;
        e->CutWidth = 396;
        e->Bands = {"ПВХ 2", "", "ПВХ 0,4", ""};
        detail.Name = "Дверь";
        detail.Edges = e;
        detail.Width = 716;
        detail.Height = 396;
    }

    // The map drawn `side` pixels square, by default one pixel a millimetre.
    QImage drawn(int side = 1000, const lamira::MapDrawOptions &options = {})
    {
        map = CTree::NewSheet(1000, 1000, 4, "ЛДСП");
        map->PlaceDetail(detail, {});
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        lamira::MapColours colours{Qt::yellow, Qt::blue, Qt::green, Qt::red, Qt::gray};
        lamira::drawMap(painter, QRectF(0, 0, side, side), *map, colours, options);
        return image;
    }

    Detail detail;
    std::unique_ptr<CTree> map;
};

} // namespace

class EdgeMarksTest final : public QObject
{
    Q_OBJECT

private slots:
    void marksFollowTheTurn();
    void captionAndNoteNameTheFinishedSize();
    void aCaptionTooLongKeepsTheCutSize();
};

void EdgeMarksTest::marksFollowTheTurn()
{
    Door door;
    QImage image = door.drawn();
    const int w = door.detail.Width;
    const int h = door.detail.Height;
    QCOMPARE(image.pixel(w / 2, 1), Ink);      // Д1 above
    QCOMPARE(image.pixel(1, h / 2), Ink);      // Ш1 left
    QVERIFY(image.pixel(w / 2, h - 2) != Ink); // Д2 below: no band
    QVERIFY(image.pixel(w - 2, h / 2) != Ink); // Ш2 right: no band

    // Turned, the length runs across the sheet: Д1 left, Ш1 below.
    std::swap(door.detail.Width, door.detail.Height);
    image = door.drawn();
    QCOMPARE(image.pixel(1, 358), Ink);
    QCOMPARE(image.pixel(198, 714), Ink);
    QVERIFY(image.pixel(198, 1) != Ink);
    QVERIFY(image.pixel(394, 358) != Ink);

    // The viewer's panels draw the same marks.
    lamira::MapPanel panel(door.map->Piece.get(), nullptr);
    panel.resize(396, 716);
    panel.setEdgeDetail(&door.detail);
    const QImage shown = panel.grab().toImage();
    QCOMPARE(shown.pixel(1, 358), Ink);
    QVERIFY(shown.pixel(198, 1) != Ink);
}

void EdgeMarksTest::captionAndNoteNameTheFinishedSize()
{
    Door door;
    door.drawn();
    const CTree &piece = *door.map->Piece;
    QCOMPARE(lamira::nodeCaption(piece, true), QString("716 x 396 (720 x 400)"));
    QCOMPARE(MapViewer::noteText(piece),
             QString("Дверь 716 x 396 (720 x 400), кромка: Д1 ПВХ 2, Ш1 ПВХ 0,4"));
    door.detail.Edges.reset();
    QCOMPARE(lamira::nodeCaption(piece, true), QString("716 x 396"));
    QCOMPARE(MapViewer::noteText(piece), QString("Дверь 716 x 396"));
}

void EdgeMarksTest::aCaptionTooLongKeepsTheCutSize()
{
    // Beside the banded door, one whose finished size is its cut size: the
    // same bands and marks, the caption "716 x 396" alone.
    Door banded;
    Door plain;
    auto same = std::make_shared<lamira::DetailEdges>(*banded.detail.Edges);
    same->FinishedLength = same->CutLength;
    same->FinishedWidth = same->CutWidth;
    plain.detail.Edges = same;

    const QFontMetricsF metrics{QFont()}; // the font a painter on an image starts with
    const double cut = metrics.boundingRect(QStringLiteral("716 x 396")).width();
    const double full = metrics.boundingRect(QStringLiteral("716 x 396 (720 x 400)")).width();
    QVERIFY(full > cut + 20);
    // The door 716 mm wide drawn `pixels` wide.
    const auto side = [](double pixels) { return int(std::ceil(pixels * 1000 / 716)); };

    // Room for the cut size only: that is shown, not nothing.
    const int small = side(cut + 12);
    QCOMPARE(banded.drawn(small), plain.drawn(small));
    Door bare;
    bare.detail.Edges = same;
    QVERIFY(plain.drawn(small) != [&] {
        lamira::MapDrawOptions none;
        none.DetailSizes = false;
        return bare.drawn(small, none);
    }());
    // With room, the finished size too.
    const int wide = side(full + 12);
    QVERIFY(banded.drawn(wide) != plain.drawn(wide));
}

QTEST_MAIN(EdgeMarksTest)
#include "tst_edgemarks.moc"
