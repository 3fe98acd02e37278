#include "app/mainform.h"

#include "app/calendarform.h"
#include "app/cutjobtab.h"
#include "app/formabout.h"
#include "app/openorder.h"
#include "banks_ui/bankofmaterialsform.h"
#include "banks_ui/bankofproductsform.h"
#include "banks_ui/dialogform.h"
#include "banks_ui/formadddetail.h"
#include "banks_ui/ordersform.h"
#include "cutting/deep/deepoptimizer.h"
#include "cutting/progress.h"
#include "deepoffer/deepoffer.h"
#include "help/openhelp.h"
#include "install/programfiles.h"
#include "maps_ui/mapviewer.h"
#include "order_edit/editinfomake.h"
#include "order_edit/ordersheet.h"
#include "remnants_ui/remnantstockform.h"
#include "reports/reportpreview.h"
#include "runs_ui/runkeeper.h"
#include "settings/addressinfoform.h"
#include "settings/logodlg.h"
#include "settings/settingsform.h"
#include "shell/guarded.h"
#include "shell/infoprogress.h"
#include "shell/messages.h"
#include "shell/operationcancelled.h"
#include "store/cuttingjob.h"
#include "store/database.h"
#include "store/orders.h"
#include "store/remnantstock.h"
#include "store/runinput.h"
#include "store/runstore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SaveAsPrompt = QStringLiteral("Введите название заказа");
const QString IncompleteOrder = QStringLiteral("Заполнены не все данные заказа");
const QString NewOrderQuestion =
    QStringLiteral("Если вы хотите сохранить изменения заказа нажмите кнопку \"Да\"\n"
                   "Если вы хотите начать новый заказ без сохранения нажмите кнопку \"Нет\"\n"
                   "Если вы хотите вернуться к заказу нажмите кнопку \"Отмена\"");
const QString OpenOrderQuestion =
    QStringLiteral("Если вы хотите сохранить изменения заказа нажмите кнопку \"Да\"\n"
                   "Если вы хотите открыть другой заказ без сохранения нажмите кнопку \"Нет\"\n"
                   "Если вы хотите вернуться к заказу нажмите кнопку \"Отмена\"");
const QString HelpFileName = QStringLiteral("HELP Lamira 2.0 SE.chm");
// How long a confirmation stays in the status bar.
constexpr int NoticeMs = 6000;

// The hourglass while the cut run works, whichever way it ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TMainForm::TMainForm(lamira::Database &database, QWidget *parent)
    : QMainWindow(parent), m_database(database)
{
    setObjectName(QStringLiteral("MainForm"));
    // A database this user may not change is shown, never written: the title
    // says so from the start, before any change is refused.
    setWindowTitle(database.access() == lamira::Database::Access::ReadOnly
                       ? QStringLiteral("Lamira 2.0 SE (только чтение)")
                       : QStringLiteral("Lamira 2.0 SE"));
    resize(1032, 776);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildMenu();
    buildToolBar();
    buildWorkArea();
    wireFrame();
    buildSawMenu();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    connect(m_sheet, &TOrderSheet::notice, this, &TMainForm::notify);

    m_keeper = new lamira::RunKeeper(m_database, this);
    connect(m_keeper, &lamira::RunKeeper::staleChanged, m_mapViewer, &MapViewer::setStale);
    m_deepOffer = new lamira::DeepOffer(this);
    m_deepOffer->setSwapper([this](std::unique_ptr<lamira::CutRun> run, bool deep) {
        return swapCutRun(std::move(run), deep);
    });
    m_mapViewer->setDeepOffer(m_deepOffer);
    // Whatever may change the job is followed by a look at it: the job
    // list's every change, and the maps tab coming into view.
    connect(JobTab, &CutJobTab::refreshed, this, &TMainForm::checkJob);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet2)
            checkJob();
    });

    // FormCreate: the "OK" under the sheet shows once there is something to
    // commit; "Сохранить" once an order has been opened.
    SpeedButton7->hide();
    SaveItem->setEnabled(false);
}

TMainForm::~TMainForm() = default;

void TMainForm::showMapsTab()
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), true);
    PageControl1->setCurrentWidget(TabSheet2);
    PageControl1->show();
}

void TMainForm::showJobTab()
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    PageControl1->setCurrentWidget(TabSheet1);
    PageControl1->show();
}

void TMainForm::notify(const QString &text)
{
    statusBar()->showMessage(text, NoticeMs);
}

