#pragma once

#include "app/openorder.h"
#include "cutting/cutrun.h"
#include "store/ordercontent.h"

#include <QList>
#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class CutJobTab;
class MapViewer;
class TBandBankForm;
class TBankOfMaterialsForm;
class TBankOfProductsForm;
class TCalendarForm;
class TDialogForm;
class TEditInfoMake;
class TFormAbout;
class TFormAddDetail;
class TInfoProgress;
class TOrderSheet;
class TOrdersForm;
class TQuoteForm;
class TSettingsForm;
class TRemnantStockForm;
class TAddressInfoForm;
class TLogoDlg;
class TRunsForm;

namespace lamira {
class Database;
class DeepOffer;
class Progress;
class RunKeeper;
struct JobOrders;
struct RunOrigin;
} // namespace lamira

// The main window: title, tool bar, main menu, the order sheet (the order's
// header on Panel4 and its products in ScrollBox1, kept by TOrderSheet) and
// the cutting pages (PageControl1: the cutting job, the maps). It holds the
// program's database, the windows it opens, the open order (OpenOrder, which
// runs its life: new, open, save, save as, commit with "OK", storing before
// cutting) and the results of the last cut run; its handlers show what those
// give back.
class TMainForm final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)

public:
    explicit TMainForm(lamira::Database &database, QWidget *parent = nullptr);
    ~TMainForm() override;

    lamira::Database &database() const { return m_database; }
    TInfoProgress *infoProgress() const { return m_infoProgress; }
    void setInfoProgress(TInfoProgress *progress) { m_infoProgress = progress; }
    // The windows this one opens; each created once at start-up.
    void setCalendarForm(TCalendarForm *form) { m_calendarForm = form; }
    void setOrdersForm(TOrdersForm *form);
    void setDialogForm(TDialogForm *form);
    void setFormAbout(TFormAbout *form) { m_formAbout = form; }
    void setBankOfMaterialsForm(TBankOfMaterialsForm *form) { m_bankOfMaterialsForm = form; }
    void setRemnantStockForm(TRemnantStockForm *form) { m_remnantStockForm = form; }
    void setBankOfProductsForm(TBankOfProductsForm *form);
    void setFormAddDetail(TFormAddDetail *form);
    // "Банки" → "Кромка"; the order sheet's cells follow the bank when it
    // closes.
    void setBandBankForm(TBandBankForm *form) { m_bandBankForm = form; }
    // The breakdown "Рассчитать стоимость" shows.
    void setQuoteForm(TQuoteForm *form) { m_quoteForm = form; }
    // "Настройки": the settings form, whose "OK" recolours the maps of the
    // last run, the company information and the logo dialogs.
    void setSettingsForms(TSettingsForm *settings, TAddressInfoForm *address, TLogoDlg *logo);
    // "Раскрой" → "Раскрои": the kept runs, to open, print or delete.
    void setRunsForm(TRunsForm *form);

    // The results of the last cut run that produced maps (Maps, the material
    // map store, RunDetails, UncutDetails, the run parameters), which the
    // maps tab, the editor and the reports read; null before the first.
    lamira::CutRun *cutRun() const { return m_cutRun.get(); }
    // Where the cut run shows its progress and learns of a cancel: the
    // progress window unless another display is given.
    void setRunProgress(lamira::Progress *progress) { m_runProgress = progress; }
    // Cuts the job marked in the database into `run` as "В раскрой" does:
    // progress, messages as they arise (those that only inform go to the
    // maps tab's information line instead), the hourglass while it cuts. A
    // failure is shown and gives NothingToCut; a cancel gives Cancelled
    // silently. `origin`, when given, gets where the run comes from (the
    // job as read, the job list, its order).
    lamira::CutOutcome cutMarkedJob(lamira::CutRun &run, lamira::RunOrigin *origin = nullptr);
    // After a run that made maps: the deep search when the Settings row asks
    // for it ("Глубокая", for up to its OptimizationTime seconds), with the
    // sheet area saved so far in the progress window; "Отменить" ends the
    // search and keeps the best maps found, which never need more sheet area
    // than the run's own. Returns the seconds the search was given, 0 when
    // there was none.
    int deepenRun(lamira::CutRun &run);
    // Keeps the cut runs in the database and knows where the run shown
    // comes from.
    lamira::RunKeeper *runKeeper() const { return m_keeper; }
    // After a usual run, the deep search in the background for the Settings
    // row's OptimizationTime seconds and the offer of its maps on the maps tab.
    lamira::DeepOffer *deepOffer() const { return m_deepOffer; }

    // The order sheet.
    TOrderSheet *orderSheet() const { return m_sheet; }
    const QList<TEditInfoMake *> &ProductPanels() const;
    TEditInfoMake *AddProductPanel();
    void ClearProductPanels();
    // The open order as the sheet shows it.
    lamira::OrderContent sheetContent() const;
    // The help file: the current directory and "HELP Lamira 2.0 SE.chm".
    static QString helpFile();

    // Order lifecycle.
    void OrderButtonClick(); // "Заказ": its menu
    void NewItemClick();     // "Новый"
    void OpenItemClick();    // "Открыть": the order list
    // "OK" of the order list: fills the sheet with the order.
    void OKButtonClick(const lamira::OrderListEntry &order);
    void SaveItemClick();     // "Сохранить"
    void SaveAsItemClick();   // "Сохранить как...": asks for the copy's name
    void SpeedButton7Click(); // "OK": stores a new order, saves a stored one
    void OrdersButtonClick(); // "Заказы": the order sheet instead of the cutting pages

    // Order file.
    // "Сохранить в файл": the sheet into the file chosen in SaveDialog1,
    // ".dsc" always appended.
    void N13Click();
    // "Открыть из файла": a new order filled from the file chosen in
    // OpenDialog1; a file that is refused leaves the sheet as it was.
    void N14Click();
    // Opens the order file as "Открыть из файла" does once a file is chosen
    // (the order file handed to the program on its command line): a file
    // that is missing or refused is reported and leaves the sheet as it was.
    void openOrderFile(const QString &path);

    // Cutting.
    // "Раскрой": saves the open order and makes it the whole cutting job.
    void CutButtonClick();
    void N6Click(); // "Отправить в раскрой"
    // "В раскрой": cuts the job; the maps tab shows the maps of a run that
    // made some, which is kept in the database, while a cancelled run or one
    // with nothing to cut leaves the last results and the maps tab as they
    // were.
    void SpeedButton1Click();

    // The stock of remnants: "Принять раскрой" for the kept run shown,
    // "Отменить принятие" of this workstation's last acceptance, and which
    // of the two the maps tab offers.
    void acceptRun();
    void undoAcceptance();
    void showAcceptance();

    // Kept runs.
    void RunsItemClick(); // "Раскрои"
    // Shows the kept run on the maps tab; false (the user told why) when it
    // cannot be read.
    bool openKeptRun(qint64 id);
    // A report of the kept run, built from it as it was kept.
    void printKeptRun(qint64 id, int reportKind);
    // The kept run was deleted; when it is the one shown, the maps tab
    // empties.
    void keptRunRemoved(qint64 id);
    // The map editor applied an edit: the run is kept again.
    void runEdited();
    // The cutting job may have changed: the run shown is marked "устарел"
    // when it no longer matches.
    void checkJob();

    // Reports.
    // "Отчеты": PopupMenu2 under the button, or "Нет раскроенных деталей"
    // without a cut run's details and maps.
    void ReportButtonClick();
    void N7Click();
    void N15Click(); // "Статистика и список листов"
    void N16Click(); // "Список деталей"
    void N17Click(); // "Карты раскроя"
    void N18Click(); // "Полный отчет"
    // "Печать" of the maps tab: the map report of the material shown (every
    // material for an empty name) after the print dialog.
    void printShownMaps(const QString &material);
    void EdgeReportItemClick(); // "Кромка": the band metres per band and detail

    // Banks.
    void BankOfMaterialsButtonClick(); // "Банк материалов"
    void RemnantStockItemClick();      // "Склад остатков"
    void BankOfProductsButtonClick();  // "Банк изделий"
    void ImportFromBankItemClick();    // "Импорт из банка изделий"
    void N8Click(); // "Перейти к работе с банком материалов"
    void N9Click(); // "Перейти к работе с банком изделий"
    void BandBankItemClick(); // "Банки" → "Кромка"

    // "Рассчитать стоимость": cuts the order as the sheet shows it, alone,
    // in the progress window (nothing is stored, the cutting job is not
    // touched) and shows what it costs: material, bands, cuts, total.
    void QuoteButtonClick();

    // Sheet.
    void ProductsButtonClick();   // "Изделия": its menu
    void CreateItemClick();       // "Добавить": an empty product panel
    void ComponentsButtonClick(); // "Детали": shows or hides the rows of every panel
    void DateEdit2Click();        // the calendar under "Дата сдачи"

    // Frame.
    void FormShow(); // the first showing: a new order
    // The question on closing; CanClose false keeps the window open.
    void FormCloseQuery(bool &CanClose);
    void N1Click();  // "Выход": closes the window, which ends the program
    void N5Click();  // "Перейти к работе с заказами"
    void N10Click(); // "Справка"
    void SettingsItemClick();
    void N19Click(); // "Информация о компании"
    void N20Click(); // "Логотип производителя"
    void N11Click(); // "О программе"

    // Tool bar.
    QFrame *Panel1;                     // the tool bar
    QToolButton *OrdersButton;          // "Заказы"
    QToolButton *CutButton;             // "Раскрой"
    QToolButton *ReportButton;          // "Отчеты"
    QToolButton *BankOfMaterialsButton; // "Банк материалов"
    QToolButton *BankOfProductsButton;  // "Банк изделий"

    // Main menu.
    QMenuBar *MainMenu1;
    QMenu *N4;         // "Операции"
    QAction *N5;       // "Перейти к работе с заказами"
    QAction *N6;       // "Отправить в раскрой"
    QAction *N7;       // "Показать отчет по текущему раскрою"
    QAction *N8;       // "Перейти к работе с банком материалов"
    QAction *N9;       // "Перейти к работе с банком изделий"
    QMenu *RunMenu;    // "Раскрой"
    QAction *RunsItem; // "Раскрои"
    QMenu *BanksMenu;  // "Банки"
    QAction *MaterialsBankItem; // "Банк материалов"
    QAction *ProductsBankItem;  // "Банк изделий"
    QAction *RemnantStockItem;  // "Склад остатков"
    QAction *BandBankItem;      // "Кромка"
    QMenu *N2;                  // "Настройки"
    QAction *SettingsItem;      // "Параметры"
    QAction *N19;               // "Информация о компании"
    QAction *N20;               // "Логотип производителя"
    QMenu *N3;                  // "Помощь"
    QAction *N10;               // "Справка"
    QAction *N11;               // "О программе"
    QAction *N1;                // "Выход"

    // The order sheet: the order's header on Panel4, the buttons beside it
    // and the scroll box of product panels, which go into ProductArea above
    // its closing stretch.
    QFrame *Panel4;                // the order's header
    QLineEdit *NumberEdit;         // "№"
    QLineEdit *NameEdit;           // "Наименование"
    QLineEdit *DateEdit1;          // "Дата создания"
    QLineEdit *DateEdit2;          // "Дата сдачи" (a click opens the calendar)
    QLineEdit *CustomerEdit;       // "Заказчик"
    QLineEdit *CommentEdit;        // "Примечание"
    QToolButton *OrderButton;      // "Заказ"
    QToolButton *ProductsButton;   // "Изделия"
    QToolButton *ComponentsButton; // "Детали"
    QToolButton *QuoteButton;      // "Рассчитать стоимость"
    QToolButton *SpeedButton7;     // "OK"
    QScrollArea *ScrollBox1;       // the product panels
    QVBoxLayout *ProductArea;

    QMenu *OrderButtonMenu;      // of OrderButton
    QAction *NewItem;            // "Новый"
    QAction *OpenItem;           // "Открыть"
    QAction *SaveItem;           // "Сохранить"
    QAction *SaveAsItem;         // "Сохранить как..."
    QMenu *PopupMenu2;           // of ReportButton: the four reports
    QAction *N15;                // "Статистика и список листов"
    QAction *N16;                // "Список деталей"
    QAction *N17;                // "Карты раскроя"
    QAction *N18;                // "Полный отчет"
    QAction *EdgeReportItem;     // "Кромка"
    QAction *N13;                // "Сохранить в файл"
    QAction *N14;                // "Открыть из файла"
    QFileDialog *SaveDialog1;    // the order file for N13
    QFileDialog *OpenDialog1;    // the order file for N14
    QMenu *PopupMenu1;           // of ProductsButton
    QAction *CreateItem;         // "Добавить"
    QAction *ImportFromBankItem; // "Импорт из банка изделий"

    // The cutting pages; hidden until the first cutting job, and when shown
    // they cover the order sheet.
    QTabWidget *PageControl1;
    QWidget *TabSheet1; // "Формирование раскроя"
    QWidget *TabSheet2; // "Карты раскроя"
    CutJobTab *JobTab;  // the content of TabSheet1

    // The maps tab's content, showing cutRun().
    MapViewer *mapViewer() const { return m_mapViewer; }
    // Makes `run`, which has made maps, the results of the last cut run and
    // shows them on the maps tab; the previous run's panels go first. The
    // run is not the database's job's (a job file): it is not kept.
    void adoptRun(std::unique_ptr<lamira::CutRun> run);
    // Shows the cutting pages on the maps tab.
    void showMapsTab();
    // A confirmation in the status bar for a few seconds ("Заказ № 5
    // «Кухня» сохранён").
    void notify(const QString &text);
    // The tab "Формирование раскроя" with the job list; the maps tab hidden.
    void showJobTab();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildMenu();
    void buildWorkArea();
    QWidget *buildSheetButtons(QWidget *parent);
    void buildOrderHeader();
    void buildOrderFileDialogs();
    void wireFrame();

    lamira::OrderHeader headerOfEdits() const;
    // The open order with Header as the header edits show it.
    lamira::OpenOrder &orderAsShown();
    // The header edits show the open order's Header.
    void showHeader();
    // Tells the user why a save did not store the order (a failure has been
    // shown by guarded()), shows the number an inserted order got; true when
    // the order was stored.
    bool stored(std::optional<lamira::OpenOrder::Stored> outcome);
    // Saves the sheet into the stored order of its number; false when it
    // was not saved (the user has been told why).
    bool saveOpenOrder();
    // Saves the sheet, or stores it as "OK" would when no order has its
    // number yet (the sheet then shows the number it got); false when it
    // was not stored.
    bool storeOpenOrder();
    // Before "Новый" (or, forAnother, the order list's "OK") replaces an
    // order with unsaved changes: the user saves them ("Да"), drops them
    // ("Нет") or stays ("Отмена"). True when the sheet may be replaced.
    bool mayLeaveOpenOrder(bool forAnother = false);
    void saveAsNewOrder(const QString &name);
    // Builds and previews one of the four reports (a lamira::ReportKind).
    void showReport(int kind);
    // Shows the run on the maps tab (adoptRun without a word to the keeper).
    void showCutRun(std::unique_ptr<lamira::CutRun> run);
    // The deep offer swaps the run shown: shown and kept in its place; the
    // run shown until then is given back.
    // After a run cut the usual way: the deep search in the background.
    void offerDeepRun();
    std::unique_ptr<lamira::CutRun> swapCutRun(std::unique_ptr<lamira::CutRun> run, bool deep);
    // At start-up: the run last kept comes back on the maps tab.
    void restoreLastRun();
    // Before "В раскрой" replaces an accepted run: the user is asked.
    bool mayCutAgain();
    // The orders the reports of the run shown name: those of the job it was
    // cut from; null for a run that is not the database's (a job file),
    // whose reports name the cutting job's.
    const lamira::JobOrders *keptOrders() const;

    lamira::Database &m_database;
    MapViewer *m_mapViewer = nullptr;
    TOrderSheet *m_sheet = nullptr;
    std::unique_ptr<lamira::OpenOrder> m_order;
    TInfoProgress *m_infoProgress = nullptr;
    TCalendarForm *m_calendarForm = nullptr;
    TOrdersForm *m_ordersForm = nullptr;
    TDialogForm *m_dialogForm = nullptr;
    TFormAbout *m_formAbout = nullptr;
    TBankOfMaterialsForm *m_bankOfMaterialsForm = nullptr;
    TBandBankForm *m_bandBankForm = nullptr;
    TQuoteForm *m_quoteForm = nullptr;
    TRemnantStockForm *m_remnantStockForm = nullptr;
    TBankOfProductsForm *m_bankOfProductsForm = nullptr;
    TSettingsForm *m_settingsForm = nullptr;
    TAddressInfoForm *m_addressInfoForm = nullptr;
    TLogoDlg *m_logoDlg = nullptr;
    TRunsForm *m_runsForm = nullptr;
    lamira::RunKeeper *m_keeper = nullptr;
    lamira::DeepOffer *m_deepOffer = nullptr;
    lamira::Progress *m_runProgress = nullptr;
    std::unique_ptr<lamira::CutRun> m_cutRun;
    bool m_shown = false;
};
