/*
 * Qt Test cases for the map viewer and its helpers. They cover the geometry that turns sheet
 * coordinates into panel rectangles, the multi-map layouts and their captions, the scale bar,
 * navigation, the material filter and the layout-choosing form. They also cover colour settings
 * and the drawing of maps into images. Each slot gets a fresh RunFixture and MapViewer from init
 * and builds materials and maps in the fixture's run; most then call show to put the viewer on
 * screen and hand it the run. Checks read the Panel pointer each CTree node carries, so a null
 * panel means the node is not drawn; tests that count children after panels or captions are
 * removed first process deferred deletions.
 */
#include "maps_ui/countform.h"
#include "maps_ui/cutnumbers.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/mapgeometry.h"
#include "maps_ui/mappanel.h"
#include "maps_ui/maprenderer.h"
#include "maps_ui/mapviewer.h"
#include "runfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

using lamira::CTree;
using lamira::MapPanel;
using lamira::test::RunFixture;

namespace {

// Turns a node's Panel pointer into the MapPanel it is expected to hold; a null node gives
// nullptr, so calls on missing children such as an absent Right stay harmless.
MapPanel *panel(const CTree *node)
{
    return node ? static_cast<MapPanel *>(node->Panel) : nullptr;
}

// The text the information line is expected to show for a map, converted from the node's InfoText
// string.
QString infoOf(const CTree *map)
{
    return QString::fromStdString(map->InfoText());
}

} // namespace

class MapViewerTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void viewerGeometry_data();
    void viewerGeometry();
    void showRunScalesAndDrawsMapOne();
    void layoutPlaces_data();
    void layoutPlaces();
    void layoutSixOnMapFiveOfSeven();
    void layoutsFitAndNameTheirMaps_data();
    void layoutsFitAndNameTheirMaps();
    void numbersInTheLocale_data();
    void numbersInTheLocale();
    void layoutSpacingCoversTheWidestMapShown();
    void scaleBarEnds();
    void navigationLimits();
    void buttonsWithoutARunDoNothing();
    void aNewRunDropsThePanelsOfTheOld();
    void filterResetsTheView();
    void filterShowsWholeNames();
    void fillOfTheMaterialsShown();
    void runNotesOnTheInformationLine();
    void mapScale_data();
    void mapScale();
    void countFormModes_data();
    void countFormModes();
    void countFormRelease();
    void noteWhileAButtonIsHeld_data();
    void noteWhileAButtonIsHeld();
    void recolour();
    void colourSettings_data();
    void colourSettings();
    void drawMapShowsKindsAndCuts();
    void cutNumbersOverTheSheets();
    void usableRemnantsAreHatchedWithTheirSize();

private:
    void show(int width = 1200, int height = 900);

    // A fresh run for each test; map and detail nodes live here, and the viewer's panels refer to
    // them.
    std::unique_ptr<RunFixture> m_f;
    // Created after the fixture in init and destroyed before it in cleanup.
    std::unique_ptr<MapViewer> m_viewer;
};

void MapViewerTest::init()
{
    // Fixture first, viewer second, so each test starts with an empty run and a viewer that has
    // shown nothing.
    m_f = std::make_unique<RunFixture>();
    m_viewer = std::make_unique<MapViewer>();
}

void MapViewerTest::cleanup()
{
    // The viewer goes first, while the nodes its panels refer to still exist; the reverse order
    // would leave panels pointing into a freed run.
    m_viewer.reset();
    m_f.reset();
}

// Viewer of 1200 x 900: the drawing area is 1200 x 800, so sheets of
// 2800 x 2070 get the scale 4 (2800 / 900 = 3, 2070 / 500 = 4).
void MapViewerTest::show(int width, int height)
{
    m_viewer->resize(width, height);
    m_viewer->show();
    // The window must be exposed before showRun, because the map scale is derived from the drawing
    // area's real size (see mapScaleFor in layoutsFitAndNameTheirMaps); returning here on a
    // timeout skips showRun.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    m_viewer->showRun(m_f->run);
}

// Expected rectangles are sheet coordinates divided by the scale, times the zoom, with fractions
// dropped. For the first row, 10 / 4 = 2 and 2070 / 4 = 517. For the trimmed row, the panel starts
// at Left - Trim = 10 and spans 2760 + 2 * 20 = 2800.
void MapViewerTest::viewerGeometry_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dx");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<int>("trim");
    QTest::newRow("sheet at scale 4")
        << 10 << 2800 << 2070 << 0 << 4.0f << 1.0f << QRect(2, 2, 700, 517) << 0;
    // A trimmed root is the usable area; its panel covers the whole sheet.
    QTest::newRow("trimmed sheet")
        << 30 << 2760 << 2030 << 0 << 4.0f << 1.0f << QRect(2, 2, 700, 517) << 20;
    // Zoom 0 collapses the rectangle to an empty one at the origin, which is what the scale bar at
    // 0 relies on.
    QTest::newRow("zoom 0") << 10 << 2800 << 2070 << 0 << 4.0f << 0.0f << QRect(0, 0, 0, 0) << 0;
    QTest::newRow("zoom 2") << 10 << 2800 << 2070 << 0 << 4.0f << 2.0f << QRect(5, 5, 1400, 1035)
                            << 0;
    // The column offset dx is added before dividing: (10 + 2900) / 4 = 727.
    QTest::newRow("second column")
        << 10 << 2800 << 2070 << 2900 << 4.0f << 1.0f << QRect(727, 2, 700, 517) << 0;
    // At scale 3 a leaf 997 wide from x 1014 starts at 338 and ends at (1014 + 997) / 3 = 670,
    // width 332. One unit of height drops to 0.
    QTest::newRow("leaf truncated")
        << 1014 << 997 << 1 << 0 << 3.0f << 1.0f << QRect(338, 3, 332, 0) << 0;
}

