/*
 * Shows the maps of a cutting run: a tool bar above a scroll area, where each drawn node of each
 * shown map becomes a MapPanel child widget placed by viewerRect at the run's MapScale times the
 * user's MapZoom. showRun loads a run, fills the material list, fits the scale and shows map 1.
 * ShowMaps rebuilds the panels for the maps the current view mode lays out, starting at the number
 * held in Edit2. Panels are kept in m_panels and linked back through each node's Panel pointer,
 * which panelOf checks. Captions and cut-number overlays are keyed by map. The run is held by
 * pointer until forgetRun or the next showRun.
 */
#include "maps_ui/mapviewer.h"

#include "cutting/cutrun.h"
#include "cutting/edges/bandtotals.h"
#include "cutting/rounding.h"
#include "deepoffer/deepoffer.h"
#include "maps_ui/countform.h"
#include "maps_ui/cutnumbers.h"
#include "maps_ui/editorform.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/mapgeometry.h"
#include "maps_ui/mappanel.h"
#include "maps_ui/maprenderer.h"
#include "maps_ui/treewalk.h"
#include "shell/costtexts.h"
#include "shell/localnumbers.h"
#include "shell/messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using lamira::CTree;
using lamira::MapPanel;

namespace {

// The last entry of the material list. Its text is compared with the current text to tell the
// all-materials choice from a single material slot.
const QString AllMaterials = QStringLiteral("Все");
// Put first in the run's note line while m_stale is set.
const QString StaleNote = QStringLiteral("Раскрой устарел: задание изменилось");

// The length is passed explicitly, so the conversion takes exactly the string's bytes as UTF-8.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Without autoFillBackground, a child widget does not paint its Window colour, and the palette
// change would show nothing.
void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace

// The tool bar keeps a fixed height, and the scroll area takes all spare height (stretch 1). The
// drawing widget stays 1 x 1 until fitDrawingArea sizes it to the panels.
MapViewer::MapViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapViewer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(Panel3);

    DrawPanel = new QScrollArea(this);
    DrawPanel->setObjectName(QStringLiteral("DrawPanel"));
    DrawPanel->setFrameStyle(QFrame::NoFrame);
    m_drawing = new QWidget;
    m_drawing->setObjectName(QStringLiteral("DrawPanelContents"));
    m_drawing->resize(1, 1);
    DrawPanel->setWidget(m_drawing);
    const QColor grey(128, 128, 128); // until a run brings its FonColor
    setBackground(DrawPanel->viewport(), grey);
    setBackground(m_drawing, grey);
    layout->addWidget(DrawPanel, 1);
}

MapViewer::~MapViewer() = default;

