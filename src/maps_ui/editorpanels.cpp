// Continues class TEditorForm (editorform.h, editorform.cpp): the panels of
// the editor's map copies and loose pieces, and what the mouse does with
// them: pick up, carry, drop, cancel, turn and select.

#include "maps_ui/editorform.h"

#include "cutting/cutrun.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/mapedit.h"
#include "maps_ui/mapgeometry.h"
#include "maps_ui/mappanel.h"
#include "maps_ui/maprenderer.h"
#include "maps_ui/treewalk.h"
#include "shell/messages.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <optional>
#include <utility>

using lamira::CTree;
using lamira::Detail;
using lamira::MapPanel;

namespace {

QString fromUtf8(const std::string &text)
{
    // The byte string is read as UTF-8 with its full size, so a zero byte inside it does not end
    // the text early.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QPoint globalPoint(const QMouseEvent &event)
{
    // The pointer's screen position in whole pixels; carried pieces are placed from it through
    // mapFromGlobal.
    return event.globalPosition().toPoint();
}

} // namespace

QString TEditorForm::infoText(const Detail &detail)
{
    // Width is labelled as length and Height as width: a detail of Width 600 and Height 400 reads
    // "...  Длина :600  Ширина :400".
    return QStringLiteral("Имя : ") + fromUtf8(detail.Name) + QStringLiteral("  Длина :") +
           QString::number(detail.Width) + QStringLiteral("  Ширина :") +
           QString::number(detail.Height);
}

QString TEditorForm::sizeCaption(int width, int height)
{
    // Width comes first: 600 by 400 gives "600X400".
    return QString::number(width) + QLatin1Char('X') + QString::number(height);
}

MapPanel *TEditorForm::panelOf(const CTree &node) const
{
    // The node's Panel counts only if it is one of this form's strip or work-area panels and still
    // shows this node, so a pointer left behind by a released panel yields null; loose pieces are
    // never in m_panels and are never returned.
    auto *panel = static_cast<MapPanel *>(node.Panel);
    if (!panel || !m_panels.contains(panel) || panel->node() != &node)
        return nullptr;
    return panel;
}

CTree *TEditorForm::stripCopyOf(const MapPanel *panel) const
{
    // The copies are searched in strip order and the first one that reports the panel wins.
    if (!m_edit || !panel)
        return nullptr;
    for (const auto &copy : m_edit->EditorMaps) {
        if (copy->HasPanel(panel))
            return copy.get();
    }
    return nullptr;
}

int TEditorForm::nextStripOffset() const
{
    if (!m_edit || m_edit->EditorMaps.empty())
        return 3;
    const MapPanel *root = panelOf(*m_edit->EditorMaps.back());
    // A root at x 3 and 300 wide puts the next picture at 323, leaving a 20-pixel gap.
    return root ? root->x() + root->width() + 20 : 3;
}

// ---- building ----

MapPanel *TEditorForm::newPanel(CTree *node, QWidget *parent, const QRect &geometry)
{
    auto *panel = new MapPanel(node, parent);
    panel->setGeometry(geometry);
    panel->show();
    // Both links are needed for panelOf to find the panel again: membership in m_panels and
    // node->Panel.
    m_panels.insert(panel);
    if (node)
        node->Panel = panel;
    return panel;
}

void TEditorForm::releasePanel(MapPanel *panel)
{
    // The panel leaves m_panels first, so panelOf stops returning it; a selection pointing at it
    // ends and the join buttons are checked again.
    m_panels.remove(panel);
    if (SelectedPanel == panel) {
        SelectedPanel = nullptr;
        updateJoinButtons();
    }
    if (DragSource == panel)
        DragSource = nullptr;
    panel->hide();
    // Later: the panel may be the one whose mouse event is being handled.
    panel->deleteLater();
}

void TEditorForm::setFreeAreaPanel(MapPanel &panel, const CTree &node)
{
    // A panel turned into a free area loses its detail bands and caption, so a former detail panel
    // can be reused in place by MakeFreePanel.
    panel.setColour(lamira::MapColours::fromRun(m_edit->run()).Rest);
    panel.setCaption(sizeCaption(node.Width, node.Height));
    panel.setEdgeDetail(nullptr);
    // A free area worth keeping as a remnant (also one a join made) is
    // hatched.
    panel.setHatched(
        lamira::isUsableRemnant(node, lamira::RemnantMinOf(m_edit->run(), node.Root().Material)));
    panel.setLowered(false);
    // Clearing OnClick keeps a former detail panel from picking anything up; a left press now
    // drops the carried piece or selects.
    panel.OnClick = nullptr;
    panel.OnMouseDown = [this](MapPanel &p, QMouseEvent &e) { FreeAreaMouseDown(p, e); };
}

void TEditorForm::BuildWorkPanels(CTree &copy, QWidget *area, float scale)
{
    if (!m_edit)
        return;
    const lamira::MapColours colours = lamira::MapColours::fromRun(m_edit->run());
    const bool empty = copy.IsEmpty();
    const QString hint = fromUtf8(copy.Hint);
    // Nodes that isDrawn rejects get no panel. Every drawn panel forwards mouse moves, so a
    // carried piece keeps following the pointer over the work area.
    lamira::forEachNode(copy, [&](CTree &node) {
        if (!lamira::isDrawn(node))
            return;
        MapPanel *panel = newPanel(&node, area, lamira::workRect(node, scale));
        panel->OnMouseMove = [this](MapPanel &, QMouseEvent &e) {
            CarriedPieceMouseMove(globalPoint(e));
        };
        // The root is the sheet: an empty copy's root works as one free area, otherwise it is only
        // the sheet background under the detail and free-area panels.
        if (!node.Parent) {
            // An empty copy is one free sheet that takes a detail.
            if (empty)
                setFreeAreaPanel(*panel, node);
            else
                panel->setColour(colours.Sheet);
            return;
        }
        panel->setToolTip(hint);
        if (node.Free) {
            setFreeAreaPanel(*panel, node);
            return;
        }
        // A placed detail is picked up on click, and a right-button press on it cancels a move in
        // progress.
        panel->setColour(colours.Detail);
        panel->setCaption(sizeCaption(node.Width, node.Height));
        panel->setEdgeDetail(node.Item);
        panel->OnClick = [this](MapPanel &p, QMouseEvent &e) { PlacedDetailClick(p, e); };
        panel->OnMouseDown = [this](MapPanel &p, QMouseEvent &e) { PlacedDetailMouseDown(p, e); };
    });
}

void TEditorForm::BuildStripPanels(CTree &copy, int offset, float scale)
{
    if (!m_edit)
        return;
    const lamira::MapColours colours = lamira::MapColours::fromRun(m_edit->run());
    const QString hint = fromUtf8(copy.Hint);
    lamira::forEachNode(copy, [&](CTree &node) {
        if (!lamira::isDrawn(node))
            return;
        // Strip panels get no mouse handlers, only the drag flag, so pressing on any part of a
        // picture drags it toward a work area.
        MapPanel *panel = newPanel(&node, m_strip, lamira::stripRect(node, scale, offset));
        panel->setColour(lamira::kindColour(lamira::nodeKind(node), colours));
        panel->setStartsDrag(true);
        panel->setToolTip(hint);
        panel->setCursor(Qt::OpenHandCursor);
    });
}

void TEditorForm::ShiftPanels(CTree &copy, int dx)
{
    lamira::forEachNode(copy, [&](CTree &node) {
        if (MapPanel *panel = panelOf(node))
            panel->move(std::max(panel->x() - dx, 0), panel->y());
    });
}

void TEditorForm::DeletePanels(CTree &copy)
{
    lamira::forEachNode(copy, [this](CTree &node) {
        if (MapPanel *panel = panelOf(node))
            releasePanel(panel);
        // node.Panel is cleared even where panelOf found no panel of this form, so no node of the
        // copy keeps a panel pointer.
        node.Panel = nullptr;
    });
}

void TEditorForm::Unselect(CTree *copy)
{
    if (copy && m_edit) {
        const QColor rest = lamira::MapColours::fromRun(m_edit->run()).Rest;
        lamira::forEachNode(*copy, [&](CTree &node) {
            MapPanel *panel = panelOf(node);
            // The selected free area is the lowered panel; it goes back to raised and the rest
            // colour.
            if (panel && panel->isLowered()) {
                panel->setLowered(false);
                panel->setColour(rest);
            }
        });
    }
    // The selection is cleared even for a null copy, so Unselect(nullptr) still ends it.
    SelectedPanel = nullptr;
    updateJoinButtons();
}

void TEditorForm::DestroyPanel(CTree &node)
{
    if (MapPanel *panel = panelOf(node))
        releasePanel(panel);
}

void TEditorForm::MakeFreePanel(CTree &node)
{
    // The detail's place becomes free, and its existing panel is reshaped in place rather than
    // rebuilt.
    if (MapPanel *panel = panelOf(node))
        setFreeAreaPanel(*panel, node);
}

// ---- loose pieces ----

MapPanel *TEditorForm::newLoosePiece(Detail &detail, QPoint at)
{
    auto *piece = new MapPanel(nullptr, m_list);
    // A loose piece has no node and is not in m_panels. Its size is the detail's millimetres times
    // EditorScale, truncated: 600 by 400 at 0.5 gives 300 by 200.
    piece->resize(int(detail.Width * double(EditorScale)),
                  int(detail.Height * double(EditorScale)));
    makeLoose(*piece, detail, at);
    return piece;
}

void TEditorForm::makeLoose(MapPanel &piece, Detail &detail, QPoint at)
{
    // This also lays back a piece that was carried: it is reparented into the list area and
    // receives mouse events again.
    piece.setParent(m_list);
    piece.setAttribute(Qt::WA_TransparentForMouseEvents, false);
    piece.move(at);
    piece.setColour(lamira::MapColours::fromRun(m_edit->run()).Editor);
    piece.setCaption(sizeCaption(detail.Width, detail.Height));
    piece.setEdgeDetail(&detail);
    piece.setToolTip(fromUtf8(detail.Name));
    piece.OnClick = nullptr;
    piece.OnMouseDown = [this](MapPanel &p, QMouseEvent &e) { LoosePieceMouseDown(p, e); };
    piece.OnMouseMove = [this](MapPanel &, QMouseEvent &e) {
        CarriedPieceMouseMove(globalPoint(e));
    };
    piece.show();
    // The DragPanel link is how LoosePieceMouseDown finds the detail of a pressed piece.
    detail.DragPanel = &piece;
    fitList();
}

void TEditorForm::liftToPointer(MapPanel &piece, QPoint globalPos)
{
    // With the form as parent, the piece can move above every area.
    piece.setParent(this);
    // The piece rides at the pointer, so the clicks that drop it must reach
    // what lies under it.
    piece.setAttribute(Qt::WA_TransparentForMouseEvents, true);
    piece.show();
    piece.raise();
    // The piece sits 10 pixels above the pointer.
    piece.move(mapFromGlobal(globalPos) - QPoint(0, 10));
}

void TEditorForm::LoosePieceMouseDown(MapPanel &piece, QMouseEvent &event)
{
    if (!m_edit)
        return;
    const auto found = std::find_if(m_loose.begin(), m_loose.end(),
                                    [&piece](const Detail *d) { return d->DragPanel == &piece; });
    // A piece whose detail is no longer in m_loose is ignored.
    if (found == m_loose.end())
        return;
    Detail &detail = **found;
    if (event.button() == Qt::RightButton) {
        // A textured piece keeps its grain along the sheet: it is not turned.
        if (detail.Texture) {
            lamira::showInformation(QStringLiteral("Деталь имеет текстуру"), this);
            return;
        }
        // The snapshot is taken before the swap so that undo restores the old turn. A 600 by 400
        // piece becomes 400 by 600, and the panel swaps its pixel size to match.
        Snapshot before = snapshot();
        std::swap(detail.Width, detail.Height);
        piece.resize(piece.height(), piece.width());
        piece.setCaption(sizeCaption(detail.Width, detail.Height));
        piece.update(); // the bands turn with it
        fitList();
        pushStep(QStringLiteral("Поворот детали"), std::move(before));
        return;
    }
    if (event.button() != Qt::LeftButton)
        return;
    // Any selection ends, and a piece already carried goes back before this one is lifted.
    Unselect(m_edit->UpperMap.get());
    Unselect(m_edit->LowerMap.get());
    if (DraggedPanel)
        cancelMove();
    PieceHome = piece.pos();
    DraggedPanel = &piece;
    // Null source fields mark a piece taken from the list, which cancelMove and Panel4MouseDown
    // treat differently from one taken off a map.
    DragSource = nullptr;
    m_sourceNode = nullptr;
    m_carried = &detail;
    liftToPointer(piece, globalPoint(event));
    Info->setText(infoText(detail));
}

void TEditorForm::CarriedPieceMouseMove(QPoint globalPos)
{
    if (!DraggedPanel)
        return;
    // raise keeps the piece above panels that were built while it was carried.
    DraggedPanel->move(mapFromGlobal(globalPos) - QPoint(0, 10));
    DraggedPanel->raise();
}

void TEditorForm::cancelMove()
{
    if (MapPanel *piece = DraggedPanel) {
        // A piece taken off a map was made on the click and is destroyed; its detail never left
        // the map, so the source panel only gets the detail colour back.
        if (m_sourceNode) {
            delete piece;
            if (m_carried)
                m_carried->DragPanel = nullptr;
            if (MapPanel *source = panelOf(*m_sourceNode))
                source->setColour(lamira::MapColours::fromRun(m_edit->run()).Detail);
        } else if (m_carried) {
            makeLoose(*piece, *m_carried, PieceHome);
        }
    }
    // All four carry fields are cleared even when nothing was carried.
    DraggedPanel = nullptr;
    DragSource = nullptr;
    m_sourceNode = nullptr;
    m_carried = nullptr;
}

void TEditorForm::Panel3MouseDown(QMouseEvent &event)
{
    if (event.button() == Qt::RightButton && DraggedPanel)
        cancelMove();
}

void TEditorForm::Panel4MouseDown(QMouseEvent &event, QPoint at)
{
    // Any press in the list area clears the detail text; only a left press while carrying goes on.
    Info->clear();
    if (!m_edit || event.button() != Qt::LeftButton || !DraggedPanel || !m_carried)
        return;
    Unselect(m_edit->UpperMap.get());
    Unselect(m_edit->LowerMap.get());
    MapPanel *piece = DraggedPanel;
    Detail &detail = *m_carried;
    const bool fromMap = m_sourceNode != nullptr;
    std::optional<Snapshot> before;
    if (fromMap) {
        // The detail leaves the work copy that holds its source node; if no work copy holds it,
        // the move is cancelled with no change.
        CTree *copy = m_edit->WorkCopyOf(*m_sourceNode);
        if (!copy) {
            cancelMove();
            return;
        }
        // The snapshot comes before TakeOff, so undo puts the detail back on its map.
        before = snapshot();
        lamira::MapEdit::TakeOff(detail, *copy, this);
        // A detail already in the list is not added a second time.
        if (std::find(m_loose.begin(), m_loose.end(), &detail) == m_loose.end())
            m_loose.push_back(&detail);
    }
    // The carry state is cleared before makeLoose, since the piece now belongs to the list area.
    DraggedPanel = nullptr;
    DragSource = nullptr;
    m_sourceNode = nullptr;
    m_carried = nullptr;
    makeLoose(*piece, detail, at);
    // A loose piece only moved within the list area changes no map.
    if (before)
        pushStep(QStringLiteral("Деталь снята с карты"), std::move(*before));
}

// ---- map copies ----

void TEditorForm::PlacedDetailClick(MapPanel &panel, QMouseEvent &event)
{
    if (!m_edit)
        return;
    Unselect(m_edit->UpperMap.get());
    Unselect(m_edit->LowerMap.get());
    CTree *node = panel.node();
    if (!node || !node->Item)
        return;
    // The detail text is built from TakeNodeGeometry on the node, not from the item directly.
    Info->setText(infoText(lamira::MapEdit::TakeNodeGeometry(*node)));
    if (DraggedPanel)
        cancelMove();
    const QColor editor = lamira::MapColours::fromRun(m_edit->run()).Editor;
    DragSource = &panel;
    m_sourceNode = node;
    m_carried = node->Item;
    // A new piece of the placed panel's size is carried, and the placed panel shows the editor
    // colour to mark its origin; the map stays unchanged until a drop.
    auto *piece = new MapPanel(nullptr, this);
    piece->resize(panel.size());
    piece->setColour(editor);
    liftToPointer(*piece, globalPoint(event));
    DraggedPanel = piece;
    panel.setColour(editor);
    // DragPanel points to the carried piece until it is dropped or cancelled.
    node->Item->DragPanel = piece;
}

void TEditorForm::PlacedDetailMouseDown(MapPanel &, QMouseEvent &event)
{
    if (event.button() == Qt::RightButton && DraggedPanel)
        cancelMove();
}

void TEditorForm::FreeAreaMouseDown(MapPanel &panel, QMouseEvent &event)
{
    if (!m_edit)
        return;
    if (event.button() == Qt::RightButton) {
        if (DraggedPanel)
            cancelMove();
        return;
    }
    if (event.button() != Qt::LeftButton || !panel.node())
        return;
    CTree &area = *panel.node();
    if (DraggedPanel) {
        Detail *detail = m_carried;
        if (!detail)
            return;
        // A detail that does not fit gives a message and stays carried.
        if (!lamira::MapEdit::Fits(area, *detail)) {
            lamira::showInformation(QStringLiteral("Не умещается"), this);
            return;
        }
        CTree *from = nullptr;
        if (m_sourceNode) {
            // from is the work copy the detail leaves; it stays null for a loose piece. A source
            // node found in no work copy cancels the move.
            from = m_edit->WorkCopyOf(*m_sourceNode);
            if (!from) {
                cancelMove();
                return;
            }
        }
        Snapshot before = snapshot();
        // If Drop fails, nothing is pushed and the piece stays carried.
        if (!m_edit->Drop(area, *detail, from))
            return;
        if (!m_sourceNode)
            m_loose.erase(std::remove(m_loose.begin(), m_loose.end(), detail), m_loose.end());
        delete DraggedPanel.data();
        detail->DragPanel = nullptr;
        DraggedPanel = nullptr;
        DragSource = nullptr;
        m_sourceNode = nullptr;
        m_carried = nullptr;
        // The drop reshapes the copy's tree, so the work areas get new panels.
        rebuildWorkAreas(true);
        fitList();
        pushStep(QStringLiteral("Перенос детали"), std::move(before));
        return;
    }
    // Selecting: a second click on the selected area leaves nothing selected.
    const bool wasSelected = panel.isLowered();
    Unselect(m_edit->UpperMap.get());
    Unselect(m_edit->LowerMap.get());
    if (!wasSelected) {
        panel.setLowered(true);
        panel.setColour(Qt::yellow);
        SelectedPanel = &panel;
    }
    updateJoinButtons();
}
