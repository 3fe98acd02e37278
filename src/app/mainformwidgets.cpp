// Continues class TMainForm (mainform.h, mainform.cpp): building its widgets
// and connecting them to its handlers.

#include "app/mainform.h"

#include "app/cutjobtab.h"
#include "maps_ui/mapviewer.h"
#include "order_edit/ordersheet.h"

#include <QAction>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates and names the action but leaves it unconnected: wireFrame (or buildSawMenu for its own
// items) makes the connection, so an item made here and never connected does nothing when chosen.
QAction *menuItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Names both the menu and the bar action that opens it; the action's name is the menu's name plus
// "Action", so "N4" gives "N4Action".
QMenu *menu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name) + QLatin1String("Action"));
    return m;
}

} // namespace

// Builds the top strip of the window with five 201×33 tool buttons in a row. It appends the strip
// to the end of the central widget's layout, which must already be a QVBoxLayout, so the strip
// sits above the work area only when this runs before buildWorkArea.
void TMainForm::buildToolBar()
{
    Panel1 = new QFrame(centralWidget());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    // 41 = 1 (frame line) + 3 (margin) + 33 (button height) + 3 (margin) + 1 (frame line), so the
    // buttons fill the strip exactly; a taller button would need a new height here.
    Panel1->setFixedHeight(41);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    // Every button goes into `row` in the order the lambda is called, so the order of the five
    // calls below is their order on screen, from left to right.
    const auto button = [this, row](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setFixedSize(201, 33);
        row->addWidget(b);
        return b;
    };
    OrdersButton =
        button("OrdersButton", QStringLiteral("Заказы"), QStringLiteral("Управление заказами"));
    CutButton = button("CutButton", QStringLiteral("Раскрой"),
                       QStringLiteral("Передать текущий заказ в раскрой"));
    ReportButton =
        button("ReportButton", QStringLiteral("Отчеты"), QStringLiteral("Сформировать отчет"));
    BankOfMaterialsButton = button("BankOfMaterialsButton", QStringLiteral("Банк материалов"),
                                   QStringLiteral("Работа с материалами"));
    BankOfProductsButton = button("BankOfProductsButton", QStringLiteral("Банк изделий"),
                                  QStringLiteral("Работа с изделиями"));
    // The stretch after the last button takes the spare width, which keeps the buttons against the
    // left edge instead of spreading them out.
    row->addStretch(1);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(Panel1);
}