// Every widget has a fixed pixel geometry inside Panel3. layOutToolBar later moves only the offer
// bar and changes the bar's height.
void MapViewer::buildToolBar()
{
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel3->setFixedHeight(100);

    Panel6 = new QFrame(Panel3);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel6->setGeometry(24, 8, 255, 57);

    QFont arrows = font();
    arrows.setBold(true);
    arrows.setPixelSize(16);
    // Every tool button shares the bold 16-pixel font; EditorButton, PrintButton and the accept
    // buttons get smaller fonts afterwards.
    const auto button = [&arrows](QWidget *parent, const char *name, const QString &caption,
                                  const QString &hint, const QRect &geometry) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setGeometry(geometry);
        b->setAutoRaise(false);
        b->setFont(arrows);
        return b;
    };
    FirstButton = button(Panel6, "FirstButton", QStringLiteral("<<"),
                         QStringLiteral("Первая карта раскроя"), QRect(4, 4, 46, 49));
    SpeedButton3 = button(Panel6, "SpeedButton3", QStringLiteral("<"),
                          QStringLiteral("Предыдущая карта раскроя"), QRect(52, 4, 46, 49));
    // Edit2 holds the number of the first shown map. currentMap parses it, and the navigation
    // buttons change it only through gotoMap.
    Edit2 = new QLineEdit(Panel6);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setAlignment(Qt::AlignCenter);
    Edit2->setGeometry(102, 16, 50, 25);
    // The input area takes the button colour, so the read-only number looks like a face rather
    // than a field.
    QPalette face = Edit2->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Edit2->setPalette(face);
    SpeedButton4 = button(Panel6, "SpeedButton4", QStringLiteral(">"),
                          QStringLiteral("Следущая карта раскроя"), QRect(156, 4, 46, 49));
    LastButton = button(Panel6, "LastButton", QStringLiteral(">>"),
                        QStringLiteral("Последняя карта раскроя"), QRect(204, 4, 46, 49));

    // Its caption is replaced by the view mode's caption whenever ShowMaps runs.
    CountButton =
        button(Panel3, "CountButton", QStringLiteral("1x1"),
               QStringLiteral("Варианты отбражения карт раскроя"), QRect(288, 8, 105, 57));
    // "Редактор" and "Печать" leave room under them for accepting the run
    // into the stock of remnants (one button or the other).
    EditorButton =
        button(Panel3, "EditorButton", QStringLiteral("Редактор"),
               QStringLiteral("Запустить редактор карт раскроя"), QRect(400, 8, 105, 36));
    PrintButton = button(Panel3, "PrintButton", QStringLiteral("Печать"),
                         QStringLiteral("Напечатать карты раскроя выбранного материала"),
                         QRect(512, 8, 80, 36));
    // AcceptButton and UndoAcceptButton share one rectangle; setAcceptance shows at most one of
    // them.
    AcceptButton = button(Panel3, "AcceptButton", QStringLiteral("Принять раскрой"),
                          QStringLiteral("Остатки, из которых режется раскрой, списать со "
                                         "склада, новые деловые остатки добавить на склад"),
                          QRect(400, 46, 192, 21));
    UndoAcceptButton =
        button(Panel3, "UndoAcceptButton", QStringLiteral("Отменить принятие"),
               QStringLiteral("Вернуть склад остатков, каким он был до принятия раскроя"),
               QRect(400, 46, 192, 21));
    QFont plain = font();
    plain.setPixelSize(13);
    EditorButton->setFont(plain);
    PrintButton->setFont(plain);
    QFont accept = font();
    accept.setPixelSize(12);
    AcceptButton->setFont(accept);
    UndoAcceptButton->setFont(accept);
    AcceptButton->hide();
    UndoAcceptButton->hide();

    QFont small = font();
    small.setPixelSize(12);
    Label3 = new QLabel(QStringLiteral("Выбор материала"), Panel3);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont smaller = small;
    smaller.setPixelSize(11);
    Label3->setFont(smaller);
    Label3->setGeometry(600, 6, 108, 16);
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // A pure selection list: typed text never has to be matched to a list.
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(600, 24, 97, 24);

    Label2 = new QLabel(QStringLiteral("Масштаб"), Panel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(small);
    Label2->setGeometry(712, 6, 120, 16);
    // ScaleBarChange turns the value into MapZoom = value * 0.1. The middle value 10 is a zoom of
    // 1.0, 20 is 2.0, and 0 is 0.
    ScaleBar = new QSlider(Qt::Horizontal, Panel3);
    ScaleBar->setObjectName(QStringLiteral("ScaleBar"));
    ScaleBar->setRange(0, 20);
    ScaleBar->setValue(10);
    ScaleBar->setTickInterval(1);
    ScaleBar->setTickPosition(QSlider::TicksBelow);
    ScaleBar->setSingleStep(1);
    ScaleBar->setPageStep(2);
    ScaleBar->setToolTip(QStringLiteral("Изменение масштаба карт раскроя"));
    ScaleBar->setGeometry(712, 22, 294, 32);

    // The fill percentage under the scale; the information line of the map
    // below everything, as long as the tool bar is wide.
    StaticText6 = new QLabel(Panel3);
    StaticText6->setObjectName(QStringLiteral("StaticText6"));
    StaticText6->setFont(small);
    StaticText6->setGeometry(712, 55, 294, 16);
    Label1 = new QLabel(Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(small);
    Label1->setGeometry(8, 72, 998, 20);
    // The run's notes share the information line, right of the map's text.
    RunNote = new QLabel(Panel3);
    RunNote->setObjectName(QStringLiteral("RunNote"));
    RunNote->setFont(small);
    RunNote->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    // Zero wide until setInfoLine places it after the map's text.
    RunNote->setGeometry(8, 72, 0, 20);
    // It sits on a second line at y 92. While it is visible, layOutToolBar makes the bar 116
    // pixels high instead of 100.
    CostText = new QLabel(Panel3);
    CostText->setObjectName(QStringLiteral("CostText"));
    CostText->setFont(small);
    CostText->setGeometry(8, 92, 998, 20);
    CostText->hide();

    buildDeepOfferBar();

    connect(FirstButton, &QToolButton::clicked, this, &MapViewer::FirstButtonClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &MapViewer::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &MapViewer::SpeedButton4Click);
    connect(LastButton, &QToolButton::clicked, this, &MapViewer::LastButtonClick);
    connect(CountButton, &QToolButton::clicked, this, &MapViewer::CountButtonClick);
    connect(EditorButton, &QToolButton::clicked, this, &MapViewer::EditorButtonClick);
    connect(PrintButton, &QToolButton::clicked, this, &MapViewer::PrintButtonClick);
    // Acceptance is not handled here; the clicks are passed on as the viewer's own signals.
    connect(AcceptButton, &QToolButton::clicked, this, &MapViewer::acceptRequested);
    connect(UndoAcceptButton, &QToolButton::clicked, this, &MapViewer::undoAcceptRequested);
    connect(ScaleBar, &QSlider::valueChanged, this, &MapViewer::ScaleBarChange);
    // Only the user's choice filters; filling the list does not.
    connect(ComboBox1, &QComboBox::activated, this, &MapViewer::ComboBox1Change);
}

// The old form's connections to this viewer are all cut, so a replaced form no longer drives
// chooseViewMode. A null form is allowed; CountButtonClick then does nothing.
void MapViewer::setCountForm(TCountForm *form)
{
    if (m_countForm)
        disconnect(m_countForm, nullptr, this, nullptr);
    m_countForm = form;
    if (m_countForm)
        connect(m_countForm, &TCountForm::modeChosen, this, &MapViewer::chooseViewMode);
}

// Any end of the editor dialog, whatever its result, brings the viewer back to map 1 through
// showFirstMap.
void MapViewer::setEditorForm(TEditorForm *form)
{
    if (m_editorForm)
        disconnect(m_editorForm, nullptr, this, nullptr);
    m_editorForm = form;
    if (m_editorForm)
        connect(m_editorForm, &QDialog::finished, this, &MapViewer::showFirstMap);
}

// The bar and its children get no geometry here; layOutToolBar places them. The buttons reach the
// offer only while one is attached.
void MapViewer::buildDeepOfferBar()
{
    // In the tool bar, so that it never changes the drawing area's size
    // when it comes and goes.
    DeepOfferBar = new QFrame(Panel3);
    DeepOfferBar->setObjectName(QStringLiteral("DeepOfferBar"));
    DeepOfferBar->setFrameStyle(QFrame::Box | QFrame::Plain);
    DeepOfferBar->setStyleSheet(
        QStringLiteral("QFrame#DeepOfferBar { background: #fff4c2; border: 1px solid #c8a000; }"));
    QFont small = font();
    small.setPixelSize(12);
    DeepOfferLabel = new QLabel(DeepOfferBar);
    DeepOfferLabel->setObjectName(QStringLiteral("DeepOfferLabel"));
    DeepOfferLabel->setFont(small);
    DeepApplyButton = new QPushButton(QStringLiteral("Применить"), DeepOfferBar);
    DeepApplyButton->setObjectName(QStringLiteral("DeepApplyButton"));
    DeepApplyButton->setToolTip(QStringLiteral("Показать карты глубокой оптимизации"));
    DeepRevertButton = new QPushButton(QStringLiteral("Вернуть"), DeepOfferBar);
    DeepRevertButton->setObjectName(QStringLiteral("DeepRevertButton"));
    DeepRevertButton->setToolTip(QStringLiteral("Вернуть карты обычной оптимизации"));
    DeepOfferBar->hide();
    connect(DeepApplyButton, &QPushButton::clicked, this, [this] {
        if (m_deepOffer)
            m_deepOffer->apply();
    });
    connect(DeepRevertButton, &QPushButton::clicked, this, [this] {
        if (m_deepOffer)
            m_deepOffer->revert();
    });
}

// showDeepOffer runs at once, so the bar matches the new offer's state, or hides when the offer is
// null.
void MapViewer::setDeepOffer(lamira::DeepOffer *offer)
{
    if (m_deepOffer)
        disconnect(m_deepOffer, nullptr, this, nullptr);
    m_deepOffer = offer;
    if (m_deepOffer)
        connect(m_deepOffer, &lamira::DeepOffer::stateChanged, this, &MapViewer::showDeepOffer);
    showDeepOffer();
}

// Without an offer the state counts as Idle. The text is read only in Offered or Applied, which
// needs a non-null offer. Apply shows only in Offered and Revert only in Applied, so the two can
// share one rectangle.
void MapViewer::showDeepOffer()
{
    using State = lamira::DeepOffer::State;
    const State state = m_deepOffer ? m_deepOffer->state() : State::Idle;
    const bool shown = state == State::Offered || state == State::Applied;
    DeepOfferLabel->setText(shown ? m_deepOffer->text() : QString());
    DeepApplyButton->setVisible(state == State::Offered);
    DeepRevertButton->setVisible(state == State::Applied);
    DeepOfferBar->setVisible(shown);
    layOutToolBar();
}

// Example: width 1000, cost line shown, offer shown. Then beside is false, barWidth = max(200,
// 984) = 984, the bar lies at (8, 110), and Panel3 becomes 116 + 26 = 142 high. At a width of 1300
// the bar sits at x 1014 and the height stays 116.
void MapViewer::layOutToolBar()
{
    // The cost line and, in a window too narrow for the offer beside the
    // controls, the offer's own line: the tool bar grows only by the lines
    // there are, and the offer never hides the controls or the fill figure.
    const int lines = CostText->isVisibleTo(this) ? 116 : 100;
    const bool offer = DeepOfferBar->isVisibleTo(this);
    // Beside the controls it takes x 1014 to 1264.
    const bool beside = width() >= 1272;
    if (beside) {
        DeepOfferBar->setGeometry(1014, 4, 250, 66);
        DeepOfferLabel->setWordWrap(true);
        DeepOfferLabel->setGeometry(6, 2, 240, 34);
        DeepApplyButton->setGeometry(6, 38, 100, 24);
    } else {
        // The 200-pixel floor keeps the label width positive: 200 - 118 leaves 82 pixels.
        const int barWidth = std::max(200, width() - 16);
        DeepOfferBar->setGeometry(8, lines - 6, barWidth, 28);
        DeepOfferLabel->setWordWrap(false);
        DeepOfferLabel->setGeometry(6, 2, barWidth - 118, 24);
        DeepApplyButton->setGeometry(barWidth - 106, 2, 100, 24);
    }
    // Revert takes Apply's place; showDeepOffer never shows both.
    DeepRevertButton->setGeometry(DeepApplyButton->geometry());
    Panel3->setFixedHeight(lines + (offer && !beside ? 26 : 0));
}

// ---- the run ----

void MapViewer::showRun(lamira::CutRun &run)
{
    // The maps that the panels showed may be gone: the panels go without
    // reading their nodes.
    deleteAllPanels();
    // The run is referenced, not copied; every later method reads it through m_run.
    m_run = &run;
    setAcceptance(Acceptance::None);
    {
        // The list follows MapStore.Slots, so index i names slot i. The index is used that way by
        // showFill, ComboBox1Change, EditorButtonClick and PrintButtonClick. The entry for all
        // materials is appended last and selected.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        for (const lamira::MaterialSlot &slot : run.MapStore.Slots()) {
            const QString name = fromUtf8(slot.Material) + thicknessSuffix(slot.Thickness);
            ComboBox1->addItem(name);
            ComboBox1->setItemData(ComboBox1->count() - 1, name, Qt::ToolTipRole);
        }
        ComboBox1->addItem(AllMaterials);
        ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        // The box is narrow; its list shows whole names.
        ComboBox1->view()->setMinimumWidth(ComboBox1->view()->sizeHintForColumn(0) + 24);
        ComboBox1->setToolTip(ComboBox1->currentText());
    }
    // Runs after the list is rebuilt, so it reads the all-materials selection.
    showFill();
    // Only messages that IsNote accepts are kept, in their order, each text once.
    m_notes.clear();
    for (const std::string &message : run.Messages) {
        const QString text = fromUtf8(message);
        if (lamira::CutRun::IsNote(message) && !m_notes.contains(text))
            m_notes << text;
    }
    // A new run starts at map 1, zoom 1.0 and single-map mode.
    Edit2->setText(QStringLiteral("1"));
    setZoomToOne();
    ViewMode = 1;
    // The panels were all deleted above, so Recolour finds none to recolour. Here this only sets
    // the run's background colour.
    applyColours();

    // Sent first, so the tab can be made visible before the scale is taken from the drawing area's
    // size.
    emit showTabRequested();
    // The tab may just have become visible: let the layouts give the
    // drawing area its size before the scale is taken from it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The scale is stored in the run as MapScale, not in the viewer.
    fitScale();

    // showCosts can change the tool bar's height, so it runs before ShowMaps sizes the drawing
    // area.
    setInfoOfMap(1);
    showCosts();
    ShowMaps();
}