void TMainForm::setBankOfProductsForm(TBankOfProductsForm *form)
{
    m_bankOfProductsForm = form;
    JobTab->setBankOfProductsForm(form);
    if (m_bankOfProductsForm)
        m_bankOfProductsForm->setOrderSheet(m_sheet);
}

void TMainForm::setFormAddDetail(TFormAddDetail *form)
{
    JobTab->setFormAddDetail(form);
}

void TMainForm::setOrdersForm(TOrdersForm *form)
{
    m_ordersForm = form;
    JobTab->setOrdersForm(form);
    if (m_ordersForm)
        m_ordersForm->setLoader(
            [this](const lamira::OrderListEntry &order) { OKButtonClick(order); });
}

void TMainForm::setDialogForm(TDialogForm *form)
{
    m_dialogForm = form;
    if (m_dialogForm)
        m_dialogForm->registerMode(SaveAsPrompt,
                                   [this](const QString &name) { saveAsNewOrder(name); });
}

const QList<TEditInfoMake *> &TMainForm::ProductPanels() const
{
    return m_sheet->ProductPanels;
}

TEditInfoMake *TMainForm::AddProductPanel()
{
    return m_sheet->AddProductPanel();
}

void TMainForm::ClearProductPanels()
{
    m_sheet->ClearProductPanels();
}

lamira::OrderHeader TMainForm::headerOfEdits() const
{
    return {NumberEdit->text(), NameEdit->text(),     DateEdit1->text(),
            DateEdit2->text(),  CustomerEdit->text(), CommentEdit->text()};
}

lamira::OrderContent TMainForm::sheetContent() const
{
    return {headerOfEdits(), m_sheet->products()};
}

QString TMainForm::helpFile()
{
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(HelpFileName));
}

// ---- Order lifecycle ----

void TMainForm::OrderButtonClick()
{
    OrderButtonMenu->popup(OrderButton->mapToGlobal(QPoint(OrderButton->width(), 0)));
}

lamira::OpenOrder &TMainForm::orderAsShown()
{
    m_order->Header = headerOfEdits();
    return *m_order;
}

void TMainForm::showHeader()
{
    const lamira::OrderHeader &h = m_order->Header;
    NumberEdit->setText(h.number);
    NameEdit->setText(h.name);
    DateEdit1->setText(h.date1);
    DateEdit2->setText(h.date2);
    CustomerEdit->setText(h.customer);
    CommentEdit->setText(h.comment);
    // A date longer than its box shows its beginning.
    DateEdit1->setCursorPosition(0);
    DateEdit2->setCursorPosition(0);
}

bool TMainForm::stored(std::optional<lamira::OpenOrder::Stored> outcome)
{
    using Stored = lamira::OpenOrder::Stored;
    if (!outcome) // the error has been shown
        return false;
    const auto saved = [this](const QString &what) {
        notify(QStringLiteral("Заказ № %1 «%2» %3")
                   .arg(m_order->Header.number, m_order->Header.name, what));
    };
    switch (*outcome) {
    case Stored::Saved:
        saved(QStringLiteral("сохранён"));
        // The order may be one the shown run was cut from.
        checkJob();
        return true;
    case Stored::Inserted:
        NumberEdit->setText(m_order->Header.number);
        // The order is stored now: "Сохранить" saves it from here on.
        SaveItem->setEnabled(true);
        saved(QStringLiteral("сохранён в базе"));
        return true;
    case Stored::Incomplete:
        lamira::showInformation(IncompleteOrder, this);
        return false;
    case Stored::NotInDatabase:
        lamira::showInformation(QStringLiteral("Заказа № %1 нет в базе данных. Чтобы "
                                               "сохранить его, нажмите кнопку \"OK\".")
                                    .arg(m_order->Header.number),
                                this);
        return false;
    }
    return false;
}

bool TMainForm::mayLeaveOpenOrder(bool forAnother)
{
    if (!orderAsShown().isModified())
        return true;
    QWidget *parent = forAnother && m_ordersForm ? static_cast<QWidget *>(m_ordersForm) : this;
    const lamira::MessageAnswer answer = lamira::askQuestion(
        forAnother ? OpenOrderQuestion : NewOrderQuestion, QStringLiteral("Предупреждение"),
        lamira::MessageButtons::YesNoCancel, lamira::MessageIcon::Question, parent);
    if (answer == lamira::MessageAnswer::Cancel)
        return false;
    if (answer == lamira::MessageAnswer::No)
        return true;
    // "Да": only an order that is stored may go; one that cannot be stays
    // on screen to be completed.
    if (!m_order->Header.isComplete()) {
        lamira::showInformation(IncompleteOrder, parent);
        return false;
    }
    return storeOpenOrder();
}

