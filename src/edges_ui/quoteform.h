#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace lamira {
class CutRun;
}

// "Стоимость заказа": the breakdown of a quote, from the maps of a cut run of
// one order: per material the sheets, their area, price and cost; per band
// its metres, price and cost; the cuts; the total; and what the run could
// not cut, with the messages that say why.
class TQuoteForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQuoteForm)

public:
    explicit TQuoteForm(QWidget *parent = nullptr);

    // Fills the form from the run (its maps of every material, its uncut
    // details and messages); `notes` go first among the remarks.
    void showRun(const lamira::CutRun &run, const QStringList &notes = {});

    QTableWidget *QuoteGrid;  // article, amount, price, sum
    QLabel *TotalLabel;       // "Итого: ... руб."
    QPlainTextEdit *NotesBox; // the run's messages and what it left uncut
    QPushButton *CloseButton;

private:
    void addRow(const QString &article, const QString &amount, const QString &price,
                const QString &sum, bool heading = false);
};