// The bar shows its menus in the order they are added: Операции, Раскрой, Банки, Настройки,
// Помощь, then the Выход action. buildSawMenu later adds items to PopupMenu2, N4 and N2 through
// these pointers, so it must run after this.
void TMainForm::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    N4 = menu(MainMenu1, "N4", QStringLiteral("Операции"));
    N5 = menuItem(N4, "N5", QStringLiteral("Перейти к работе с заказами"));
    N6 = menuItem(N4, "N6", QStringLiteral("Отправить в раскрой"));
    N7 = menuItem(N4, "N7", QStringLiteral("Показать отчет по текущему раскрою"));
    N8 = menuItem(N4, "N8", QStringLiteral("Перейти к работе с банком материалов"));
    N9 = menuItem(N4, "N9", QStringLiteral("Перейти к работе с банком изделий"));

    RunMenu = menu(MainMenu1, "RunMenu", QStringLiteral("Раскрой"));
    RunsItem = menuItem(RunMenu, "RunsItem", QStringLiteral("Раскрои"));
    // QMenu shows an action's tool tip only when the menu's toolTipsVisible property is set.
    RunsItem->setToolTip(QStringLiteral("Сохраненные раскрои: открыть, напечатать, удалить"));

    // PopupMenu2 is owned by the form and belongs to no menu on the bar; it holds the report
    // choices, and buildSawMenu adds the cut-order and labels items to its end.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N15 = menuItem(PopupMenu2, "N15", QStringLiteral("Статистика и список листов    "));
    N16 = menuItem(PopupMenu2, "N16", QStringLiteral("Список деталей"));
    N17 = menuItem(PopupMenu2, "N17", QStringLiteral("Карты раскроя"));
    N18 = menuItem(PopupMenu2, "N18", QStringLiteral("Полный отчет"));
    EdgeReportItem = menuItem(PopupMenu2, "EdgeReportItem", QStringLiteral("Кромка"));

    BanksMenu = menu(MainMenu1, "BanksMenu", QStringLiteral("Банки"));
    MaterialsBankItem = menuItem(BanksMenu, "MaterialsBankItem", QStringLiteral("Банк материалов"));
    ProductsBankItem = menuItem(BanksMenu, "ProductsBankItem", QStringLiteral("Банк изделий"));
    RemnantStockItem = menuItem(BanksMenu, "RemnantStockItem", QStringLiteral("Склад остатков"));
    BandBankItem = menuItem(BanksMenu, "BandBankItem", QStringLiteral("Кромка"));

    N2 = menu(MainMenu1, "N2", QStringLiteral("Настройки"));
    SettingsItem = menuItem(N2, "SettingsItem", QStringLiteral("Параметры"));
    N19 = menuItem(N2, "N19", QStringLiteral("Информация о компании"));
    N20 = menuItem(N2, "N20", QStringLiteral("Логотип производителя"));

    N3 = menu(MainMenu1, "N3", QStringLiteral("Помощь"));
    N10 = menuItem(N3, "N10", QStringLiteral("Справка"));
    N11 = menuItem(N3, "N11", QStringLiteral("О программе"));

    // An item of the bar itself, without a menu under it.
    N1 = MainMenu1->addAction(QStringLiteral("Выход"));
    N1->setObjectName(QStringLiteral("N1"));
}

// Builds the 113-pixel column of order buttons (4 + 105 + 4 for margins and button width) and
// returns it for the caller to place. It also creates OrderButtonMenu and PopupMenu1, which are
// parented to the form, not to any button.
QWidget *TMainForm::buildSheetButtons(QWidget *parent)
{
    auto *column = new QFrame(parent);
    column->setObjectName(QStringLiteral("SheetButtons"));
    column->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    column->setFixedWidth(113);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    const auto button = [column, layout](const char *name, const QString &caption) {
        auto *b = new QToolButton(column);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setFixedSize(105, 33);
        layout->addWidget(b);
        return b;
    };
    OrderButton = button("OrderButton", QStringLiteral("Заказ"));
    ProductsButton = button("ProductsButton", QStringLiteral("Изделия"));
    ComponentsButton = button("ComponentsButton", QStringLiteral("Детали"));
    ComponentsButton->setToolTip(QStringLiteral("Показать\\Скрыть детали заказа"));
    // The line break splits the caption over two lines inside the 33-pixel button.
    QuoteButton = button("QuoteButton", QStringLiteral("Рассчитать\nстоимость"));
    QuoteButton->setToolTip(QStringLiteral("Рассчитать стоимость заказа: раскрой только этого "
                                           "заказа, без сохранения"));
    // The gap sets OK apart from the four buttons above it, and the final stretch keeps all five
    // at the top of the column.
    layout->addSpacing(12);
    SpeedButton7 = button("SpeedButton7", QStringLiteral("OK"));
    QFont bold = SpeedButton7->font();
    bold.setBold(true);
    SpeedButton7->setFont(bold);
    layout->addStretch(1);

    OrderButtonMenu = new QMenu(this);
    OrderButtonMenu->setObjectName(QStringLiteral("OrderButtonMenu"));
    NewItem = menuItem(OrderButtonMenu, "NewItem", QStringLiteral("Новый"));
    OpenItem = menuItem(OrderButtonMenu, "OpenItem", QStringLiteral("Открыть"));
    SaveItem = menuItem(OrderButtonMenu, "SaveItem", QStringLiteral("Сохранить"));
    SaveAsItem = menuItem(OrderButtonMenu, "SaveAsItem", QStringLiteral("Сохранить как..."));
    // The order-file entries go below it.
    OrderButtonMenu->addSeparator()->setObjectName(QStringLiteral("N12"));
    N13 = menuItem(OrderButtonMenu, "N13", QStringLiteral("Сохранить в файл"));
    N14 = menuItem(OrderButtonMenu, "N14", QStringLiteral("Открыть из файла"));
    buildOrderFileDialogs();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CreateItem = menuItem(PopupMenu1, "CreateItem", QStringLiteral("Добавить"));
    ImportFromBankItem =
        menuItem(PopupMenu1, "ImportFromBankItem", QStringLiteral("Импорт из банка изделий"));
    return column;
}