void TMainForm::NewItemClick()
{
    if (!mayLeaveOpenOrder())
        return;
    const QString today = TCalendarForm::dateText(QDate::currentDate());
    if (lamira::guarded(this, [&] { m_order->startNew(today); }))
        showHeader();
}

void TMainForm::OpenItemClick()
{
    if (!m_ordersForm)
        return;
    m_ordersForm->move(0, 0);
    if (!m_ordersForm->refresh())
        return;
    m_ordersForm->showB(false);
    m_ordersForm->setWindowState(m_ordersForm->windowState() | Qt::WindowMaximized);
    m_ordersForm->exec();
}

void TMainForm::OKButtonClick(const lamira::OrderListEntry &order)
{
    // Loading replaces the sheet: unsaved changes are not dropped unasked.
    if (!mayLeaveOpenOrder(true))
        return;
    lamira::NullProgress noWindow;
    lamira::Progress &progress =
        m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress) : noWindow;
    const auto loaded =
        lamira::guarded(m_ordersForm, [&] { return m_order->load(order.id, progress); });
    if (!loaded)
        return;
    if (!*loaded) {
        lamira::showInformation(QStringLiteral("Этого заказа больше нет в базе данных"),
                                m_ordersForm);
        if (m_ordersForm)
            m_ordersForm->refresh();
        return;
    }
    SpeedButton7->show();
    showHeader();
    SaveItem->setEnabled(true);
    if (m_ordersForm)
        m_ordersForm->accept();
}

bool TMainForm::saveOpenOrder()
{
    return stored(lamira::guarded(this, [&] { return orderAsShown().save(); }));
}

void TMainForm::SaveItemClick()
{
    saveOpenOrder();
}

bool TMainForm::storeOpenOrder()
{
    return stored(lamira::guarded(this, [&] { return orderAsShown().storeBeforeCut(); }));
}

void TMainForm::SaveAsItemClick()
{
    const auto complete = lamira::guarded(this, [&] { return orderAsShown().prepareSaveAs(); });
    if (!complete)
        return;
    if (!*complete) {
        lamira::showInformation(IncompleteOrder, this);
        return;
    }
    if (m_dialogForm)
        m_dialogForm->ask(SaveAsPrompt, QString());
}

void TMainForm::saveAsNewOrder(const QString &name)
{
    // The sheet stays bound to the order it shows; the copy is reached
    // through the order list.
    if (const auto number = lamira::guarded(this, [&] { return orderAsShown().saveAs(name); }))
        notify(QStringLiteral("Копия заказа сохранена как заказ № %1 «%2»")
                   .arg(QString::number(*number), name));
}

void TMainForm::SpeedButton7Click()
{
    // Once the order is stored, "Сохранить" saves it: it is enabled after
    // an "OK" that stored the order, new or not.
    if (stored(lamira::guarded(this, [&] { return orderAsShown().commit(); })))
        SaveItem->setEnabled(true);
}

void TMainForm::OrdersButtonClick()
{
    PageControl1->hide();
    SpeedButton7->show();
}

// ---- Sheet ----

void TMainForm::ProductsButtonClick()
{
    PopupMenu1->popup(ProductsButton->mapToGlobal(QPoint(ProductsButton->width(), 0)));
}

void TMainForm::CreateItemClick()
{
    SpeedButton7->show();
    AddProductPanel();
}

void TMainForm::ComponentsButtonClick()
{
    m_sheet->ComponentsButtonClick();
}

void TMainForm::DateEdit2Click()
{
    if (!m_calendarForm)
        return;
    m_calendarForm->move(DateEdit2->mapToGlobal(QPoint(0, DateEdit2->height())));
    m_calendarForm->exec();
}

// ---- Cutting ----

