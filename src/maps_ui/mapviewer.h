#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class TCountForm;
class TEditorForm;

namespace lamira {
class CTree;
class CutNumbersOverlay;
class CutRun;
class DeepOffer;
class MapPanel;
} // namespace lamira

// The maps tab ("Карты раскроя"): the tool bar with navigation, layout,
// editor, material filter and zoom, and the drawing area where every map
// shown is a set of panels, one for the sheet and one for each free area and
// placed detail, to scale in the run's colours.
//
// The viewer reads and changes the run's results and view values held by a
// CutRun (Maps, the material map store, MapScale); it keeps no copy of them.
// The zoom and the layout are the viewer's own. Until a run is shown, every
// button does nothing.
class MapViewer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MapViewer)

public:
    explicit MapViewer(QWidget *parent = nullptr);
    ~MapViewer() override;

    // After a successful cut run: the material filter lists the run's
    // materials and "Все" (chosen), map 1 in layout 1x1 at zoom 1.0, the
    // scale worked out from the drawing area's size, the fill percentage of
    // the last material, and the tab is asked to show itself.
    void showRun(lamira::CutRun &run);
    // Before a new cut run replaces the maps: every panel goes (without
    // touching the old maps) and the viewer shows nothing until showRun.
    void forgetRun();
    // The run shown no longer matches the cutting job: the information line
    // says so ("устарел") until the run is replaced.
    void setStale(bool stale);
    bool isStale() const { return m_stale; }
    // Whether the run shown may be accepted into the stock of remnants (a
    // kept run that keeps remnants) and whether it has been: the tool bar
    // offers "Принять раскрой", or "Отменить принятие" in its place, and the
    // editor asks before it changes the maps of an accepted run. A run newly
    // shown offers neither.
    enum class Acceptance
    {
        None,
        Open,
        Accepted
    };
    void setAcceptance(Acceptance acceptance);
    Acceptance acceptance() const { return m_acceptance; }
    // The run's notes on the information line, in full: "устарел" and the
    // run's messages that only inform (CutRun::IsNote).
    QString runNote() const;
    lamira::CutRun *run() const { return m_run; }

    // The windows the tool bar opens; created once by the program.
    void setCountForm(TCountForm *form);
    void setEditorForm(TEditorForm *form);
    // The deep search after a usual run: while it offers better maps, the
    // tool bar shows what they save with "Применить" (or, once applied,
    // "Вернуть"); opening the editor drops the offer.
    void setDeepOffer(lamira::DeepOffer *offer);

    // Redraws the current map and the further maps of the layout.
    void ShowMaps();
    // Panels of one map at the offset (dx, dy) in millimetres, moved `band`
    // pixels down (the caption bands of a layout).
    void CreatePanels(lamira::CTree &map, int dx, int dy, int band = 0);
    // Moves and resizes the map's existing panels (and its caption) for the
    // current zoom.
    void LayoutPanels(lamira::CTree &map, int dx, int dy, int band = 0);
    void DeletePanels(lamira::CTree &map);
    // The number of each cut on its line over the maps shown (the setting
    // "Номера резов на картах"); off until set.
    void setCutNumbers(bool shown);
    bool cutNumbersShown() const { return m_showCutNumbers; }
    // Gives every panel of the map its kind's colour again.
    void Recolour(lamira::CTree &map);
    // After the run's colours changed: the drawing area's background and
    // every map shown.
    void applyColours();

    // The panel showing the node, if this viewer made it.
    lamira::MapPanel *panelOf(const lamira::CTree &node) const;
    // Number of the current map (Edit2), 1-based; 0 when none.
    int currentMap() const;
    // Zoom factor of the drawing (the scale bar's position x 0.1).
    float mapZoom() const { return MapZoom; }
    // How many maps are shown side by side: 1 to 6.
    int viewMode() const { return ViewMode; }

    // Tool bar.
    void FirstButtonClick();  // "<<": map 1
    void SpeedButton3Click(); // "<": the previous map
    void SpeedButton4Click(); // ">": the next map
    void LastButtonClick();   // ">>": the last map
    void ScaleBarChange();    // "Масштаб": the zoom of the maps shown
    void CountButtonClick();  // the layout chooser under the button
    void ComboBox1Change(); // "Выбор материала": the maps of one material or "Все"
    void EditorButtonClick(); // "Редактор": the map editor on the current map
    // "Печать": asks for the maps shown to be printed (printRequested).
    void PrintButtonClick();
    // The layout chooser picked a layout: its maps are drawn to fit the
    // visible drawing area at zoom 1.0, the scale bar zooms from there.
    void chooseViewMode(int viewMode);
    // After the editor closed: map 1 at zoom 1.0, the tab shown.
    void showFirstMap();

    // Viewer panels: the note while a button is held.
    void MapPanelMouseDown(lamira::MapPanel &panel, QMouseEvent &event);
    void MapPanelMouseUp(lamira::MapPanel &panel, QMouseEvent &event);
    // The note's text for a panel: "Бок 720 x 560", "Остаток 600 x 400",
    // nothing for a sheet.
    static QString noteText(const lamira::CTree &node);
    // The caption above a map of a layout of several maps: its number, the
    // number of maps and how many sheets it stands for ("3 / 12 · 2 шт.").
    static QString mapCaption(int number, int maps, int count);
    // " · остаток О-17" after the caption of a map cut from a stock remnant.
    static QString remnantSuffix(const lamira::CTree &map);
    // " · 16 мм" after a material's name in the filter and the map captions;
    // nothing when the material has no thickness.
    static QString thicknessSuffix(double thickness);
    QString thicknessOf(const lamira::CTree &map) const;
    // The caption shown above the map, if any.
    QLabel *captionOf(const lamira::CTree &map) const;

    QFrame *Panel3;                // the tool bar
    QFrame *Panel6;                // the box of the four navigation buttons
    QToolButton *FirstButton;      // "<<"
    QToolButton *SpeedButton3;     // "<"
    QLineEdit *Edit2;              // the number of the current map
    QToolButton *SpeedButton4;     // ">"
    QToolButton *LastButton;       // ">>"
    QToolButton *CountButton;      // the layout shown ("1x1", "2x2", ...)
    QToolButton *EditorButton;     // "Редактор"
    QToolButton *PrintButton;      // "Печать"
    QToolButton *AcceptButton;     // "Принять раскрой"
    QToolButton *UndoAcceptButton; // "Отменить принятие", in its place
    QLabel *Label3;                // "Выбор материала"
    QComboBox *ComboBox1;          // the material filter
    QLabel *Label2;                // "Масштаб"
    QSlider *ScaleBar;             // the zoom, 0 to 20 (x 0.1)
    QLabel *StaticText6; // "Общий процент заполнения листов : ... %"
    QLabel *Label1;      // the information line of the current map
    QLabel *RunNote;     // the run's notes, on the information line after Label1
    // The band metres and the price of the whole run, under Label1; shown
    // only when the run knows bands or prices.
    QLabel *CostText;
    QScrollArea *DrawPanel; // the drawing area of the maps
    QFrame *DeepOfferBar;   // the deep search's offer, right of the tool bar's controls
    QLabel *DeepOfferLabel; // "Глубокая оптимизация: −N листов, −A м² (−P %)"
    QPushButton *DeepApplyButton;  // "Применить": the deep maps are shown
    QPushButton *DeepRevertButton; // "Вернуть": the usual maps come back
    QPointer<QLabel> NotePanel;    // the note of a panel while a button is held on it

