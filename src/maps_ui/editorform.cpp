#include "maps_ui/editorform.h"

#include "cutting/cutrun.h"
#include "maps_ui/dropframe.h"
#include "maps_ui/mapcolours.h"
#include "maps_ui/mapedit.h"
#include "maps_ui/mappanel.h"

#include <QAction>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using lamira::CTree;
using lamira::Detail;
using lamira::MapPanel;

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption,
                    const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    // The captions are long for the buttons' design size.
    QFont f = b->font();
    f.setPixelSize(11);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 4px; }"));
    // Wider than designed where this platform's font needs it, never narrower.
    b->resize(std::max(geometry.width(), b->sizeHint().width()), geometry.height());
    return b;
}

} // namespace

// One change of the map editor on its undo stack: the state before and
// after it. Pushing does not change anything again (the change is done).
class EditorStep final : public QUndoCommand
{
public:
    EditorStep(TEditorForm &form, const QString &text, TEditorForm::Snapshot before,
               TEditorForm::Snapshot after)
        : QUndoCommand(text), m_form(form), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_form.restore(m_before); }
    void redo() override
    {
        if (m_done)
            m_form.restore(m_after);
        m_done = true;
    }

private:
    TEditorForm &m_form;
    TEditorForm::Snapshot m_before;
    TEditorForm::Snapshot m_after;
    bool m_done = false;
};

TEditorForm::TEditorForm(QWidget *parent) : QDialog(parent)
{
    m_undo = new QUndoStack(this);
    buildForm();
}

TEditorForm::~TEditorForm() = default;