void TMainForm::CutButtonClick()
{
    // The previous run's maps leave the screen; the maps tab is hidden until
    // the next run has maps of its own.
    if (m_cutRun) {
        for (lamira::CTree *map : m_cutRun->Maps)
            m_mapViewer->DeletePanels(*map);
    }
    if (NameEdit->text().isEmpty() || DateEdit1->text().isEmpty() || DateEdit2->text().isEmpty()) {
        lamira::showInformation(QStringLiteral("Нет активных заказов"), this);
        return;
    }
    // What is cut is what the database holds, so the sheet is stored first;
    // a new order, never committed with "OK", is stored as "OK" would. When
    // that fails (the user has been told), the job stays as it was rather
    // than cut an older version of the order.
    if (!storeOpenOrder())
        return;
    // A job that holds more than this order is not thrown away unasked.
    const auto entries =
        lamira::guarded(this, [&] { return lamira::CuttingJob::entries(m_database); });
    if (!entries)
        return;
    const bool others =
        std::any_of(entries->begin(), entries->end(), [this](const lamira::CuttingJob::Entry &e) {
            return e.type != lamira::CuttingJob::OrderEntry || e.name != NameEdit->text();
        });
    bool add = false;
    if (others) {
        const lamira::MessageAnswer answer = lamira::askChoice(
            QStringLiteral("В задании на раскрой уже есть записи. Заменить их этим заказом?"),
            {QStringLiteral("Заменить"), QStringLiteral("Добавить"), QStringLiteral("Отмена")},
            this);
        if (answer == lamira::MessageAnswer::Cancel) {
            // The job stays, and so do the maps of the last run.
            if (m_cutRun)
                m_mapViewer->ShowMaps();
            return;
        }
        add = answer == lamira::MessageAnswer::No;
    }
    SpeedButton7->hide();
    const auto started = lamira::guarded(
        this, [&] { return add ? m_order->addToCutting() : m_order->startCutting(); });
    if (!started)
        return;
    if (!*started) {
        lamira::showInformation(QStringLiteral("Нет активных заказов"), this);
        return;
    }
    JobTab->refresh();
    showJobTab();
}

void TMainForm::N6Click()
{
    CutButtonClick();
}

lamira::CutOutcome TMainForm::cutMarkedJob(lamira::CutRun &run, lamira::RunOrigin *origin)
{
    lamira::NullProgress noWindow;
    lamira::Progress &display =
        m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress) : noWindow;
    // The window shows the whole run, all groups and passes, as one
    // operation: from about a second after the start until the run ends.
    lamira::WholeOperationProgress wholeRun(display);
    lamira::Progress &progress = m_runProgress ? *m_runProgress : wholeRun;
    const auto outcome = lamira::guarded(this, [&] {
        try {
            WaitCursor hourglass;
            // The remnants the run cuts from are reserved for this
            // workstation as it ends; `job` is the job as it was cut.
            lamira::CutJob job;
            const lamira::CutOutcome cut = lamira::RunInput::cutAndReserve(
                m_database, run, progress, lamira::RemnantStock::thisWorkstation(),
                [this, &wholeRun](const std::string &text) {
                    // A note goes to the maps tab's information line with the
                    // maps; it needs no answer.
                    if (lamira::CutRun::IsNote(text))
                        return;
                    // A message in the middle of the run is not hidden behind
                    // the window; the window comes back with the next step.
                    wholeRun.End();
                    lamira::showInformation(QString::fromStdString(text), this);
                },
                &job);
            if (origin && cut == lamira::CutOutcome::Done)
                *origin = lamira::RunStore::readOrigin(m_database, job);
            return cut;
        } catch (const lamira::OperationCancelled &) {
            progress.Refresh(lamira::Progress::Finish);
            wholeRun.End();
            return lamira::CutOutcome::Cancelled;
        } catch (...) {
            // The failure is shown with the normal cursor, and with the other
            // windows enabled again should it have come in the middle of the run.
            progress.Refresh(lamira::Progress::Finish);
            wholeRun.End();
            throw;
        }
    });
    return outcome.value_or(lamira::CutOutcome::NothingToCut);
}

int TMainForm::deepenRun(lamira::CutRun &run)
{
    // Should the setting not be readable, the run's own maps are sound and
    // are shown all the same.
    const auto setting =
        lamira::guarded(this, [this] { return lamira::RunInput::readOptimization(m_database); });
    if (!setting || !setting->Deep)
        return 0;
    lamira::NullProgress noWindow;
    lamira::Progress &progress = m_runProgress    ? *m_runProgress
                                 : m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress)
                                                  : noWindow;
    lamira::DeepOptions options;
    options.Seconds = setting->Seconds;
    WaitCursor hourglass;
    try {
        lamira::DeepOptimize(run, options, progress);
    } catch (const lamira::OperationCancelled &) {
        // The search tests the cancel itself; should the window's own check
        // come first, the maps are still whole (a material's maps are only
        // replaced once its search has ended).
        progress.Refresh(lamira::Progress::Finish);
    }
    return setting->Seconds;
}