void MapViewerTest::viewerGeometry()
{
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, dx);
    QFETCH(float, scale);
    QFETCH(float, zoom);
    QFETCH(QRect, expected);
    QFETCH(int, trim);
    CTree node;
    node.Trim = trim;
    node.Left = left;
    // Top includes the trim the same way Left does, so the trimmed row's panel also starts at 10 /
    // 4 = 2.
    node.Top = 10 + trim;
    node.Width = width;
    node.Height = height;
    // The last two arguments are the vertical offset and zoom; only dx varies here.
    QCOMPARE(lamira::viewerRect(node, dx, 0, scale, zoom), expected);
}

void MapViewerTest::showRunScalesAndDrawsMapOne()
{
    // One detail placed at the sheet's corner, saw 4, on a single 2800 x 2070 sheet of the first
    // material.
    lamira::Detail &side = m_f->detail("Бок", 1000, 500);
    lamira::OwnedMaps maps;
    maps.push_back(RunFixture::sheet(2800, 2070, 4, {&side}));
    m_f->file("ЛДСП", std::move(maps));
    m_f->fileMaps("МДФ", 2);
    // A thickness follows the name; without one the name stands alone.
    m_f->run.MapStore.Slot(1).Thickness = 3.2;
    // The largest sheet is what the scale is computed from; with the 1200 x 900 viewer it gives 4.
    m_f->run.MaxSheetWidth = 2800;
    m_f->run.MaxSheetHeight = 2070;
    show();

    QCOMPARE(m_f->run.MapScale, 4.0f);
    QCOMPARE(m_viewer->mapZoom(), 1.0f);
    QCOMPARE(m_viewer->viewMode(), 1);
    QCOMPARE(m_viewer->Edit2->text(), QString("1"));
    // Scale bar value 10 stands for zoom 1.0; scaleBarEnds shows 20 for 2.0 and 0 for nothing.
    QCOMPARE(m_viewer->ScaleBar->value(), 10);
    // Two materials plus a final entry for all of them, which is the one selected after showRun.
    QCOMPARE(m_viewer->ComboBox1->count(), 3);
    QCOMPARE(m_viewer->ComboBox1->itemText(0), QString("ЛДСП"));
    QCOMPARE(m_viewer->ComboBox1->itemText(1), QString("МДФ · 3,2 мм"));
    QCOMPARE(m_viewer->ComboBox1->currentText(), QString("Все"));
    // The filter only picks from its list, so no typed text can reach it.
    QVERIFY(!m_viewer->ComboBox1->isEditable());
    QCOMPARE(m_viewer->StaticText6->text(), QString("Общий процент заполнения листов : 87.34 %"));
    QCOMPARE(m_viewer->Label1->text(), infoOf(m_f->run.Maps[0]));

    CTree *map = m_f->run.Maps[0];
    QCOMPARE(m_viewer->panelOf(*map), panel(map));
    QCOMPARE(panel(map)->parentWidget(), m_viewer->DrawPanel->widget());
    QCOMPARE(panel(map)->geometry(), QRect(2, 2, 700, 517));
    QCOMPARE(panel(map)->colour(), QColor(250, 240, 215));
    // The detail at the corner, the free areas right of and under it.
    QCOMPARE(panel(map->Piece.get())->geometry(), QRect(2, 2, 250, 125));
    QCOMPARE(panel(map->Piece.get())->colour(), QColor(110, 170, 230));
    QCOMPARE(panel(map->Piece.get())->caption(), QString("1000 x 500"));
    // The free area right of the detail starts after the saw cut: (10 + 1000 + 4) / 4 = 253. Its
    // width is (2800 - 1004) / 4 = 449.
    QCOMPARE(panel(map->Right.get())->geometry(), QRect(253, 2, 449, 517));
    QCOMPARE(panel(map->Right.get())->colour(), QColor(150, 220, 150));
    QCOMPARE(panel(map->Right.get())->caption(), QString("Остаток"));
    // Below starts at (10 + 500 + 4) / 4 = 128 and is (2070 - 504) / 4 = 391 high.
    QCOMPARE(panel(map->Below.get())->geometry(), QRect(2, 128, 250, 391));
    // Only map 1 is drawn, and the inner root has a panel only as the sheet.
    QVERIFY(!panel(m_f->run.Maps[1]));
    // The sheet lies under its leaves.
    QVERIFY(m_viewer->DrawPanel->widget()->children().indexOf(panel(map)) <
            m_viewer->DrawPanel->widget()->children().indexOf(panel(map->Piece.get())));
}

void MapViewerTest::layoutPlaces_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<QPoint>>("offsets"); // in step order
    QTest::addColumn<QList<int>>("bands");      // pixels above each map for the captions
    // Offsets are in sheet units with a gap of 100 between columns and rows. Each map has a
    // 20-pixel caption band above it, and maps of the second row have 40 because both rows' bands
    // lie above them. A single map gets no band.
    const int w = 2800, h = 2070;
    QTest::newRow("1x1") << 1 << "1x1" << QList<QPoint>{{0, 0}} << QList<int>{0};
    QTest::newRow("2x1") << 2 << "2x1" << QList<QPoint>{{0, 0}, {w + 100, 0}} << QList<int>{20, 20};
    QTest::newRow("3x1") << 3 << "3x1" << QList<QPoint>{{0, 0}, {w + 100, 0}, {2 * w + 200, 0}}
                         << QList<int>{20, 20, 20};
    QTest::newRow("1x2") << 4 << "1x2" << QList<QPoint>{{0, 0}, {0, h + 100}} << QList<int>{20, 40};
    QTest::newRow("2x2") << 5 << "2x2"
                         << QList<QPoint>{{0, 0}, {w + 100, 0}, {0, h + 100}, {w + 100, h + 100}}
                         << QList<int>{20, 20, 40, 40};
    QTest::newRow("3x2") << 6 << "3x2"
                         << QList<QPoint>{{0, 0},       {w + 100, 0},       {2 * w + 200, 0},
                                          {0, h + 100}, {w + 100, h + 100}, {2 * w + 200, h + 100}}
                         << QList<int>{20, 20, 20, 40, 40, 40};
}