// Lays out the order header by fixed geometry, with no layout manager. Panel4 must already exist;
// buildWorkArea creates it just before calling this.
void TMainForm::buildOrderHeader()
{
    Panel4->setFrameStyle(QFrame::NoFrame);
    Panel4->setFixedHeight(50);
    // The readOnly property selector greys the fields the user cannot type into (number and both
    // dates), while editable ones stay white.
    Panel4->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid #8c8c8c; padding: 0px 3px; background: white; }"
        "QLineEdit[readOnly=\"true\"] { background: #ececec; }"
        "QLabel { border: 1px solid #8c8c8c; background: #dcdcdc; }"));
    struct HeaderField
    {
        const char *name;
        const char *caption;
        int left;
        int width;
        bool editable;
    };
    // Each field starts one pixel before the previous one ends (8+41−1 = 48, 48+201−1 = 248, …),
    // so neighbouring 1-pixel borders overlap into one line. The row order must match the index
    // assignments to NumberEdit…CommentEdit below.
    const HeaderField header[] = {
        {"NumberEdit", "№", 8, 41, false},
        {"NameEdit", "Наименование", 48, 201, true},
        {"DateEdit1", "Дата создания", 248, 81, false},
        {"DateEdit2", "Дата сдачи", 328, 81, false},
        {"CustomerEdit", "Заказчик", 408, 121, true},
        {"CommentEdit", "Примечание", 528, 217, true},
    };
    // The count 6 matches the six rows of `header`; a new field needs this count, the loop bound
    // and the assignments below changed together.
    QLineEdit *edits[6];
    for (int i = 0; i < 6; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(header[i].caption), Panel4);
        caption->setAlignment(Qt::AlignCenter);
        QFont small = caption->font();
        small.setPixelSize(11);
        // The caption font is 11 pixels and set to 92 percent width, so the longer captions such
        // as "Дата создания" fit their narrow boxes.
        small.setStretch(92);
        caption->setFont(small);
        // The caption box spans y 6–25 and the edit starts at y 25, so their borders share one row
        // of pixels; the edit ends at 46, inside the 50-pixel panel.
        caption->setGeometry(header[i].left, 6, header[i].width, 20);
        edits[i] = new QLineEdit(Panel4);
        edits[i]->setObjectName(QLatin1String(header[i].name));
        edits[i]->setGeometry(header[i].left, 25, header[i].width, 21);
        edits[i]->setReadOnly(!header[i].editable);
    }
    NumberEdit = edits[0];
    NameEdit = edits[1];
    DateEdit1 = edits[2];
    DateEdit2 = edits[3];
    CustomerEdit = edits[4];
    CommentEdit = edits[5];
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    NumberEdit->setFont(fixed);
    // DateEdit2 is read-only, yet its events first pass through this form's eventFilter; the
    // pointing cursor marks it as something to click.
    DateEdit2->setCursor(Qt::PointingHandCursor);
    DateEdit2->installEventFilter(this);
}