void TEditorForm::buildForm()
{
    setObjectName(QStringLiteral("EditorForm"));
    setWindowTitle(QStringLiteral("Редактор карт раскроя"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1032, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(81);
    OKButton = button(Panel1, "OKButton", QStringLiteral("Применить изменения и выйти"),
                      QRect(64, 16, 177, 25));
    CancelButton = button(Panel1, "CancelButton", QStringLiteral("Отменить изменения и выйти"),
                          QRect(64, 40, 177, 25));
    HorizontalButton =
        button(Panel1, "HorizontalButton", QStringLiteral("Соединить остатки по горизонтали"),
               QRect(376, 16, 185, 25));
    VertikalButton =
        button(Panel1, "VertikalButton", QStringLiteral("Соединить остатки по вертикали"),
               QRect(376, 40, 185, 25));
    HorizontalButton->setToolTip(QStringLiteral(
        "Выберите остаток щелчком; кнопка соединяет его с соседним остатком справа той же высоты"));
    VertikalButton->setToolTip(QStringLiteral(
        "Выберите остаток щелчком; кнопка соединяет его с соседним остатком снизу той же ширины"));
    UndoButton = button(Panel1, "UndoButton", QStringLiteral("Отменить"), QRect(256, 16, 112, 25));
    UndoButton->setToolTip(QStringLiteral("Отменить последнее изменение (Ctrl+Z)"));
    RedoButton = button(Panel1, "RedoButton", QStringLiteral("Повторить"), QRect(256, 40, 112, 25));
    RedoButton->setToolTip(QStringLiteral("Повторить отменённое изменение (Ctrl+Y)"));
    UndoAction = new QAction(QStringLiteral("Отменить"), this);
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = new QAction(QStringLiteral("Повторить"), this);
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    // Ctrl+Y as on Windows, and the platform's own redo keys besides.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
    RedoAction->setShortcuts(redoKeys);
    addAction(UndoAction);
    addAction(RedoAction);
    for (QAction *a : {UndoAction, RedoAction})
        a->setEnabled(false);
    UndoButton->setEnabled(false);
    RedoButton->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, UndoButton, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canUndoChanged, UndoAction, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, RedoButton, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, RedoAction, &QAction::setEnabled);
    connect(UndoButton, &QPushButton::clicked, m_undo, &QUndoStack::undo);
    connect(RedoButton, &QPushButton::clicked, m_undo, &QUndoStack::redo);
    connect(UndoAction, &QAction::triggered, m_undo, &QUndoStack::undo);
    connect(RedoAction, &QAction::triggered, m_undo, &QUndoStack::redo);
    updateJoinButtons();
    GroupBox1 = new QGroupBox(QStringLiteral("Параметры детали"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(688, 8, 305, 57);
    Info = new QLabel(GroupBox1);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setGeometry(10, 24, 290, 20);
    layout->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(Panel2, 1);

    DrawPanel = new QScrollArea(Panel2);
    DrawPanel->setObjectName(QStringLiteral("DrawPanel"));
    DrawPanel->setGeometry(0, 0, 1032, 112);
    DrawPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("DrawPanelContents"));
    m_strip->resize(1, 1);
    DrawPanel->setWidget(m_strip);

    Panel3 = new lamira::DropFrame(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel3->setGeometry(1, 121, 560, 250);
    Panel3->OnDrop = [this](QDropEvent &e) { Panel3DragDrop(e); };
    Panel7 = new lamira::DropFrame(Panel2);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel7->setGeometry(1, 376, 560, 250);
    Panel7->OnDrop = [this](QDropEvent &e) { Panel7DragDrop(e); };

    Panel4 = new QScrollArea(Panel2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(568, 120, 449, 505);
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("Panel4Contents"));
    m_list->resize(1, 1);
    Panel4->setWidget(m_list);

    // The carried piece follows the pointer over every part of the form.
    for (QWidget *w : {static_cast<QWidget *>(Panel2), static_cast<QWidget *>(Panel3),
                       static_cast<QWidget *>(Panel7), Panel4->viewport(), m_list,
                       DrawPanel->viewport(), m_strip}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setMouseTracking(true);

    connect(OKButton, &QPushButton::clicked, this, &TEditorForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEditorForm::CancelButtonClick);
    connect(HorizontalButton, &QPushButton::clicked, this, &TEditorForm::HorizontalButtonClick);
    connect(VertikalButton, &QPushButton::clicked, this, &TEditorForm::VertikalButtonClick);
}

// ---- opening and closing ----

void TEditorForm::prepare(lamira::CutRun &run, int slot)
{
    releaseEverything();
    m_undo->clear();
    m_edit.reset();
    m_shown = false;
    try {
        m_edit = std::make_unique<lamira::MapEdit>(run, slot);
        StripScale = m_edit->StripScale(DrawPanel->height());
        rebuildStrip();
        for (Detail *d : run.RunDetails)
            d->DragPanel = nullptr;
    } catch (const std::exception &) {
        // The editor opens with whatever was prepared and stays usable.
    }
    fitStrip();
    Info->clear();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TEditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TEditorForm::FormShow()
{
    if (!m_edit)
        return;
    EditorScale = m_edit->EditorScale(Panel3->width(), Panel3->height());
    DraggedPanel = nullptr;
    DragSource = nullptr;
    SelectedPanel = nullptr;
    m_carried = nullptr;
    m_sourceNode = nullptr;
    double top = 10;
    for (Detail *d : m_edit->TakeUncutDetails()) {
        newLoosePiece(*d, QPoint(10, int(top)));
        m_loose.push_back(d);
        top += d->Height * double(EditorScale) + 10;
    }
    fitList();
}

void TEditorForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TEditorForm::FormClose()
{
    if (!m_edit)
        return;
    releaseEverything();
    // The steps refer to the session's copies and records.
    m_undo->clear();
    const bool applied = m_edit->applied();
    if (!applied)
        m_edit->Cancel();
    m_edit->Finish();
    m_edit.reset();
    Info->clear();
    if (applied)
        emit editApplied();
}

void TEditorForm::releaseEverything()
{
    if (MapPanel *piece = DraggedPanel) {
        // A piece from the list area is one of the loose pieces below.
        if (m_sourceNode)
            delete piece;
    }
    DraggedPanel = nullptr;
    DragSource = nullptr;
    SelectedPanel = nullptr;
    m_carried = nullptr;
    m_sourceNode = nullptr;
    deleteCopyPanels();
    for (MapPanel *panel : std::as_const(m_panels)) {
        panel->hide();
        panel->deleteLater();
    }
    m_panels.clear();
    deleteLoosePieces();
    m_loose.clear();
    fitStrip();
    fitList();
    updateJoinButtons();
}

void TEditorForm::OKButtonClick()
{
    if (!m_edit) {
        accept();
        return;
    }
    // A piece still carried goes back first, so that a loose one is counted
    // among the list area's details and none is lost.
    cancelMove();
    const std::vector<Detail *> loose = m_loose;
    // The copies become the material's maps: their panels go now.
    deleteCopyPanels();
    deleteLoosePieces();
    m_loose.clear();
    m_edit->Apply(loose);
    accept();
}

void TEditorForm::CancelButtonClick()
{
    reject();
}

void TEditorForm::HorizontalButtonClick()
{
    joinFree(CTree::ToRight);
}

void TEditorForm::VertikalButtonClick()
{
    joinFree(CTree::ToBelow);
}

void TEditorForm::joinFree(int direction)
{
    if (!m_edit || !SelectedPanel)
        return;
    Snapshot before = snapshot();
    // Only compared with the nodes' panels: the join destroys it.
    const void *selected = SelectedPanel.data();
    bool joined = false;
    for (CTree *copy : {m_edit->UpperMap.get(), m_edit->LowerMap.get()}) {
        if (copy)
            joined = copy->JoinFree(direction, selected, this) || joined;
    }
    rebuildWorkAreas(false);
    if (joined)
        pushStep(QStringLiteral("Соединение остатков"), std::move(before));
}

void TEditorForm::updateJoinButtons()
{
    bool right = false;
    bool below = false;
    if (const MapPanel *selected = SelectedPanel; selected && selected->node()) {
        CTree &node = *selected->node();
        right = CTree::FindNeighbour(node.Root(), node, CTree::ToRight) != nullptr;
        below = CTree::FindNeighbour(node.Root(), node, CTree::ToBelow) != nullptr;
    }
    HorizontalButton->setEnabled(right);
    VertikalButton->setEnabled(below);
}

// ---- undo ----

TEditorForm::Snapshot TEditorForm::snapshot() const
{
    Snapshot s{m_edit->Snapshot(m_loose), {}};
    for (const Detail *d : m_loose) {
        const auto *piece = static_cast<const MapPanel *>(d->DragPanel);
        // A piece being carried from the list area lies at its home.
        s.positions.push_back(!piece || piece == DraggedPanel.data() ? PieceHome : piece->pos());
    }
    return s;
}

void TEditorForm::pushStep(const QString &text, Snapshot before)
{
    m_undo->push(new EditorStep(*this, text, std::move(before), snapshot()));
}

void TEditorForm::restore(const Snapshot &snapshot)
{
    if (!m_edit)
        return;
    cancelMove();
    Unselect(m_edit->UpperMap.get());
    Unselect(m_edit->LowerMap.get());
    deleteCopyPanels();
    deleteLoosePieces();
    m_edit->Restore(snapshot.state);
    m_loose = snapshot.state.Loose;
    rebuildStrip();
    rebuildWorkAreas(false);
    for (size_t i = 0; i < m_loose.size(); ++i)
        newLoosePiece(*m_loose[i], snapshot.positions.at(i));
    fitList();
    Info->clear();
}

void TEditorForm::deleteCopyPanels()
{
    if (!m_edit)
        return;
    for (const auto &copy : m_edit->EditorMaps)
        DeletePanels(*copy);
    for (CTree *copy : {m_edit->UpperMap.get(), m_edit->LowerMap.get()}) {
        if (copy)
            DeletePanels(*copy);
    }
}

void TEditorForm::deleteLoosePieces()
{
    for (Detail *d : m_loose) {
        delete static_cast<MapPanel *>(d->DragPanel);
        d->DragPanel = nullptr;
    }
}

void TEditorForm::rebuildStrip()
{
    int offset = 3;
    for (const auto &copy : m_edit->EditorMaps) {
        DeletePanels(*copy);
        BuildStripPanels(*copy, offset, StripScale);
        if (const MapPanel *root = panelOf(*copy))
            offset = root->x() + root->width() + 20;
    }
    fitStrip();
}

// ---- work areas ----

void TEditorForm::Panel3DragDrop(QDropEvent &event)
{
    putIntoWorkArea(0, MapPanel::draggedPanel(event.mimeData()));
}

void TEditorForm::Panel7DragDrop(QDropEvent &event)
{
    putIntoWorkArea(1, MapPanel::draggedPanel(event.mimeData()));
}

void TEditorForm::putIntoWorkArea(int area, quintptr draggedPanel)
{
    if (!m_edit)
        return;
    std::unique_ptr<CTree> &work = area == 0 ? m_edit->UpperMap : m_edit->LowerMap;
    QWidget *frame = area == 0 ? static_cast<QWidget *>(Panel3) : static_cast<QWidget *>(Panel7);
    lamira::OwnedMaps &strip = m_edit->EditorMaps;
    try {
        if (work) {
            // A detail carried from this copy could no longer be taken off
            // it once the copy is back in the strip: the move ends here.
            if (m_sourceNode && m_edit->WorkCopyOf(*m_sourceNode) == work.get())
                cancelMove();
            DeletePanels(*work);
            BuildStripPanels(*work, nextStripOffset(), StripScale);
            strip.push_back(std::move(work));
        }
        size_t found = strip.size();
        if (draggedPanel) {
            const auto *dragged = reinterpret_cast<const void *>(draggedPanel);
            for (size_t i = 0; i < strip.size(); ++i) {
                Unselect(m_edit->UpperMap.get());
                Unselect(m_edit->LowerMap.get());
                if (strip[i]->HasPanel(dragged)) {
                    found = i;
                    break;
                }
            }
        }
        if (found < strip.size()) {
            const MapPanel *root = panelOf(*strip[found]);
            const int removed = root ? root->width() : 0;
            DeletePanels(*strip[found]);
            work = std::move(strip[found]);
            strip.erase(strip.begin() + std::ptrdiff_t(found));
            BuildWorkPanels(*work, frame, EditorScale);
            for (size_t j = found; j < strip.size(); ++j)
                ShiftPanels(*strip[j], removed + 20);
        }
    } catch (const std::exception &) {
        // The step stops; the editor stays usable.
    }
    fitStrip();
}

void TEditorForm::rebuildWorkAreas(bool collapse)
{
    const std::pair<CTree *, QWidget *> areas[] = {{m_edit->UpperMap.get(), Panel3},
                                                   {m_edit->LowerMap.get(), Panel7}};
    for (const auto &[copy, frame] : areas) {
        if (!copy)
            continue;
        DeletePanels(*copy);
        BuildWorkPanels(*copy, frame, EditorScale);
        if (collapse)
            copy->Collapse(this);
    }
    SelectedPanel = nullptr;
    if (m_sourceNode) {
        DragSource = panelOf(*m_sourceNode);
        if (DragSource)
            DragSource->setColour(lamira::MapColours::fromRun(m_edit->run()).Editor);
    }
    updateJoinButtons();
}

// ---- helpers ----

void TEditorForm::fitStrip()
{
    int right = 1;
    int bottom = 1;
    for (const MapPanel *panel : std::as_const(m_panels)) {
        if (panel->parentWidget() == m_strip) {
            right = std::max(right, panel->x() + panel->width() + 3);
            bottom = std::max(bottom, panel->y() + panel->height() + 3);
        }
    }
    // Before the form was first shown the viewport still has a widget's
    // default size, a few pixels high: the maps set the height then.
    m_strip->resize(right, std::max(DrawPanel->viewport()->height(), bottom));
}

void TEditorForm::fitList()
{
    int right = 1;
    int bottom = 1;
    for (const MapPanel *piece : m_list->findChildren<MapPanel *>(Qt::FindDirectChildrenOnly)) {
        if (piece->isHidden())
            continue;
        right = std::max(right, piece->x() + piece->width() + 10);
        bottom = std::max(bottom, piece->y() + piece->height() + 10);
    }
    m_list->resize(std::max(right, Panel4->viewport()->width()),
                   std::max(bottom, Panel4->viewport()->height()));
}

bool TEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == Panel2)
            DrawPanel->setGeometry(0, 0, Panel2->width(), 112);
        break;
    case QEvent::MouseMove:
        CarriedPieceMouseMove(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == Panel2 || watched == Panel3 || watched == Panel7) {
            Panel3MouseDown(*mouse);
        } else if (watched == Panel4->viewport() || watched == m_list) {
            Panel4MouseDown(*mouse, m_list->mapFromGlobal(mouse->globalPosition().toPoint()));
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