void MapViewerTest::layoutPlaces()
{
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QList<QPoint>, offsets);
    QFETCH(QList<int>, bands);
    // Places come back in step order, so place i shows the i-th map counted from the current one.
    const auto places = lamira::layoutPlaces(mode, 2800, 2070);
    QCOMPARE(int(places.size()), int(offsets.size()));
    for (size_t i = 0; i < places.size(); ++i) {
        QCOMPARE(places[i].step, int(i));
        QCOMPARE(QPoint(places[i].dx, places[i].dy), offsets[qsizetype(i)]);
        QCOMPARE(places[i].band, bands[qsizetype(i)]);
    }
    // The caption is the text the count button shows for that mode.
    QCOMPARE(lamira::viewModeCaption(mode), caption);
}

void MapViewerTest::layoutSixOnMapFiveOfSeven()
{
    m_f->fileMaps("ЛДСП", 7);
    show();
    // Last goes to map 7, and each SpeedButton3 steps one back, so the layout then starts at map
    // 5.
    m_viewer->LastButtonClick();
    m_viewer->SpeedButton3Click();
    m_viewer->SpeedButton3Click();
    QCOMPARE(m_viewer->Edit2->text(), QString("5"));
    m_viewer->chooseViewMode(6);

    QCOMPARE(m_viewer->CountButton->text(), QString("3x2"));
    const auto &maps = m_f->run.Maps;
    for (int i = 0; i < 4; ++i)
        QVERIFY2(!panel(maps[size_t(i)]), qPrintable(QString("map %1").arg(i + 1)));
    // Maps 5, 6 and 7 in the first row, under their captions; the second
    // row stays empty.
    const double s = m_f->run.MapScale;
    // The caption band plus the sheet's own top of 10 in sheet units.
    const int top = 20 + int(10 / s);
    const QSize size(int(2800 / s), int(2070 / s));
    QCOMPARE(panel(maps[4])->geometry(), QRect(QPoint(int(10 / s), top), size));
    // The second column starts one sheet width and one gap later: 2800 + 100 + 10 = 2910.
    QCOMPARE(panel(maps[5])->geometry(), QRect(QPoint(int(2910 / s), top), size));
    QCOMPARE(panel(maps[6])->geometry(), QRect(QPoint(int(5810 / s), top), size));
    // Caption format: map number / number of maps · count of sheets.
    QCOMPARE(m_viewer->captionOf(*maps[6])->text(), QString("7 / 7 · 1 шт."));
    // The drawing is shorter than a second row of maps would need (2070 + 100 + 10 plus two
    // bands), so the empty row takes no space.
    QVERIFY(m_viewer->DrawPanel->widget()->height() < 20 + int(2180 / s) + 20);
}

// Every layout fits the visible drawing area at zoom 1.0, with each map's
// number and count above it; the scale bar zooms from there and one map
// gets its own scale back.
void MapViewerTest::layoutsFitAndNameTheirMaps_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("viewer");
    QTest::newRow("2x1") << 2 << QSize(1200, 900);
    QTest::newRow("3x1") << 3 << QSize(1200, 900);
    QTest::newRow("1x2") << 4 << QSize(1200, 900);
    QTest::newRow("2x2") << 5 << QSize(1200, 900);
    QTest::newRow("3x2") << 6 << QSize(1200, 900);
    QTest::newRow("3x2 narrow and low") << 6 << QSize(700, 450);
}

void MapViewerTest::layoutsFitAndNameTheirMaps()
{
    QFETCH(int, mode);
    QFETCH(QSize, viewer);
    m_f->fileMaps("ЛДСП", 12);
    // A count of 2 on map 4 shows that each caption reads its own map's count.
    m_f->run.Maps[3]->Count = 2;
    show(viewer.width(), viewer.height());
    m_viewer->LastButtonClick();
    m_viewer->FirstButtonClick();
    m_viewer->SpeedButton4Click();
    m_viewer->SpeedButton4Click(); // map 3
    // Zooming before choosing a layout shows that the choice resets the scale bar to 10.
    m_viewer->ScaleBar->setValue(15);
    m_viewer->chooseViewMode(mode);

    QCOMPARE(m_viewer->ScaleBar->value(), 10);
    QCOMPARE(m_viewer->mapZoom(), 1.0f);
    const QWidget *drawing = m_viewer->DrawPanel->widget();
    QVERIFY2(drawing->width() <= m_viewer->DrawPanel->width() &&
                 drawing->height() <= m_viewer->DrawPanel->height(),
             qPrintable(QString("%1x%2").arg(drawing->width()).arg(drawing->height())));
    const auto places = lamira::layoutPlaces(mode, 2800, 2070);
    // Tracks the sheet in the first column of the previous row, so second-row captions can be
    // checked against it.
    QRect above; // the first map of the row above
    for (const lamira::LayoutPlace &place : places) {
        // The layout starts at map 3, index 2, so step n is index 2 + n.
        const CTree *map = m_f->run.Maps[size_t(2 + place.step)];
        const QRect sheet = panel(map)->geometry();
        QVERIFY(sheet.width() > 0);
        QVERIFY(drawing->rect().contains(sheet));
        const QLabel *caption = m_viewer->captionOf(*map);
        QVERIFY(caption);
        QCOMPARE(caption->text(), QString("%1 / 12 · %2 шт.").arg(3 + place.step).arg(map->Count));
        QCOMPARE(caption->x(), sheet.x());
        QVERIFY(caption->geometry().bottom() < sheet.top());
        // Only the first map of a lower row is compared with the row above.
        if (place.dx == 0 && place.dy > 0)
            QVERIFY(caption->y() > above.bottom());
        if (place.dx == 0)
            above = sheet;
    }
    QCOMPARE(m_viewer->captionOf(*m_f->run.Maps[3])->text(), QString("4 / 12 · 2 шт."));

    // The scale bar zooms from the fitted size; the captions follow.
    const CTree *first = m_f->run.Maps[2];
    const int fitted = panel(first)->width();
    m_viewer->ScaleBar->setValue(20);
    // Doubling may round to one pixel off, as 517 becomes 1034 or 1035.
    QVERIFY(qAbs(panel(first)->width() - 2 * fitted) <= 1);
    QVERIFY(m_viewer->captionOf(*first)->geometry().bottom() < panel(first)->y());

    m_viewer->chooseViewMode(1);
    QVERIFY(!m_viewer->captionOf(*first));
    // Captions removed with deleteLater stay children until deferred deletions run, which would
    // break the count below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_viewer->DrawPanel->widget()->findChildren<QLabel *>().size(), 0);
    // Back to one map, the run's scale is that of a single sheet in the drawing area, not of the
    // layout.
    QCOMPARE(m_f->run.MapScale, lamira::mapScaleFor(2800, 2070, m_viewer->DrawPanel->size()));
}

