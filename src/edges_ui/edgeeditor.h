#pragma once

#include "store/ordercontent.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QPushButton;
class EdgeCell;

// The editor of a row's edges: one band choice per side, arranged around a
// picture of the detail (Д1 above, Д2 below, Ш1 left, Ш2 right), and "Все
// стороны", which sets the four at once. Each choice offers "нет" and the
// bands of the bank; a side naming a band the bank no longer holds keeps it
// as a red entry until another is chosen.
class TEdgeEditor final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEdgeEditor)

public:
    explicit TEdgeEditor(QWidget *parent = nullptr);

    // Shows the editor modally on `start`; the edges chosen, or nothing
    // when it was cancelled.
    std::optional<lamira::LineEdges> edit(const lamira::LineEdges &start, const QStringList &bands);

    // Fills the choices; what edit() does before showing.
    void load(const lamira::LineEdges &start, const QStringList &bands);
    // The edges the four choices show.
    lamira::LineEdges chosen() const;

    std::array<QComboBox *, 4> SideBoxes; // Д1, Д2, Ш1, Ш2
    QComboBox *AllSides;                  // "все стороны"
    EdgeCell *Picture;
    QPushButton *OKButton;
    QPushButton *CancelButton;

private:
    void fill(QComboBox *box, const QString &current);
    void allSidesChosen(int index);
    void showPicture();

    QStringList m_bands;
};