// Builds the order sheet and the tab pages in one grid cell. It also creates m_sheet, m_order and
// m_mapViewer, which wireFrame and buildSawMenu use afterwards, so those must run after this.
void TMainForm::buildWorkArea()
{
    auto *work = new QWidget(centralWidget());
    work->setObjectName(QStringLiteral("WorkArea"));
    auto *grid = new QGridLayout(work);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *sheet = new QWidget(work);
    sheet->setObjectName(QStringLiteral("OrderSheet"));
    auto *sheetLayout = new QHBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    auto *orderLayout = new QVBoxLayout;
    orderLayout->setContentsMargins(0, 0, 0, 0);
    orderLayout->setSpacing(0);
    Panel4 = new QFrame(sheet);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // Must follow the creation of Panel4 and come before the lambdas below, which read NumberEdit
    // when called.
    buildOrderHeader();
    ScrollBox1 = new QScrollArea(sheet);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    auto *products = new QWidget(ScrollBox1);
    products->setObjectName(QStringLiteral("ScrollBox1Contents"));
    ProductArea = new QVBoxLayout(products);
    ProductArea->setContentsMargins(0, 0, 0, 0);
    ProductArea->setSpacing(1);
    // The trailing stretch takes the spare height of the scroll contents, so the product panels
    // stay packed at the top.
    ProductArea->addStretch(1);
    ScrollBox1->setWidget(products);
    orderLayout->addWidget(Panel4);
    orderLayout->addWidget(ScrollBox1, 1);
    sheetLayout->addWidget(buildSheetButtons(sheet));
    sheetLayout->addLayout(orderLayout, 1);

    m_sheet = new TOrderSheet(m_database, ScrollBox1, ProductArea, this);
    // OpenOrder's constructor calls keep(), which reads the sheet's products, so m_sheet must be
    // built first. The kept state starts as an empty Header with whatever the sheet holds.
    m_order = std::make_unique<lamira::OpenOrder>(m_database, *m_sheet);
    // The number is read from NumberEdit each time the sheet asks, not copied now, so later edits
    // and new orders are seen.
    m_sheet->setOrderNumber([this] { return NumberEdit->text(); });
    m_sheet->setOrderSaver([this] { return saveOpenOrder(); });

    PageControl1 = new QTabWidget(work);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setAutoFillBackground(true);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Формирование раскроя"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Карты раскроя"));
    // JobTab's SpeedButton1 is connected in wireFrame, which therefore depends on this line having
    // run.
    JobTab = new CutJobTab(m_database, TabSheet1);
    auto *jobLayout = new QVBoxLayout(TabSheet1);
    jobLayout->setContentsMargins(0, 0, 0, 0);
    jobLayout->addWidget(JobTab);
    // Hidden at start, so the order sheet sharing the grid cell is what the user sees first.
    PageControl1->hide();
    auto *mapsLayout = new QVBoxLayout(TabSheet2);
    mapsLayout->setContentsMargins(0, 0, 0, 0);
    m_mapViewer = new MapViewer(TabSheet2);
    mapsLayout->addWidget(m_mapViewer);
    // The map viewer asks the form to show its tab, print, accept a run or undo the acceptance;
    // each request reaches the form only through these connections.
    connect(m_mapViewer, &MapViewer::showTabRequested, this, &TMainForm::showMapsTab);
    connect(m_mapViewer, &MapViewer::printRequested, this, &TMainForm::printShownMaps);
    connect(m_mapViewer, &MapViewer::acceptRequested, this, &TMainForm::acceptRun);
    connect(m_mapViewer, &MapViewer::undoAcceptRequested, this, &TMainForm::undoAcceptance);

    // Both in one cell: the pages, when shown, lie over the sheet.
    grid->addWidget(sheet, 0, 0);
    grid->addWidget(PageControl1, 0, 0);
    // Stretch 1 gives the work area all the height the fixed 41-pixel tool strip leaves.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(work, 1);
}