void MapViewerTest::numbersInTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("point");
    QTest::newRow("C") << QLocale::c() << "87.34"
                       << ".";
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "87,34"
                             << ",";
}

void MapViewerTest::numbersInTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, fill);
    QFETCH(QString, point);
    // A default-constructed QLocale copies the current default, so it can be restored afterwards.
    const QLocale before;
    QLocale::setDefault(locale);
    m_f->fileMaps("ЛДСП", 2);
    show();
    // Restored before any check, so a failed QCOMPARE, which returns at once, cannot leave the
    // locale changed for later tests.
    QLocale::setDefault(before);
    QCOMPARE(m_viewer->StaticText6->text(),
             QString("Общий процент заполнения листов : %1 %").arg(fill));
    // Formatted with the C decimal point, then the point is swapped for the locale's one.
    const QString use = QString::number(m_f->run.Maps[0]->UsePercent(), 'g', 15);
    // Guards against a whole-number percent, for which the replacement would prove nothing.
    QVERIFY(use.contains('.'));
    QVERIFY2(m_viewer->Label1->text().contains(
                 QString("процент использования: %1 %").arg(QString(use).replace(".", point))),
             qPrintable(m_viewer->Label1->text()));
}

// The run's MaxSheetWidth belongs to the last material; with every material
// shown, the maps of a wider one must not lie over each other.
void MapViewerTest::layoutSpacingCoversTheWidestMapShown()
{
    m_f->fileMaps("ЛДСП", 1, 2800, 2070);
    m_f->fileMaps("МДФ", 1, 1500, 1000);
    // The fixture sets the maximum from the last material filed, the narrower one.
    QCOMPARE(m_f->run.MaxSheetWidth, 1500);
    show();
    m_viewer->chooseViewMode(2);
    // The second column must start after the wider sheet: (2800 + 100 + 10) / scale.
    QCOMPARE(panel(m_f->run.Maps[1])->x(), int((2800 + 100 + 10) / m_f->run.MapScale));
}

void MapViewerTest::scaleBarEnds()
{
    m_f->fileMaps("ЛДСП", 3);
    show();
    CTree *map = m_f->run.Maps[0];
    CTree *detail = map->Piece.get();
    const QRect sheetAt10 = panel(map)->geometry();
    const QRect detailAt10 = panel(detail)->geometry();

    // At zoom 0 every panel of the shown map shrinks to nothing, but none is removed.
    m_viewer->ScaleBar->setValue(0);
    for (const CTree *n : {map, detail, map->Right.get(), map->Below.get()})
        QCOMPARE(panel(n)->size(), QSize(0, 0));

    m_viewer->ScaleBar->setValue(20);
    QCOMPARE(m_viewer->mapZoom(), 2.0f);
    QCOMPARE(panel(map)->width(), 2 * sheetAt10.width());
    QVERIFY(qAbs(panel(map)->height() - 2 * sheetAt10.height()) <= 1);
    QCOMPARE(panel(detail)->width(), 2 * detailAt10.width());
    // 10 / 4 * 2 = 5, as in the zoom 2 row of viewerGeometry.
    QCOMPARE(panel(detail)->x(), 5);
    // Zooming only moves and resizes: map 2 had no panels and gets none.
    QVERIFY(!panel(m_f->run.Maps[1]));
    // The drawing widget grows with the zoom so the scroll area can reach the whole sheet (2 *
    // 700).
    QVERIFY(m_viewer->DrawPanel->widget()->width() >= 1400);
}

void MapViewerTest::navigationLimits()
{
    m_f->fileMaps("ЛДСП", 3);
    show();
    const auto &maps = m_f->run.Maps;
    // Stepping back from the first map stays on it.
    m_viewer->SpeedButton3Click();
    QCOMPARE(m_viewer->Edit2->text(), QString("1"));
    QVERIFY(panel(maps[0]));

    // A real click checks that the button is wired to the same step as SpeedButton4Click.
    QTest::mouseClick(m_viewer->SpeedButton4, Qt::LeftButton);
    QCOMPARE(m_viewer->Edit2->text(), QString("2"));
    // Moving on removes the previous map's panels.
    QVERIFY(!panel(maps[0]));
    QVERIFY(panel(maps[1]));
    QCOMPARE(m_viewer->Label1->text(), infoOf(maps[1]));

    QTest::mouseClick(m_viewer->LastButton, Qt::LeftButton);
    QCOMPARE(m_viewer->Edit2->text(), QString("3"));
    // Stepping forward from the last map stays on it.
    m_viewer->SpeedButton4Click();
    QCOMPARE(m_viewer->Edit2->text(), QString("3"));
    QVERIFY(panel(maps[2]));
    QCOMPARE(m_viewer->Label1->text(), infoOf(maps[2]));

    // The buttons step one map whatever the layout shows.
    m_viewer->chooseViewMode(5);
    // With a 2 x 2 layout from map 2, only maps 2 and 3 exist to fill it.
    m_viewer->FirstButtonClick();
    m_viewer->SpeedButton4Click();
    QCOMPARE(m_viewer->Edit2->text(), QString("2"));
    QVERIFY(!panel(maps[0]));
    QVERIFY(panel(maps[1]) && panel(maps[2]));
}