// The cost line shows only while the run's prices are in use. The layout runs before the text is
// set, because the height depends only on the visibility. The totals are taken over
// MapStore.View(). The line joins the parts with ";  ", and the tooltip puts each part on its own
// line.
void MapViewer::showCosts()
{
    const bool shown = m_run && m_run->Prices.InUse;
    CostText->setVisible(shown);
    layOutToolBar();
    if (!shown) {
        CostText->clear();
        return;
    }
    const std::vector<CTree *> maps = m_run->MapStore.View();
    const std::vector<lamira::BandTotal> bands = lamira::bandTotals(maps, m_run->Prices);
    QStringList parts;
    for (const lamira::BandTotal &band : bands)
        parts << lamira::bandLine(band);
    parts << lamira::costLine(lamira::orderCosts(maps, bands, m_run->Prices));
    CostText->setText(parts.join(QStringLiteral(";  ")));
    CostText->setToolTip(parts.join(QLatin1Char('\n')));
}

void MapViewer::setAcceptance(Acceptance acceptance)
{
    // Without a run the state is forced to None, which hides both buttons.
    m_acceptance = m_run ? acceptance : Acceptance::None;
    AcceptButton->setVisible(m_acceptance == Acceptance::Open);
    UndoAcceptButton->setVisible(m_acceptance == Acceptance::Accepted);
}