// Connects each widget and menu item built above to its handler, so buildMenu, buildToolBar and
// buildWorkArea must all have run first. Two routes lead to each bank: MaterialsBankItem and
// BankOfMaterialsButton share one handler, as do ProductsBankItem and BankOfProductsButton, while
// N8 and N9 have their own.
void TMainForm::wireFrame()
{
    connect(N1, &QAction::triggered, this, &TMainForm::N1Click);
    connect(N5, &QAction::triggered, this, &TMainForm::N5Click);
    connect(N10, &QAction::triggered, this, &TMainForm::N10Click);
    connect(N11, &QAction::triggered, this, &TMainForm::N11Click);
    connect(SettingsItem, &QAction::triggered, this, &TMainForm::SettingsItemClick);
    connect(N19, &QAction::triggered, this, &TMainForm::N19Click);
    connect(N20, &QAction::triggered, this, &TMainForm::N20Click);
    connect(OrdersButton, &QToolButton::clicked, this, &TMainForm::OrdersButtonClick);
    connect(N6, &QAction::triggered, this, &TMainForm::N6Click);
    connect(N8, &QAction::triggered, this, &TMainForm::N8Click);
    connect(MaterialsBankItem, &QAction::triggered, this, &TMainForm::BankOfMaterialsButtonClick);
    connect(ProductsBankItem, &QAction::triggered, this, &TMainForm::BankOfProductsButtonClick);
    connect(RemnantStockItem, &QAction::triggered, this, &TMainForm::RemnantStockItemClick);
    connect(N9, &QAction::triggered, this, &TMainForm::N9Click);
    connect(CutButton, &QToolButton::clicked, this, &TMainForm::CutButtonClick);
    connect(BankOfMaterialsButton, &QToolButton::clicked, this,
            &TMainForm::BankOfMaterialsButtonClick);
    connect(BankOfProductsButton, &QToolButton::clicked, this,
            &TMainForm::BankOfProductsButtonClick);
    connect(JobTab->SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(ReportButton, &QToolButton::clicked, this, &TMainForm::ReportButtonClick);
    connect(N7, &QAction::triggered, this, &TMainForm::N7Click);
    connect(N15, &QAction::triggered, this, &TMainForm::N15Click);
    connect(N16, &QAction::triggered, this, &TMainForm::N16Click);
    connect(N17, &QAction::triggered, this, &TMainForm::N17Click);
    connect(N18, &QAction::triggered, this, &TMainForm::N18Click);
    connect(EdgeReportItem, &QAction::triggered, this, &TMainForm::EdgeReportItemClick);
    connect(BandBankItem, &QAction::triggered, this, &TMainForm::BandBankItemClick);
    connect(QuoteButton, &QToolButton::clicked, this, &TMainForm::QuoteButtonClick);
    connect(RunsItem, &QAction::triggered, this, &TMainForm::RunsItemClick);

    // The order sheet's column: its buttons, the order-file menu and the add-product menu built in
    // buildSheetButtons.
    connect(OrderButton, &QToolButton::clicked, this, &TMainForm::OrderButtonClick);
    connect(NewItem, &QAction::triggered, this, &TMainForm::NewItemClick);
    connect(OpenItem, &QAction::triggered, this, &TMainForm::OpenItemClick);
    connect(SaveItem, &QAction::triggered, this, &TMainForm::SaveItemClick);
    connect(SaveAsItem, &QAction::triggered, this, &TMainForm::SaveAsItemClick);
    connect(N13, &QAction::triggered, this, &TMainForm::N13Click);
    connect(N14, &QAction::triggered, this, &TMainForm::N14Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TMainForm::SpeedButton7Click);
    connect(ProductsButton, &QToolButton::clicked, this, &TMainForm::ProductsButtonClick);
    connect(CreateItem, &QAction::triggered, this, &TMainForm::CreateItemClick);
    connect(ImportFromBankItem, &QAction::triggered, this, &TMainForm::ImportFromBankItemClick);
    connect(ComponentsButton, &QToolButton::clicked, this, &TMainForm::ComponentsButtonClick);
}