signals:
    // The maps tab should become visible and active.
    void showTabRequested();
    // "Печать": the maps of the material shown should be printed; an empty
    // name for "Все", every material.
    void printRequested(const QString &material);
    // "Принять раскрой" and "Отменить принятие" were pressed.
    void acceptRequested();
    void undoAcceptRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolBar();
    void buildDeepOfferBar();
    void showDeepOffer();
    // Places the offer (beside the controls or on a line of its own) and
    // sizes the tool bar to its lines.
    void layOutToolBar();
    void gotoMap(int number);
    void deleteAllPanels(); // without reading any node
    void deletePanelsOfStore();
    void setZoomToOne();
    // MapScale for the current ViewMode and the drawing area's size.
    void fitScale();
    void addCaption(lamira::CTree &map, const QString &text);
    void styleCaption(QLabel *caption) const;
    // Moves the map's caption above its sheet panel.
    void placeCaption(const lamira::CTree &map);
    // Puts the map's cut numbers over its sheet panel, when they are shown.
    void placeCutNumbers(const lamira::CTree &map);
    void setInfoOfMap(int number);
    // Label1 shows the map's information, the run's notes follow it.
    void setInfoLine(const QString &mapInfo);
    // "Общий процент заполнения листов" of the materials the filter shows.
    void showFill();
    // CostText from the run's maps of every material, as they stand.
    void showCosts();
    void fitDrawingArea();
    // Spacing of the layouts: MaxSheetWidth/Height, widened to the largest
    // sheet shown so that maps of several materials never overlap.
    QSize layoutSheet() const;

    lamira::CutRun *m_run = nullptr;
    float MapZoom = 1;            // the scale bar's position x 0.1
    int ViewMode = 1;             // the layout: 1 to 6 maps side by side
    QWidget *m_drawing = nullptr; // DrawPanel's content: parent of the panels
    QSet<lamira::MapPanel *> m_panels;
    // Captions of the maps shown in a layout of several maps, by map; the
    // key is only compared, never followed.
    QHash<const lamira::CTree *, QLabel *> m_captions;
    // The cut numbers over the maps shown, by map (compared, never followed).
    QHash<const lamira::CTree *, lamira::CutNumbersOverlay *> m_cutNumbers;
    bool m_showCutNumbers = false;
    TCountForm *m_countForm = nullptr;
    TEditorForm *m_editorForm = nullptr;
    lamira::DeepOffer *m_deepOffer = nullptr;
    QStringList m_notes; // the run's messages that only inform
    bool m_stale = false;
    Acceptance m_acceptance = Acceptance::None;
};