// Panels go before m_run is cleared. With no run, showCosts hides the cost line and lays out the
// bar again. The 1 x 1 drawing leaves the scroll area nothing to scroll.
void MapViewer::forgetRun()
{
    deleteAllPanels();
    delete NotePanel;
    m_run = nullptr;
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    ComboBox1->setToolTip(QString());
    Edit2->clear();
    m_notes.clear();
    m_stale = false;
    setAcceptance(Acceptance::None);
    setInfoLine(QString());
    StaticText6->clear();
    showCosts();
    CountButton->setText(lamira::viewModeCaption(1));
    m_drawing->resize(1, 1);
}

// ---- panels ----

MapPanel *MapViewer::panelOf(const CTree &node) const
{
    // The panel is returned only when all three checks hold. A Panel pointer left in a node after
    // its panel was deleted or its set was cleared gives nullptr.
    auto *panel = static_cast<MapPanel *>(node.Panel);
    // The address is only compared until it is known to be one of ours.
    if (!panel || !m_panels.contains(panel) || panel->node() != &node)
        return nullptr;
    return panel;
}

int MapViewer::currentMap() const
{
    // QString::toInt gives 0 for an empty or non-numeric text, as after forgetRun. ShowMaps then
    // draws nothing.
    return Edit2->text().toInt();
}

// The largest of the run's maximum sheet and every shown map, so each cell of a multi-map layout
// gets the same size. Example: a maximum of 2800 x 2070 and a map of 3050 x 1830 give 3050 x 2070.
QSize MapViewer::layoutSheet() const
{
    int width = m_run->MaxSheetWidth;
    int height = m_run->MaxSheetHeight;
    for (const CTree *map : m_run->Maps) {
        width = std::max(width, map->SheetWidth());
        height = std::max(height, map->SheetHeight());
    }
    return {width, height};
}

// The panels of every listed map are deleted, then each layout place shows map c + step, and
// places past the last map stay empty. Example: c = 5, n = 6, steps 0 to 3 show maps 5 and 6 only.
// A place with a band above it gets a caption such as "2 / 7 · 3 шт." plus the thickness and
// remnant suffixes.
void MapViewer::ShowMaps()
{
    if (!m_run)
        return;
    for (CTree *map : m_run->Maps)
        DeletePanels(*map);
    CountButton->setText(lamira::viewModeCaption(1));
    const int n = int(m_run->Maps.size());
    const int c = currentMap();
    if (c >= 1 && c <= n) {
        const QSize sheet = layoutSheet();
        for (const lamira::LayoutPlace &place :
             lamira::layoutPlaces(ViewMode, sheet.width(), sheet.height())) {
            const int k = c + place.step;
            if (k > n)
                continue;
            CTree &map = *m_run->Maps[size_t(k - 1)];
            CreatePanels(map, place.dx, place.dy, place.band);
            if (place.band > 0)
                addCaption(map,
                           mapCaption(k, n, map.Count) + thicknessOf(map) + remnantSuffix(map));
        }
    }
    CountButton->setText(lamira::viewModeCaption(ViewMode));
    fitDrawingArea();
}