void TMainForm::SpeedButton1Click()
{
    if (!mayCutAgain())
        return;
    // A fresh run: the maps on the maps tab stay valid until it has maps
    // of its own to show.
    auto run = std::make_unique<lamira::CutRun>();
    lamira::RunOrigin origin;
    // The search of the maps shown so far gives way to the new run.
    m_deepOffer->cancel();
    if (cutMarkedJob(*run, &origin) != lamira::CutOutcome::Done)
        return;
    origin.DeepSeconds = deepenRun(*run);
    origin.Deep = origin.DeepSeconds > 0;
    const bool deep = origin.Deep;
    showCutRun(std::move(run));
    WaitCursor hourglass;
    m_keeper->keepNew(*m_cutRun, std::move(origin));
    showAcceptance();
    if (!deep)
        offerDeepRun();
}

void TMainForm::offerDeepRun()
{
    // The usual optimisation was asked for: the deep one looks in the
    // background for the seconds of the setting while the maps are in use.
    const auto setting =
        lamira::guarded(this, [this] { return lamira::RunInput::readOptimization(m_database); });
    if (setting && m_cutRun)
        m_deepOffer->start(*m_cutRun, setting->Seconds);
}

std::unique_ptr<lamira::CutRun> TMainForm::swapCutRun(std::unique_ptr<lamira::CutRun> run,
                                                      bool deep)
{
    std::unique_ptr<lamira::CutRun> shown = std::move(m_cutRun);
    // The colours may have been changed in the settings since the copy was made.
    if (shown) {
        run->ListColor = shown->ListColor;
        run->DetailColor = shown->DetailColor;
        run->RestColor = shown->RestColor;
        run->EditorColor = shown->EditorColor;
        run->FonColor = shown->FonColor;
    }
    showCutRun(std::move(run));
    WaitCursor hourglass;
    m_keeper->keepSwapped(*m_cutRun, deep ? m_deepOffer->seconds() : 0);
    showAcceptance();
    return shown;
}

void TMainForm::adoptRun(std::unique_ptr<lamira::CutRun> run)
{
    m_deepOffer->cancel();
    m_keeper->forget();
    showCutRun(std::move(run));
}

// ---- Reports ----

void TMainForm::ReportButtonClick()
{
    if (!m_cutRun || m_cutRun->RunDetails.empty() || m_cutRun->Maps.empty()) {
        lamira::showInformation(QStringLiteral("Нет раскроенных деталей"), this);
        return;
    }
    PopupMenu2->popup(ReportButton->mapToGlobal(QPoint(0, ReportButton->height())));
}

void TMainForm::N7Click()
{
    ReportButtonClick();
}

void TMainForm::showReport(int kind)
{
    lamira::NullProgress noWindow;
    lamira::Progress &progress =
        m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress) : noWindow;
    lamira::showReport(lamira::ReportKind(kind), m_cutRun.get(), m_database, progress, this,
                       keptOrders());
}

void TMainForm::printShownMaps(const QString &material)
{
    lamira::NullProgress noWindow;
    lamira::Progress &progress =
        m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress) : noWindow;
    lamira::printMaps(material.toStdString(), m_cutRun.get(), m_database, progress, this,
                      keptOrders());
}

void TMainForm::N15Click()
{
    showReport(int(lamira::ReportKind::Statistics));
}

void TMainForm::N16Click()
{
    showReport(int(lamira::ReportKind::Details));
}

void TMainForm::N17Click()
{
    showReport(int(lamira::ReportKind::Maps));
}

void TMainForm::N18Click()
{
    showReport(int(lamira::ReportKind::Full));
}

// ---- Banks ----

void TMainForm::BankOfMaterialsButtonClick()
{
    if (m_bankOfMaterialsForm)
        m_bankOfMaterialsForm->exec();
    // A saw width or a sheet height of the job's materials may have changed.
    checkJob();
}

void TMainForm::RemnantStockItemClick()
{
    if (!m_remnantStockForm)
        return;
    m_remnantStockForm->FormShow();
    m_remnantStockForm->exec();
}

void TMainForm::BankOfProductsButtonClick()
{
    if (m_bankOfProductsForm)
        m_bankOfProductsForm->showForBank();
    checkJob();
}