void MapViewerTest::buttonsWithoutARunDoNothing()
{
    m_viewer->show();
    // With no run yet, every button, the scale bar and the filter must act on nothing.
    for (QToolButton *b : {m_viewer->FirstButton, m_viewer->SpeedButton3, m_viewer->SpeedButton4,
                           m_viewer->LastButton, m_viewer->EditorButton})
        QTest::mouseClick(b, Qt::LeftButton);
    m_viewer->ScaleBar->setValue(3);
    m_viewer->ComboBox1Change();
    m_viewer->ShowMaps();
    // No panel was made without a run.
    QVERIFY(m_viewer->DrawPanel->widget()->findChildren<MapPanel *>().isEmpty());

    // A run with no maps left (every map of the material emptied by an edit).
    m_f->fileMaps("ЛДСП", 0);
    // With zero maps, the number field still reads 1 and the information line stays empty.
    show();
    m_viewer->SpeedButton4Click();
    m_viewer->LastButtonClick();
    m_viewer->ScaleBar->setValue(20);
    QCOMPARE(m_viewer->Edit2->text(), QString("1"));
    QVERIFY(m_viewer->Label1->text().isEmpty());
}

// The maps of the last run are gone when the next run shows; the viewer
// must never read them through its old panels.
void MapViewerTest::aNewRunDropsThePanelsOfTheOld()
{
    m_f->fileMaps("ЛДСП", 2);
    show();
    // The next run is built before the old one is destroyed, so the viewer still holds panels for
    // freed nodes when showRun comes.
    auto next = std::make_unique<RunFixture>();
    next->fileMaps("МДФ", 1);
    m_f.reset();
    m_viewer->showRun(next->run);
    // Old panels deleted later are flushed, so only the new run's panels are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto panels = m_viewer->DrawPanel->widget()->findChildren<MapPanel *>();
    QCOMPARE(panels.size(), 4); // the sheet, its detail and two free areas
    for (MapPanel *p : panels)
        QCOMPARE(&p->node()->Root(), next->run.Maps[0]);

    // forgetRun comes before the run is destroyed, and afterwards the viewer keeps no panels or
    // filter entries.
    m_viewer->forgetRun();
    next.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_viewer->DrawPanel->widget()->findChildren<MapPanel *>().isEmpty());
    QCOMPARE(m_viewer->ComboBox1->count(), 0);
    // Buttons and zoom after forgetRun must not reach the destroyed run.
    m_viewer->LastButtonClick();
    m_viewer->ScaleBar->setValue(4);
    m_f = std::make_unique<RunFixture>(); // for cleanup
}

void MapViewerTest::filterResetsTheView()
{
    m_f->fileMaps("ЛДСП", 3);
    m_f->fileMaps("МДФ", 2);
    show();
    m_viewer->LastButtonClick();
    m_viewer->chooseViewMode(5);
    QCOMPARE(int(m_f->run.Maps.size()), 5);

    m_viewer->ComboBox1->setCurrentIndex(1);
    // QComboBox emits activated only on user action, not on setCurrentIndex, so the test emits it
    // to run the filter handler.
    emit m_viewer->ComboBox1->activated(1);
    // Filtering replaces the run's Maps with the view of that material.
    QCOMPARE(m_f->run.Maps, m_f->run.MapStore.View(1));
    QCOMPARE(m_viewer->Edit2->text(), QString("1"));
    QCOMPARE(m_viewer->viewMode(), 1);
    QCOMPARE(m_viewer->CountButton->text(), QString("1x1"));
    QCOMPARE(m_f->run.MapScale, 4.0f); // the scale of one map, not of the layout
    QVERIFY(panel(m_f->run.Maps[0]));
    QVERIFY(!panel(m_f->run.Maps[1]));
    // No panel of the other material stays.
    for (const auto &map : m_f->run.MapStore.Slot(0).Maps)
        QVERIFY(!panel(map.get()));
    QCOMPARE(m_viewer->Label1->text(), infoOf(m_f->run.Maps[0]));

    // Index 2 is the entry for all materials, whose view is the unfiltered one.
    m_viewer->ComboBox1->setCurrentIndex(2);
    emit m_viewer->ComboBox1->activated(2);
    QCOMPARE(m_f->run.Maps, m_f->run.MapStore.View());
}

// "Общий процент заполнения листов" is the figure of what the filter shows:
// one material's, or that of all of them weighed by their areas.
void MapViewerTest::fillOfTheMaterialsShown()
{
    lamira::MaterialSlot &chipboard = m_f->fileMaps("ЛДСП", 1);
    // Kerf area is taken off the sheet area: (720 + 2700) / (1000 - 100 + 3000) gives the 87.69
    // below. Averaging the two fill percents would give 85 instead.
    chipboard.SheetArea = 1000;
    chipboard.KerfArea = 100;
    chipboard.DetailArea = 720;
    chipboard.FillPercent = 80;
    lamira::MaterialSlot &mdf = m_f->fileMaps("МДФ", 1);
    mdf.SheetArea = 3000;
    mdf.KerfArea = 0;
    mdf.DetailArea = 2700;
    mdf.FillPercent = 90;
    show();
    const auto fill = [this] { return m_viewer->StaticText6->text(); };
    QCOMPARE(fill(), QString("Общий процент заполнения листов : 87.69 %")); // 3420 / 3900
    m_viewer->ComboBox1->setCurrentIndex(0);
    emit m_viewer->ComboBox1->activated(0);
    // A single material shows its own figure, here without decimals.
    QCOMPARE(fill(), QString("Общий процент заполнения листов : 80 %"));
    m_viewer->ComboBox1->setCurrentIndex(1);
    emit m_viewer->ComboBox1->activated(1);
    QCOMPARE(fill(), QString("Общий процент заполнения листов : 90 %"));
    m_viewer->ComboBox1->setCurrentIndex(2);
    emit m_viewer->ComboBox1->activated(2);
    QCOMPARE(fill(), QString("Общий процент заполнения листов : 87.69 %"));
}