void MapViewer::CreatePanels(CTree &map, int dx, int dy, int band)
{
    if (!m_run)
        return;
    const lamira::MapColours colours = lamira::MapColours::fromRun(*m_run);
    const lamira::RemnantMin remnants = lamira::RemnantMinOf(*m_run, map.Material);
    lamira::forEachNode(map, [&](CTree &node) {
        if (!lamira::isDrawn(node))
            return;
        auto *panel = new MapPanel(&node, m_drawing);
        panel->setGeometry(
            lamira::viewerRect(node, dx, dy, m_run->MapScale, MapZoom).translated(0, band));
        panel->setColour(lamira::kindColour(lamira::nodeKind(node), colours));
        if (lamira::isUsableRemnant(node, remnants)) {
            // Worth keeping: hatched, with its size.
            panel->setHatched(true);
            panel->setCaption(lamira::remnantCaption(node, m_run->OddVisible));
            panel->setShortCaption(lamira::remnantShortCaption(node));
        } else {
            panel->setCaption(lamira::nodeCaption(node, m_run->OddVisible));
        }
        if (lamira::nodeKind(node) == lamira::NodeKind::Detail) {
            panel->setEdgeDetail(node.Item);
            // The size to cut, should the finished size beside it not fit.
            panel->setShortCaption(lamira::nodeSize(node));
        }
        panel->OnMouseDown = [this](MapPanel &p, QMouseEvent &e) { MapPanelMouseDown(p, e); };
        panel->OnMouseUp = [this](MapPanel &p, QMouseEvent &e) { MapPanelMouseUp(p, e); };
        panel->show();
        m_panels.insert(panel);
        node.Panel = panel;
    });
    placeCutNumbers(map);
}

// Moves the existing panels only; nothing is created. Used when the zoom changes, with the caption
// and cut numbers following the sheet.
void MapViewer::LayoutPanels(CTree &map, int dx, int dy, int band)
{
    if (!m_run)
        return;
    lamira::forEachNode(map, [&](CTree &node) {
        if (MapPanel *panel = panelOf(node))
            panel->setGeometry(
                lamira::viewerRect(node, dx, dy, m_run->MapScale, MapZoom).translated(0, band));
    });
    placeCaption(map);
    placeCutNumbers(map);
}

// ShowMaps rebuilds the panels. Turning numbers off thus drops the overlays through DeletePanels,
// and turning them on creates them in placeCutNumbers.
void MapViewer::setCutNumbers(bool shown)
{
    if (shown == m_showCutNumbers)
        return;
    m_showCutNumbers = shown;
    if (m_run && currentMap() > 0)
        ShowMaps();
}

// There is one overlay per map, created on first placing, covering the sheet panel's rectangle. It
// is raised above the node panels created before it.
void MapViewer::placeCutNumbers(const CTree &map)
{
    const MapPanel *sheet = panelOf(map);
    if (!m_showCutNumbers || !sheet)
        return;
    lamira::CutNumbersOverlay *&numbers = m_cutNumbers[&map];
    if (!numbers) {
        numbers = new lamira::CutNumbersOverlay(map, m_drawing);
        numbers->show();
    }
    numbers->setGeometry(sheet->geometry());
    numbers->raise();
}

// A zero or negative thickness gives an empty suffix; otherwise " · " followed by the thickness
// text and "мм".
QString MapViewer::thicknessSuffix(double thickness)
{
    return thickness > 0
               ? QStringLiteral(" · %1 мм").arg(fromUtf8(lamira::ThicknessText(thickness)))
               : QString();
}

QString MapViewer::thicknessOf(const CTree &map) const
{
    // The material is looked up by name in MapStore; an unknown material gives no suffix.
    const int slot = m_run ? m_run->MapStore.Find(map.Material) : -1;
    return slot >= 0 ? thicknessSuffix(m_run->MapStore.Slot(slot).Thickness) : QString();
}

QString MapViewer::remnantSuffix(const CTree &map)
{
    return map.Remnant.empty() ? QString() : QStringLiteral(" · остаток ") + fromUtf8(map.Remnant);
}

// Example: mapCaption(2, 7, 3) gives "2 / 7 · 3 шт.".
QString MapViewer::mapCaption(int number, int maps, int count)
{
    return QStringLiteral("%1 / %2 · %3 шт.")
        .arg(QString::number(number), QString::number(maps), QString::number(count));
}

QLabel *MapViewer::captionOf(const CTree &map) const
{
    return m_captions.value(&map);
}

// The label ignores the mouse, so clicks reach the panels. It is sized to its text before
// placeCaption uses its height.
void MapViewer::addCaption(CTree &map, const QString &text)
{
    auto *caption = new QLabel(text, m_drawing);
    caption->setObjectName(QStringLiteral("MapCaption"));
    QFont f = caption->font();
    f.setPixelSize(13);
    f.setBold(true);
    caption->setFont(f);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    styleCaption(caption);
    caption->adjustSize();
    caption->show();
    m_captions.insert(&map, caption);
    placeCaption(map);
}

