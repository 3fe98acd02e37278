#pragma once

#include "cutting/panelhook.h"
#include "maps_ui/mapedit.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

class QAction;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QUndoStack;

namespace lamira {
class CTree;
class CutRun;
class DropFrame;
class MapEdit;
class MapPanel;
struct Detail;
} // namespace lamira

// The map editor ("Редактор карт раскроя"): the maps of one material as one
// copy per physical sheet in a strip; two work areas that take copies
// dragged from the strip; a list area with the material's uncut details as
// loose pieces. Placed details are picked up with a click and carried to a
// free area of a work area (if they fit) or to the list area; loose pieces
// are picked up with the left button and turned with the right one; the
// right button over the work areas cancels a move; a selected free area is
// joined with its right or lower neighbour. Every change (a detail dropped
// on a free area or into the list area, a turn, a join) can be undone and
// redone ("Отменить", "Повторить", Ctrl+Z, Ctrl+Y) back to the opening.
// "Применить изменения и выйти" puts the copies in place of the material's
// maps; every other way out drops the edit and leaves the run's results as
// they were.
class TEditorForm final : public QDialog, private lamira::PanelHook
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditorForm)

public:
    explicit TEditorForm(QWidget *parent = nullptr);
    ~TEditorForm() override;

    // Opens an edit of the material of the store's slot: the copies in the
    // strip. The maps tab's own panels must be gone. Show the form next
    // (exec); FormShow then fills the list area.
    void prepare(lamira::CutRun &run, int slot);
    // The session while the form is open.
    lamira::MapEdit *edit() const { return m_edit.get(); }

    // Form.
    void FormShow();              // the uncut details as loose pieces in the list area
    void FormClose();             // drops an edit that was not applied
    void OKButtonClick();         // "Применить изменения и выйти"
    void CancelButtonClick();     // "Отменить изменения и выйти"
    void HorizontalButtonClick(); // "Соединить остатки по горизонтали"
    void VertikalButtonClick();   // "Соединить остатки по вертикали"
    // A drop on a work area; the data name the strip picture dragged.
    void Panel3DragDrop(QDropEvent &event); // on the upper work area
    void Panel7DragDrop(QDropEvent &event); // on the lower work area
    // area 0 is Panel3 (upper), 1 is Panel7 (lower).
    void putIntoWorkArea(int area, quintptr draggedPanel);
    // Right button on the background or a work area: cancel the move.
    void Panel3MouseDown(QMouseEvent &event);
    // A press in the list area at `at` (its own coordinates).
    void Panel4MouseDown(QMouseEvent &event, QPoint at);
    // Left button: pick the piece up; right button: turn it.
    void LoosePieceMouseDown(lamira::MapPanel &piece, QMouseEvent &event);
    // The carried piece follows the pointer (screen position).
    void CarriedPieceMouseMove(QPoint globalPos);

    // Panels of the copies.
    void BuildWorkPanels(lamira::CTree &copy, QWidget *area, float scale); // in a work area
    void BuildStripPanels(lamira::CTree &copy, int offset, float scale);   // a strip picture
    void ShiftPanels(lamira::CTree &copy, int dx); // a strip picture moved left by dx
    void DeletePanels(lamira::CTree &copy);
    void Unselect(lamira::CTree *copy); // the copy's selected free area back to normal
    // A click on a placed detail: it is picked up and carried.
    void PlacedDetailClick(lamira::MapPanel &panel, QMouseEvent &event);
    void PlacedDetailMouseDown(lamira::MapPanel &panel, QMouseEvent &event); // right: cancel
    // Left button: the carried piece is dropped there, or the area selected;
    // right button: cancel the move.
    void FreeAreaMouseDown(lamira::MapPanel &panel, QMouseEvent &event);

    // The panel showing the node, if this form made it.
    lamira::MapPanel *panelOf(const lamira::CTree &node) const;
    // The loose pieces in the list area (a piece carried from there counts).
    const std::vector<lamira::Detail *> &looseDetails() const { return m_loose; }
    // The detail being carried, if any.
    lamira::Detail *carriedDetail() const { return m_carried; }
    // The copy standing for a strip picture's panel.
    lamira::CTree *stripCopyOf(const lamira::MapPanel *panel) const;
    // Where the next strip picture goes: right of the last one, or 3.
    int nextStripOffset() const;
    // The "Параметры детали" text of a detail.
    static QString infoText(const lamira::Detail &detail);
    static QString sizeCaption(int width, int height);

    QFrame *Panel1;                // the button bar
    QPushButton *OKButton;         // "Применить изменения и выйти"
    QPushButton *CancelButton;     // "Отменить изменения и выйти"
    QPushButton *HorizontalButton; // "Соединить остатки по горизонтали"
    QPushButton *VertikalButton;   // "Соединить остатки по вертикали"
    QPushButton *UndoButton;       // "Отменить": the last change
    QPushButton *RedoButton;       // "Повторить": the change last undone
    QAction *UndoAction;           // Ctrl+Z
    QAction *RedoAction;           // Ctrl+Y
    QGroupBox *GroupBox1;          // "Параметры детали"
    QLabel *Info;                  // the carried or clicked detail's name and size
    QFrame *Panel2;                // everything below the button bar
    QScrollArea *DrawPanel;        // the strip of copies, one picture per sheet
    lamira::DropFrame *Panel3;     // the upper work area
    lamira::DropFrame *Panel7;     // the lower work area
    QScrollArea *Panel4;           // the list area of loose pieces

    float StripScale = 0;                     // pixels per millimetre of the strip pictures
    float EditorScale = 1;                    // pixels per millimetre of the work and list areas
    QPoint PieceHome;                         // where a loose piece picked up lay in the list area
    QPointer<lamira::MapPanel> DraggedPanel;  // the piece being carried
    QPointer<lamira::MapPanel> DragSource;    // the placed detail it was taken from
    QPointer<lamira::MapPanel> SelectedPanel; // the free area selected for joining

    // The changes of the session, to undo and redo.
    QUndoStack *undoStack() const { return m_undo; }