// The run's notes stand on the information line after the map's text, once
// each, whichever map is shown; "устарел" comes first while it holds.
void MapViewerTest::runNotesOnTheInformationLine()
{
    m_f->fileMaps("ЛДСП", 2);
    const std::string note = lamira::CutRun::SheetGroupNote;
    // The group note appears twice and the other message once; runNote shows the group note only
    // once and not the other message.
    m_f->run.Messages = {note, "Деталь не подходит по размерам", note};
    show();
    QCOMPARE(m_viewer->runNote(), QString::fromStdString(note));
    QCOMPARE(m_viewer->Label1->text(), infoOf(m_f->run.Maps[0]));
    // The note label stands right of the map's information.
    QVERIFY(m_viewer->RunNote->x() > m_viewer->Label1->x());

    // While stale, the stale text leads, joined to the note by a spaced dot.
    m_viewer->setStale(true);
    QCOMPARE(m_viewer->runNote(),
             "Раскрой устарел: задание изменилось  ·  " + QString::fromStdString(note));
    m_viewer->LastButtonClick();
    // Changing map keeps the stale prefix.
    QCOMPARE(m_viewer->Label1->text(), infoOf(m_f->run.Maps[1]));
    QVERIFY(m_viewer->runNote().startsWith("Раскрой устарел"));
    m_viewer->setStale(false);
    QCOMPARE(m_viewer->runNote(), QString::fromStdString(note));

    // forgetRun clears both the note and the stale flag.
    m_viewer->forgetRun();
    QCOMPARE(m_viewer->runNote(), QString());
    QVERIFY(!m_viewer->isStale());
}

void MapViewerTest::filterShowsWholeNames()
{
    // A name far longer than the closed filter is wide.
    const QString name = "ЛДСП Белый шагрень 16 мм Egger W1000 ST9";
    m_f->fileMaps(name.toStdString(), 1);
    m_f->fileMaps("МДФ", 1);
    show();
    // The closed filter keeps a fixed width whatever the names.
    QCOMPARE(m_viewer->ComboBox1->width(), 97);
    m_viewer->ComboBox1->showPopup();
    QVERIFY(m_viewer->ComboBox1->view()->isVisible());
    // The open list is wide enough to show the whole name.
    QVERIFY(m_viewer->ComboBox1->view()->width() >
            m_viewer->ComboBox1->view()->fontMetrics().horizontalAdvance(name));
    m_viewer->ComboBox1->hidePopup();
    // Each entry also carries its full name as a tooltip.
    QCOMPARE(m_viewer->ComboBox1->itemData(0, Qt::ToolTipRole).toString(), name);

    m_viewer->ComboBox1->setCurrentIndex(0);
    emit m_viewer->ComboBox1->activated(0);
    // After choosing a material, the filter's own tooltip is that name.
    QCOMPARE(m_viewer->ComboBox1->toolTip(), name);
}

void MapViewerTest::mapScale_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<float>("scale");
    // Sheet 2800 x 2070; each side of the area loses 300 and the larger ratio, rounded down, wins.
    // 1200 x 800 gives 2800 / 900 = 3 and 2070 / 500 = 4, so 4. For 800 x 2000, 2800 / 500 = 5
    // beats 2070 / 1700 = 1.
    QTest::newRow("height decides") << QSize(1200, 800) << 4.0f;
    QTest::newRow("width decides") << QSize(800, 2000) << 5.0f;
    // At 300 pixels or less the formula would divide by zero or less.
    QTest::newRow("tiny area") << QSize(250, 300) << 28.0f;
    // A drawing area larger than the sheet gives 1, never 0.
    QTest::newRow("huge area") << QSize(4000, 3000) << 1.0f;
}

void MapViewerTest::mapScale()
{
    QFETCH(QSize, area);
    QFETCH(float, scale);
    // The sheet size is fixed, so only the area varies per row.
    QCOMPARE(lamira::mapScaleFor(2800, 2070, area), scale);
}

void MapViewerTest::countFormModes_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("mode");
    // Cells are about 93 wide and 80 high: columns end at x 92, 262 and beyond; rows end at y 79
    // and 166. The mode is the column plus 3 for the second row, and points outside give 0.
    QTest::newRow("first cell") << QPoint(0, 0) << 1;
    QTest::newRow("column 1 edge") << QPoint(92, 79) << 1;
    QTest::newRow("column 2") << QPoint(93, 10) << 2;
    QTest::newRow("column 3 edge") << QPoint(262, 10) << 3;
    QTest::newRow("row 2") << QPoint(10, 80) << 4;
    QTest::newRow("2x2") << QPoint(100, 100) << 5;
    // Column 3 of row 2 gives 3 + 3 = 6.
    QTest::newRow("3x2") << QPoint(200, 166) << 6;
    QTest::newRow("right of the grid") << QPoint(263, 10) << 0;
    QTest::newRow("below the grid") << QPoint(10, 167) << 0;
    QTest::newRow("left of the form") << QPoint(-5, 10) << 0;
    QTest::newRow("above the form") << QPoint(10, -5) << 0;
}

void MapViewerTest::countFormModes()
{
    QFETCH(QPoint, at);
    QFETCH(int, mode);
    // modeAt is static, so no form has to exist.
    QCOMPARE(TCountForm::modeAt(at.x(), at.y()), mode);
}