// The text colour follows the run's background. The default grey has lightness 128, so it gets
// white text.
void MapViewer::styleCaption(QLabel *caption) const
{
    const QColor background =
        m_run ? lamira::colourFromSetting(m_run->FonColor) : QColor(128, 128, 128);
    // Dark text on a light background, light text on a dark one.
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, background.lightness() > 150 ? Qt::black : Qt::white);
    caption->setPalette(p);
}

// Example: a sheet at y 30 with a caption 17 pixels high puts the caption at y 12. A sheet at y 10
// gives max(-8, 0) = 0.
void MapViewer::placeCaption(const CTree &map)
{
    QLabel *caption = captionOf(map);
    const MapPanel *sheet = panelOf(map);
    if (!caption || !sheet)
        return;
    // Just above the sheet, inside the band kept free for it.
    caption->move(sheet->x(), std::max(sheet->y() - caption->height() - 1, 0));
}

// Every node's Panel is cleared, including nodes that had no panel here. The map's caption and
// overlay leave their maps.
void MapViewer::DeletePanels(CTree &map)
{
    if (QWidget *numbers = m_cutNumbers.take(&map)) {
        numbers->hide();
        numbers->deleteLater();
    }
    if (QLabel *caption = m_captions.take(&map)) {
        caption->hide();
        caption->deleteLater();
    }
    lamira::forEachNode(map, [this](CTree &node) {
        if (MapPanel *panel = panelOf(node)) {
            m_panels.remove(panel);
            panel->hide();
            // Later: the panel may be the one whose event is being handled.
            panel->deleteLater();
        }
        node.Panel = nullptr;
    });
}

// Node Panel pointers are not touched, since the nodes may be gone. Because m_panels is emptied,
// panelOf rejects those pointers later.
void MapViewer::deleteAllPanels()
{
    for (MapPanel *panel : std::as_const(m_panels)) {
        panel->hide();
        panel->deleteLater();
    }
    m_panels.clear();
    for (QLabel *caption : std::as_const(m_captions)) {
        caption->hide();
        caption->deleteLater();
    }
    m_captions.clear();
    for (QWidget *numbers : std::as_const(m_cutNumbers)) {
        numbers->hide();
        numbers->deleteLater();
    }
    m_cutNumbers.clear();
}

// Covers every slot's maps, not only the filtered list, because ComboBox1Change clears that list
// right after. Needs m_run set.
void MapViewer::deletePanelsOfStore()
{
    for (const lamira::MaterialSlot &slot : m_run->MapStore.Slots()) {
        for (const auto &map : slot.Maps)
            DeletePanels(*map);
    }
}

// The colour is chosen from Parent and Free rather than nodeKind: the root is Sheet, a free node
// Rest, any other node Detail. Nodes without a panel are skipped.
void MapViewer::Recolour(CTree &map)
{
    if (!m_run)
        return;
    const lamira::MapColours colours = lamira::MapColours::fromRun(*m_run);
    lamira::forEachNode(map, [&](CTree &node) {
        MapPanel *panel = panelOf(node);
        if (!panel)
            return;
        if (!node.Parent)
            panel->setColour(colours.Sheet);
        else if (node.Free)
            panel->setColour(colours.Rest);
        else
            panel->setColour(colours.Detail);
    });
}

void MapViewer::applyColours()
{
    if (!m_run)
        return;
    const QColor background = lamira::colourFromSetting(m_run->FonColor);
    setBackground(DrawPanel->viewport(), background);
    setBackground(m_drawing, background);
    for (CTree *map : m_run->Maps)
        Recolour(*map);
    for (QLabel *caption : std::as_const(m_captions))
        styleCaption(caption);
}

// The extent covers panels and captions; overlays share their sheet's rectangle. Example: an
// extent of 800 x 600 gives 810 x 610, and an empty view 1 x 1.
void MapViewer::fitDrawingArea()
{
    std::vector<QRect> rects;
    rects.reserve(size_t(m_panels.size()));
    for (const MapPanel *panel : std::as_const(m_panels))
        rects.push_back(panel->geometry());
    for (const QLabel *caption : std::as_const(m_captions))
        rects.push_back(caption->geometry());
    const QSize extent = lamira::layoutExtent(rects);
    // A margin as wide as the sheet's own offset on the far sides.
    m_drawing->resize(std::max(extent.width() + 10, 1), std::max(extent.height() + 10, 1));
}

// ---- tool bar ----

void MapViewer::setZoomToOne()
{
    // MapZoom is set directly, and the slider's signal is blocked, so ScaleBarChange does not lay
    // out again.
    MapZoom = 1.0f;
    const QSignalBlocker blocker(ScaleBar);
    ScaleBar->setValue(10);
}

// A single map is fitted by the run's maximum sheet size; a layout of several maps uses
// layoutSheet and the view mode's grid.
void MapViewer::fitScale()
{
    if (!m_run)
        return;
    const QSize area = DrawPanel->size();
    if (lamira::layoutGrid(ViewMode) == QSize(1, 1)) {
        m_run->MapScale = lamira::mapScaleFor(m_run->MaxSheetWidth, m_run->MaxSheetHeight, area);
        return;
    }
    const QSize sheet = layoutSheet();
    m_run->MapScale = lamira::layoutScaleFor(ViewMode, sheet.width(), sheet.height(), area);
}