signals:
    // An edit was applied: the run's maps are the edited ones, sorted and
    // merged (sent before the form's finished()).
    void editApplied();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // PanelHook: the tree drops a node or frees a detail's place.
    void DestroyPanel(lamira::CTree &node) override;
    void MakeFreePanel(lamira::CTree &node) override;

    void buildForm();
    lamira::MapPanel *newPanel(lamira::CTree *node, QWidget *parent, const QRect &geometry);
    void releasePanel(lamira::MapPanel *panel);
    void setFreeAreaPanel(lamira::MapPanel &panel, const lamira::CTree &node);
    lamira::MapPanel *newLoosePiece(lamira::Detail &detail, QPoint at);
    void makeLoose(lamira::MapPanel &piece, lamira::Detail &detail, QPoint at);
    // The carried piece goes back: a piece from a map is discarded and its
    // source shows the detail again; a loose piece returns to PieceHome.
    void cancelMove();
    void liftToPointer(lamira::MapPanel &piece, QPoint globalPos);
    void rebuildWorkAreas(bool collapse);
    void joinFree(int direction);
    // The join buttons are enabled only for a selected free area that has
    // a neighbour to join with in their direction.
    void updateJoinButtons();

    // Undo: what the session shows, and putting it back.
    struct Snapshot
    {
        lamira::MapEdit::State state;
        std::vector<QPoint> positions; // of the list area's pieces
    };
    friend class EditorStep;
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);
    // After a change: the step from `before` to now goes on the undo stack.
    void pushStep(const QString &text, Snapshot before);
    // The strip pictures drawn anew from the left, in strip order.
    void rebuildStrip();
    // The panels of every copy (strip and work areas) go.
    void deleteCopyPanels();
    // The list area's pieces go; the details stay in the list.
    void deleteLoosePieces();

    void fitStrip();
    void fitList();
    void releaseEverything();

    std::unique_ptr<lamira::MapEdit> m_edit;
    bool m_shown = false;
    QWidget *m_strip = nullptr;        // DrawPanel's content: the strip pictures
    QWidget *m_list = nullptr;         // Panel4's content: the loose pieces
    QSet<lamira::MapPanel *> m_panels; // strip and work-area panels
    std::vector<lamira::Detail *> m_loose;
    lamira::Detail *m_carried = nullptr;
    // The node the carried piece came from: DragSource is found again
    // through it when the work areas get new panels.
    lamira::CTree *m_sourceNode = nullptr;
    QUndoStack *m_undo = nullptr;
};