void MapViewerTest::countFormRelease()
{
    m_f->fileMaps("ЛДСП", 4);
    show();
    TCountForm form;
    // Each caption is centred over its miniature and above it, inside the form.
    QCOMPARE(form.size(), QSize(255, 140));
    // Six miniatures of four panels, each named above it.
    QStringList captions;
    for (int n = 1; n <= 6; ++n) {
        const auto *caption = form.findChild<QLabel *>("Caption" + QString::number(n));
        const auto *miniature = form.findChild<QWidget *>("Miniature" + QString::number(n));
        QVERIFY(caption && miniature);
        captions << caption->text();
        QCOMPARE(caption->geometry().center().x(), miniature->geometry().center().x());
        QVERIFY(caption->geometry().bottom() < miniature->y());
        QVERIFY(caption->y() >= 0);
    }
    QCOMPARE(captions, (QStringList{"1x1", "2x1", "3x1", "1x2", "2x2", "3x2"}));
    QCOMPARE(form.findChildren<QWidget *>().size(), 30);
    // The viewer hands the chosen mode on from this form instead of its own.
    m_viewer->setCountForm(&form);

    form.show();
    QTest::mouseMove(&form, QPoint(120, 60));
    // A release outside the grid is mode 0: the form hides and the layout stays 1x1.
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(300, 50));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_viewer->viewMode(), 1);
    QCOMPARE(m_viewer->CountButton->text(), QString("1x1"));

    form.show();
    // A release on the 2 x 2 cell picks mode 5 and draws four maps.
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_viewer->viewMode(), 5);
    QCOMPARE(m_viewer->CountButton->text(), QString("2x2"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(panel(m_f->run.Maps[size_t(i)]));
    // The form is a local, so the viewer is detached from it before it goes out of scope.
    m_viewer->setCountForm(nullptr);
}

void MapViewerTest::noteWhileAButtonIsHeld_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("text");
    // Expected notes: a detail gives its name and size, and a free area gives its word and size,
    // here 2800 - 720 - 4 = 2076 by 2070. The sheet itself gives empty text.
    QTest::newRow("detail") << "piece"
                            << "Бок 720 x 560";
    QTest::newRow("free area") << "right"
                               << "Остаток 2076 x 2070";
    QTest::newRow("sheet") << "root"
                           << "";
}

void MapViewerTest::noteWhileAButtonIsHeld()
{
    QFETCH(QString, node);
    QFETCH(QString, text);
    lamira::Detail &side = m_f->detail("Бок", 720, 560);
    lamira::OwnedMaps maps;
    // The last argument gives the sheet a count of 2, which the information line starts with.
    maps.push_back(RunFixture::sheet(2800, 2070, 4, {&side}, 2));
    m_f->file("ЛДСП", std::move(maps));
    show();
    CTree *map = m_f->run.Maps[0];
    CTree *target = node == "piece" ? map->Piece.get() : node == "right" ? map->Right.get() : map;
    // Cleared so that the check below proves the press rewrote the information line.
    m_viewer->Label1->clear();

    QTest::mousePress(panel(target), Qt::RightButton, {}, QPoint(1, 1));
    QVERIFY(m_viewer->NotePanel);
    QCOMPARE(m_viewer->NotePanel->text(), text);
    QCOMPARE(m_viewer->NotePanel->parentWidget(), m_viewer->window());
    const QPoint click = panel(target)->mapTo(m_viewer->window(), QPoint(1, 1));
    // The note sits on the window, 10 pixels above the pressed point.
    QCOMPARE(m_viewer->NotePanel->pos(), click - QPoint(0, 10));
    QCOMPARE(m_viewer->Label1->text(), infoOf(map));
    QVERIFY(m_viewer->Label1->text().startsWith("Количество: 2 шт."));

    QTest::mouseRelease(panel(target), Qt::RightButton, {}, QPoint(1, 1));
    // Releasing the button removes the note again.
    QVERIFY(!m_viewer->NotePanel);
}

void MapViewerTest::recolour()
{
    m_f->fileMaps("ЛДСП", 1);
    show();
    m_f->run.DetailColor = 0x0000FF; // red in the settings' byte order
    m_f->run.RestColor = 0xFF0000;
    // The background setting is black.
    m_f->run.FonColor = 0x000000;
    // Colours are read from the run again and applied to the existing panels without rebuilding
    // them.
    m_viewer->applyColours();
    CTree *map = m_f->run.Maps[0];
    QCOMPARE(panel(map->Piece.get())->colour(), QColor(255, 0, 0));
    QCOMPARE(panel(map->Right.get())->colour(), QColor(0, 0, 255));
    // The sheet colour is not set here, so it keeps its default.
    QCOMPARE(panel(map)->colour(), QColor(250, 240, 215));
    // The background colour lands on the scroll area's viewport.
    QCOMPARE(m_viewer->DrawPanel->viewport()->palette().color(QPalette::Window), QColor(0, 0, 0));
}

void MapViewerTest::colourSettings_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QColor>("colour");
    // Each row is checked in both directions, as the settings store integers and the panels use
    // QColor.
    QTest::newRow("ListColor") << 14151930 << QColor(250, 240, 215);
    QTest::newRow("DetailColor") << 15116910 << QColor(110, 170, 230);
    QTest::newRow("RestColor") << 9886870 << QColor(150, 220, 150);
    QTest::newRow("EditorColor") << 5294335 << QColor(255, 200, 80);
    QTest::newRow("FonColor") << 8421504 << QColor(128, 128, 128);
    // A lone low byte is red, matching the byte order used in recolour.
    QTest::newRow("red") << 255 << QColor(255, 0, 0);
}

void MapViewerTest::colourSettings()
{
    QFETCH(int, setting);
    QFETCH(QColor, colour);
    QCOMPARE(lamira::colourFromSetting(setting), colour);
    QCOMPARE(lamira::settingFromColour(colour), setting);
}

