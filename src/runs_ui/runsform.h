#pragma once

#include "reports/reportbuilder.h"
#include "store/runstore.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace lamira {
class Database;
}

// "Раскрои": the kept cut runs, the newest first, each with its date, the
// date of its last applied edit, its orders, materials, sheets, fill
// percentage and workstation. The selected run is opened on the maps tab,
// printed again (one of the four reports, built from the kept run without
// touching the maps tab) or deleted (after a question). The main window
// decides what opening and printing mean.
class TRunsForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRunsForm)

public:
    // Opens the kept run on the maps tab; true when it is shown there.
    using Opener = std::function<bool(qint64 id)>;
    // Builds and previews a report of the kept run.
    using Printer = std::function<void(qint64 id, lamira::ReportKind kind)>;
    // The kept run has been deleted.
    using Remover = std::function<void(qint64 id)>;

    explicit TRunsForm(lamira::Database &database, QWidget *parent = nullptr);

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setPrinter(Printer printer) { m_printer = std::move(printer); }
    void setRemover(Remover remover) { m_remover = std::move(remover); }

    // Reads the list again; the selection stays on the same run while it is
    // kept, else on the first. False (and the error shown) when the
    // database fails.
    bool refresh();
    const QList<lamira::RunStore::Entry> &entries() const { return m_entries; }
    std::optional<lamira::RunStore::Entry> selectedEntry() const;
    void selectRow(int row);

    // "Открыть" (and a double click): the run on the maps tab, the window
    // closes.
    void OpenRunButtonClick();
    // An entry of "Печать": that report of the selected run.
    void print(lamira::ReportKind kind);
    // "Удалить": asks, then deletes the selected run.
    void DeleteRunButtonClick();

    QTableWidget *RunsGrid;
    QPushButton *OpenRunButton;   // "Открыть"
    QPushButton *PrintRunButton;  // "Печать", with PrintMenu
    QPushButton *DeleteRunButton; // "Удалить"
    QPushButton *CloseButton;     // "Закрыть"
    QMenu *PrintMenu;
    QAction *PrintStatistics; // "Статистика и список листов"
    QAction *PrintDetails;    // "Список деталей"
    QAction *PrintMaps;       // "Карты раскроя"
    QAction *PrintFull;       // "Полный отчет"

protected:
    void showEvent(QShowEvent *event) override;

private:
    lamira::Database &m_database;
    QList<lamira::RunStore::Entry> m_entries;
    Opener m_opener;
    Printer m_printer;
    Remover m_remover;
};