void MapViewer::setInfoOfMap(int number)
{
    // A number out of range clears the map's text but still redraws the notes.
    const bool exists = m_run && number >= 1 && number <= int(m_run->Maps.size());
    setInfoLine(
        exists ? fromUtf8(m_run->Maps[size_t(number - 1)]->InfoText(lamira::decimalSeparatorUtf8()))
               : QString());
}

// The note starts 24 pixels after the map's text. It reaches the larger of the label's right edge
// and the bar's width minus 8, and is elided to that width. Example: the label's right edge is
// 1005. With 400 pixels of text and a bar 1300 wide, left is 432 and the width is 1292 - 432 =
// 860.
void MapViewer::setInfoLine(const QString &mapInfo)
{
    Label1->setText(mapInfo);
    Label1->setToolTip(mapInfo);
    QStringList notes;
    if (m_stale)
        notes << StaleNote;
    notes << m_notes;
    const QString note = m_run ? notes.join(QStringLiteral("  ·  ")) : QString();
    const QRect line = Label1->geometry();
    const int left = mapInfo.isEmpty()
                         ? line.left()
                         : line.left() + Label1->fontMetrics().horizontalAdvance(mapInfo) + 24;
    // The tool bar is as wide as the window; the note may use all of it.
    const int width = std::max(0, std::max(line.right(), Panel3->width() - 8) - left);
    RunNote->setGeometry(left, line.top(), width, line.height());
    RunNote->setText(RunNote->fontMetrics().elidedText(note, Qt::ElideRight, width));
    RunNote->setToolTip(note);
}

// The note's width and the offer bar's place both depend on the window's width.
void MapViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setInfoLine(Label1->text());
    layOutToolBar();
}

void MapViewer::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    setInfoLine(Label1->text());
}

// The tooltip holds the whole note; the label may show it elided.
QString MapViewer::runNote() const
{
    return RunNote->toolTip();
}

void MapViewer::showFill()
{
    if (!m_run || m_run->MaterialCount() == 0) {
        StaticText6->clear();
        return;
    }
    // The figure of the materials the filter shows: one, or all of them.
    const int index = ComboBox1->currentIndex();
    const bool one =
        ComboBox1->currentText() != AllMaterials && index >= 0 && index < m_run->MaterialCount();
    const double fill = m_run->MapStore.FillPercent(one ? index : -1);
    StaticText6->setText(QStringLiteral("Общий процент заполнения листов : ") +
                         lamira::generalNumber(lamira::RoundTo(fill, -2)) + QStringLiteral(" %"));
}

// Edit2 must be set before ShowMaps, which reads the number from it. Needs m_run set; every caller
// checks.
void MapViewer::gotoMap(int number)
{
    for (CTree *map : m_run->Maps)
        DeletePanels(*map);
    Edit2->setText(QString::number(number));
    setInfoOfMap(number);
    ShowMaps();
}

void MapViewer::FirstButtonClick()
{
    if (!m_run || m_run->Maps.empty())
        return;
    gotoMap(1);
}

void MapViewer::SpeedButton3Click()
{
    if (!m_run || m_run->Maps.empty())
        return;
    const int c = currentMap();
    // Map 1 has no previous map.
    if (c < 2)
        return;
    gotoMap(c - 1);
}

void MapViewer::SpeedButton4Click()
{
    if (!m_run || m_run->Maps.empty())
        return;
    const int c = currentMap();
    // The last map has no next one.
    if (c >= int(m_run->Maps.size()))
        return;
    gotoMap(c + 1);
}

void MapViewer::LastButtonClick()
{
    if (!m_run || m_run->Maps.empty())
        return;
    gotoMap(int(m_run->Maps.size()));
}

void MapViewer::ScaleBarChange()
{
    if (!m_run || m_run->Maps.empty())
        return;
    // Only the zoom changes, not MapScale, and the existing panels are moved rather than rebuilt.
    // Example: slider 15 gives MapZoom 1.5.
    MapZoom = float(ScaleBar->value() * 0.1);
    const int n = int(m_run->Maps.size());
    const int c = currentMap();
    if (c >= 1 && c <= n) {
        const QSize sheet = layoutSheet();
        for (const lamira::LayoutPlace &place :
             lamira::layoutPlaces(ViewMode, sheet.width(), sheet.height())) {
            const int k = c + place.step;
            if (k <= n)
                LayoutPanels(*m_run->Maps[size_t(k - 1)], place.dx, place.dy, place.band);
        }
    }
    fitDrawingArea();
}

void MapViewer::CountButtonClick()
{
    if (!m_countForm)
        return;
    // Shown modally just below the button, 57 pixels being the button's height. The choice arrives
    // through modeChosen in chooseViewMode.
    m_countForm->move(CountButton->mapToGlobal(QPoint(0, 57)));
    m_countForm->exec();
}

void MapViewer::chooseViewMode(int viewMode)
{
    if (!m_run)
        return;
    // A new layout starts at zoom 1.0 with a scale fitted to its own grid.
    ViewMode = viewMode;
    setZoomToOne();
    fitScale();
    ShowMaps();
}