void MapViewerTest::drawMapShowsKindsAndCuts()
{
    // 2000 x 1000, saw 4: a detail 1000 x 1000 and the free area right of it
    // (996 x 1000, from x = 1014); drawn at half size.
    RunFixture f;
    lamira::Detail &d = f.detail("Дно", 1000, 1000);
    auto map = RunFixture::sheet(2000, 1000, 4, {&d});
    const lamira::MapColours colours = lamira::MapColours::fromRun(f.run);
    // The image is larger than the target rectangle, so its white margin shows whether drawing
    // spills out.
    QImage image(1100, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        lamira::MapDrawOptions options;
        options.DetailSizes = false;
        // Sizes are switched off so no text covers the sampled pixels.
        lamira::drawMap(painter, QRectF(50, 50, 1000, 500), *map, colours, options);
    }
    QCOMPARE(image.pixelColor(100, 100), colours.Detail);
    QCOMPARE(image.pixelColor(800, 100), colours.Rest);
    // The saw cut between them shows the sheet: x = 50 + (1010 - 10) / 2.
    QCOMPARE(image.pixelColor(551, 300), colours.Sheet);
    // Pixels outside QRectF(50, 50, 1000, 500) stay white.
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));
    QCOMPARE(image.pixelColor(1060, 300), QColor(Qt::white));
}

// The setting's numbers on the cut lines: one layer over each sheet shown,
// above its panels and the mouse passing through; gone when switched off.
void MapViewerTest::cutNumbersOverTheSheets()
{
    m_f->fileMaps("ЛДСП", 6);
    show();
    // Only visible overlays are counted; hidden ones may still be children.
    const auto overlays = [this] {
        QList<lamira::CutNumbersOverlay *> shown;
        for (auto *o : m_viewer->DrawPanel->widget()->findChildren<lamira::CutNumbersOverlay *>())
            if (o->isVisible())
                shown << o;
        return shown;
    };
    // Cut numbers are off until set.
    QVERIFY(overlays().isEmpty());
    m_viewer->setCutNumbers(true);
    QCOMPARE(overlays().size(), 1);
    const CTree *map = m_f->run.Maps[0];
    QCOMPARE(overlays().front()->geometry(), panel(map)->geometry());
    // The overlay lets clicks and presses reach the panels under it.
    QVERIFY(overlays().front()->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QObjectList children = m_viewer->DrawPanel->widget()->children();
    // Added after the leaves, so it is painted over them.
    QVERIFY(children.indexOf(overlays().front()) > children.indexOf(panel(map->Piece.get())));
    m_viewer->chooseViewMode(5); // 2 x 2
    // A 2 x 2 layout of six maps shows four sheets, one overlay each.
    QCOMPARE(overlays().size(), 4);
    m_viewer->setCutNumbers(false);
    // Switching off hides every overlay.
    QVERIFY(overlays().isEmpty());
}

void MapViewerTest::usableRemnantsAreHatchedWithTheirSize()
{
    // 2800 x 2070, saw 4: a 2000 x 1000 detail leaves 796 x 2070 right of it
    // (a remnant at 300 x 150) and 2000 x 1066 under it; a 1990 x 1060 one
    // there leaves a sliver 6 x 1066 beside it (waste) and nothing under it.
    lamira::Detail &big = m_f->detail("Бок", 2000, 1000);
    lamira::Detail &under = m_f->detail("Полка", 1990, 1060);
    lamira::OwnedMaps maps;
    maps.push_back(RunFixture::sheet(2800, 2070, 4, {&big}));
    maps.front()->Below->Fill(std::vector<lamira::Detail *>{&under});
    // Remnant minimum 300 x 150: the 796 x 2070 area passes and the 6 x 1066 sliver does not.
    m_f->file("ЛДСП", std::move(maps)).Remnants = {300, 150};
    show();
    const CTree &map = *m_f->run.Maps.front();
    const MapPanel *remnant = panel(map.Right.get());
    const MapPanel *sliver = panel(map.Below->Right.get());
    QVERIFY(remnant && sliver);
    // A free area large enough to keep is hatched, and its caption gains the size.
    QVERIFY(remnant->isHatched());
    QCOMPARE(remnant->caption(), QString("Остаток 796 x 2070"));
    QCOMPARE(remnant->shortCaption(), QString("796 x 2070"));
    // Waste keeps its plain colour and word.
    QVERIFY(!sliver->isHatched());
    QCOMPARE(sliver->caption(), QString("Остаток"));
    // Hatching aside, the sliver uses the same rest colour.
    QCOMPARE(sliver->colour(), remnant->colour());

    // A run that keeps no remnants shows none.
    m_f->run.MapStore.Slot(0).Remnants = {0, 0};
    // Showing the run again rebuilds the panels with the new remnant setting.
    m_viewer->showRun(m_f->run);
    QVERIFY(!panel(m_f->run.Maps.front()->Right.get())->isHatched());

    // The renderer of the reports' pictures and the editor hatches it too:
    // lines of a darker shade cross the rest colour.
    const lamira::MapColours colours = lamira::MapColours::fromRun(m_f->run);
    QImage image(700, 520, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        lamira::MapDrawOptions options;
        // The renderer takes the remnant size from its options, not from the run.
        options.Remnants = {300, 150};
        lamira::drawMap(painter, QRectF(0, 0, 700, 520), map, colours, options);
    }
    // The remnant spans x 503..700 at a quarter of the size.
    QSet<QRgb> inRemnant;
    // Samples a stretch of one row inside the remnant.
    for (int x = 520; x < 560; ++x)
        inRemnant.insert(image.pixel(x, 60));
    QVERIFY(inRemnant.contains(colours.Rest.rgb()));
    // Besides the rest colour at least one other shade appears, the hatch lines.
    QVERIFY(inRemnant.size() >= 2);
}

// QTEST_MAIN creates the application the widgets need and runs every private slot in declaration
// order, with init and cleanup around each.
QTEST_MAIN(MapViewerTest)
#include "tst_mapviewer.moc"