void TMainForm::ImportFromBankItemClick()
{
    if (m_bankOfProductsForm)
        m_bankOfProductsForm->showForOrder();
}

void TMainForm::N8Click()
{
    BankOfMaterialsButtonClick();
}

void TMainForm::N9Click()
{
    BankOfProductsButtonClick();
}

// ---- Frame ----

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    m_sheet->Loading = false;
    if (m_bankOfProductsForm)
        m_bankOfProductsForm->SpeedButton1->hide();
    NewItemClick();
    // The job lives in the database: one prepared before the program was
    // last closed can be cut today.
    JobTab->refresh();
    if (!JobTab->entries().isEmpty())
        showJobTab();
    // The maps as they were left, edits included.
    restoreLastRun();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TMainForm::FormCloseQuery(bool &CanClose)
{
    const lamira::MessageAnswer answer = lamira::askQuestion(
        QStringLiteral("Если вы хотите выйти и сохранить данные нажмите кнопку \"Да\"\n"
                       "Если вы хотите выйти без сохранения нажмите кнопку \"Нет\"\n"
                       "Если вы хотите отменить выход нажмите кнопку \"Отмена\""),
        QStringLiteral("Предупреждение"), lamira::MessageButtons::YesNoCancel,
        lamira::MessageIcon::Question, this);
    if (answer == lamira::MessageAnswer::Cancel) {
        CanClose = false;
        return;
    }
    if (answer == lamira::MessageAnswer::Yes && !NameEdit->text().isEmpty() &&
        !DateEdit1->text().isEmpty() && !DateEdit2->text().isEmpty()) {
        // The user asked to save: an order that could not be saved keeps
        // the window open rather than being lost. A new order, never
        // committed with "OK", is stored as "OK" would store it.
        if (!storeOpenOrder()) {
            CanClose = false;
            return;
        }
    }
    lamira::guarded(this, [&] { m_order->close(); });
    // The job is closed: the remnants its run was to be cut from go back
    // to stock for the other workstations.
    lamira::guarded(this, [&] {
        lamira::RemnantStock::release(m_database, lamira::RemnantStock::thisWorkstation());
    });
}

void TMainForm::N1Click()
{
    close();
}

void TMainForm::N5Click()
{
    OrdersButtonClick();
}

void TMainForm::N10Click()
{
    // Read at the moment of use: a file dialog may have changed the current
    // directory. Where that holds no help file, the one shipped with the
    // program is opened (beside it, or in its installation). A missing file
    // is not reported: the manual then opens in the program's own window.
    QString file = QDir::fromNativeSeparators(helpFile());
    if (!QFileInfo(file).isFile()) {
        const QString shipped = lamira::ProgramFiles::find(HelpFileName);
        if (!shipped.isEmpty())
            file = shipped;
    }
    lamira::openHelp(file, this);
}

void TMainForm::setSettingsForms(TSettingsForm *settings, TAddressInfoForm *address, TLogoDlg *logo)
{
    if (m_settingsForm)
        disconnect(m_settingsForm, nullptr, this, nullptr);
    m_settingsForm = settings;
    m_addressInfoForm = address;
    m_logoDlg = logo;
    if (!settings)
        return;
    // The new colours reach the maps on screen at once; the other settings
    // wait for the next cut run.
    connect(settings, &TSettingsForm::settingsStored, this,
            [this](const lamira::SettingsStore::Colours &colours) {
                if (!m_cutRun || m_cutRun->Maps.empty())
                    return;
                m_cutRun->ListColor = colours.ListColor;
                m_cutRun->DetailColor = colours.DetailColor;
                m_cutRun->RestColor = colours.RestColor;
                m_cutRun->FonColor = colours.FonColor;
                m_mapViewer->applyColours();
            });
    // The texture setting is part of the job.
    connect(settings, &TSettingsForm::settingsStored, this, &TMainForm::checkJob);
}

void TMainForm::SettingsItemClick()
{
    if (m_settingsForm)
        m_settingsForm->exec();
}

void TMainForm::N19Click()
{
    if (m_addressInfoForm)
        m_addressInfoForm->exec();
}

void TMainForm::N20Click()
{
    if (m_logoDlg)
        m_logoDlg->exec();
}

void TMainForm::N11Click()
{
    if (m_formAbout)
        m_formAbout->exec();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DateEdit2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        DateEdit2Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