void MapViewer::ComboBox1Change()
{
    if (!m_run)
        return;
    // The whole store's panels go before Maps is cleared and rebuilt, for one slot or for all. The
    // view returns to map 1 in single-map mode.
    deletePanelsOfStore();
    m_run->Maps.clear();
    ComboBox1->setToolTip(ComboBox1->currentText());
    const int index = ComboBox1->currentIndex();
    if (ComboBox1->currentText() == AllMaterials)
        m_run->RebuildMaps();
    else if (index >= 0 && index < m_run->MaterialCount())
        m_run->RebuildMaps(index);
    showFill();
    emit showTabRequested();
    Edit2->setText(QStringLiteral("1"));
    ViewMode = 1;
    // Back to one map: the scale of one map, not that of the last layout.
    fitScale();
    setInfoOfMap(1);
    ShowMaps();
}

void MapViewer::EditorButtonClick()
{
    // The editor needs a run, a form and at least one material. Saying no to the question leaves
    // everything as shown.
    if (!m_run || !m_editorForm || m_run->MaterialCount() == 0)
        return;
    if (m_acceptance == Acceptance::Accepted &&
        lamira::askQuestion(QStringLiteral("Этот раскрой уже принят: остатки, из которых он "
                                           "режется, списаны, новые добавлены на склад. Склад "
                                           "не изменится от правки карт. Изменить карты?"),
                            QStringLiteral("Принятый раскрой"), lamira::MessageButtons::YesNo,
                            lamira::MessageIcon::Question, this) != lamira::MessageAnswer::Yes)
        return;
    // The maps are being edited: the deep search of the run as it was
    // offers nothing any more.
    if (m_deepOffer)
        m_deepOffer->cancel();
    // Panels go before the editor opens; showFirstMap builds them again when the dialog finishes.
    for (CTree *map : m_run->Maps)
        DeletePanels(*map);
    // The editor works on one material: "Все" gives way to the first.
    if (ComboBox1->currentText() == AllMaterials) {
        ComboBox1->setCurrentIndex(0);
        ComboBox1->setToolTip(ComboBox1->currentText());
    }
    const int slot = ComboBox1->currentIndex();
    // An index outside the slots just restores the view.
    if (slot < 0 || slot >= m_run->MaterialCount()) {
        ShowMaps();
        return;
    }
    m_editorForm->prepare(*m_run, slot);
    m_editorForm->exec();
}

void MapViewer::PrintButtonClick()
{
    if (!m_run)
        return;
    const int slot = ComboBox1->currentIndex();
    // The material's own name, not the combo box's text: "Все" is no material.
    const bool one =
        ComboBox1->currentText() != AllMaterials && slot >= 0 && slot < m_run->MaterialCount();
    // An empty name asks for the maps of every material.
    emit printRequested(one ? fromUtf8(m_run->MapStore.Slot(slot).Material) : QString());
}

void MapViewer::showFirstMap()
{
    if (!m_run)
        return;
    // The editor leaves the filter on the material it edited.
    showFill();
    Edit2->setText(QStringLiteral("1"));
    setZoomToOne();
    setInfoOfMap(1);
    // The editor may have moved details between sheets.
    showCosts();
    ShowMaps();
    emit showTabRequested();
}

// ---- the note ----

QString MapViewer::noteText(const CTree &node)
{
    const QString size =
        QStringLiteral("%1 x %2").arg(QString::number(node.Width), QString::number(node.Height));
    switch (lamira::nodeKind(node)) {
    case lamira::NodeKind::Sheet:
        return {};
    case lamira::NodeKind::FreeArea:
        return QStringLiteral("Остаток ") + size;
    case lamira::NodeKind::Detail:
        break;
    }
    if (!node.Item)
        return size;
    // The finished size where the bands make it differ, and the bands.
    QString text = fromUtf8(node.Item->Name);
    text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
            fromUtf8(lamira::sizeCaption(*node.Item));
    if (node.Item->Edges) {
        QStringList bands;
        for (int side = 0; side < lamira::EdgeSideCount; ++side) {
            const std::string &band = node.Item->Edges->Bands[size_t(side)];
            if (!band.empty())
                bands << fromUtf8(lamira::edgeSideName(side)) + QLatin1Char(' ') + fromUtf8(band);
        }
        if (!bands.isEmpty())
            text += QStringLiteral(", кромка: ") + bands.join(QStringLiteral(", "));
    }
    return text;
}

// The note is parented to the top-level window, so it can show outside the scroll area. It is
// placed 10 pixels above the pointer in window coordinates and ignores the mouse. Any earlier note
// is deleted first, and the info line shows the pressed node's text.
void MapViewer::MapPanelMouseDown(MapPanel &panel, QMouseEvent &event)
{
    delete NotePanel;
    QWidget *mainWindow = window();
    auto *note = new QLabel(mainWindow);
    note->setObjectName(QStringLiteral("NotePanel"));
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setStyleSheet(QStringLiteral("QLabel { background: #ffff00; color: black; border: 1px "
                                       "solid black; padding: 1px 4px; }"));
    if (panel.node())
        note->setText(noteText(*panel.node()));
    note->adjustSize();
    note->move(mainWindow->mapFromGlobal(event.globalPosition().toPoint()) - QPoint(0, 10));
    note->show();
    note->raise();
    NotePanel = note;
    if (panel.node())
        setInfoLine(fromUtf8(panel.node()->InfoText(lamira::decimalSeparatorUtf8())));
}

void MapViewer::MapPanelMouseUp(MapPanel &, QMouseEvent &)
{
    // The note lives only while the button is held.
    delete NotePanel;
}
