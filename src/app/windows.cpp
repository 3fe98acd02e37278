/*
 * Builds every window of the program over one database and wires them together. The main window
 * gets pointers to the windows it opens. The map viewer gets the count and editor windows. The
 * order sheet gets two callables that borrow the select and edge windows. The windows stay owned
 * by this object's unique_ptrs, and every setter receives only a raw pointer. The destructor
 * clears each pointer and callable given to the main window before any window is freed, and it
 * frees the main window last.
 */
#include "app/windows.h"

#include "maps_ui/mapviewer.h"
#include "order_edit/ordersheet.h"

namespace lamira {

Windows::Windows(Database &database)
{
    // The main window must come first: CalendarForm takes its DateEdit2, InfoProgress is given it,
    // and the wiring below reaches the order sheet and the map viewer through it.
    MainForm = std::make_unique<TMainForm>(database);
    CalendarForm = std::make_unique<TCalendarForm>(MainForm->DateEdit2);
    OrdersForm = std::make_unique<TOrdersForm>(database);
    BankOfMaterialsForm = std::make_unique<TBankOfMaterialsForm>(database);
    DialogForm = std::make_unique<TDialogForm>();
    SettingsForm = std::make_unique<TSettingsForm>(database);
    CountForm = std::make_unique<TCountForm>();
    EditorForm = std::make_unique<TEditorForm>();
    BankOfProductsForm = std::make_unique<TBankOfProductsForm>(database);
    NewMakeForm = std::make_unique<TNewMakeForm>(database);
    SelectForm = std::make_unique<TSelectForm>(database);
    NewDetailForm = std::make_unique<TNewDetailForm>(database);
    InfoProgress = std::make_unique<TInfoProgress>(MainForm.get());
    FormAbout = std::make_unique<TFormAbout>();
    FormAddDetail = std::make_unique<TFormAddDetail>(database);
    AddressInfoForm = std::make_unique<TAddressInfoForm>(database);
    LogoDlg = std::make_unique<TLogoDlg>(database);
    RemnantStockForm = std::make_unique<TRemnantStockForm>(database);
    RunsForm = std::make_unique<TRunsForm>(database);
    BandBankForm = std::make_unique<TBandBankForm>(database);
    EdgeEditor = std::make_unique<TEdgeEditor>();
    QuoteForm = std::make_unique<TQuoteForm>();

    // Wiring starts only once every window exists, so no setter is handed a pointer from an empty
    // unique_ptr.
    MainForm->setInfoProgress(InfoProgress.get());
    MainForm->setCalendarForm(CalendarForm.get());
    MainForm->setOrdersForm(OrdersForm.get());
    MainForm->setDialogForm(DialogForm.get());
    MainForm->setFormAbout(FormAbout.get());
    MainForm->setBankOfMaterialsForm(BankOfMaterialsForm.get());
    MainForm->setRemnantStockForm(RemnantStockForm.get());
    MainForm->setBankOfProductsForm(BankOfProductsForm.get());
    MainForm->setFormAddDetail(FormAddDetail.get());
    MainForm->setSettingsForms(SettingsForm.get(), AddressInfoForm.get(), LogoDlg.get());
    MainForm->setBandBankForm(BandBankForm.get());
    MainForm->setQuoteForm(QuoteForm.get());
    // The orders window, the main window and the materials bank share the one DialogForm.
    OrdersForm->setDialogForm(DialogForm.get());
    MainForm->mapViewer()->setCountForm(CountForm.get());
    MainForm->mapViewer()->setEditorForm(EditorForm.get());
    // An applied edit is kept at once.
    QObject::connect(EditorForm.get(), &TEditorForm::editApplied, MainForm.get(),
                     &TMainForm::runEdited);
    MainForm->setRunsForm(RunsForm.get());
    // This call registers the materials bank's four name prompts in the shared dialog, so the
    // dialog has to exist before it, as it does.
    BankOfMaterialsForm->setDialogForm(DialogForm.get());
    BankOfProductsForm->setNewMakeForm(NewMakeForm.get());
    BankOfProductsForm->setNewDetailForm(NewDetailForm.get());
    NewDetailForm->setSelectForm(SelectForm.get());
    // The order sheet's decimal point is read once here. NewDetailForm keeps the value it is
    // given.
    NewDetailForm->setDecimalPoint(MainForm->orderSheet()->decimalPoint());
    SelectForm->setMainWindow(MainForm.get());
    // The order rows' material cell and the sheet's double click choose in
    // the materials bank.
    MainForm->orderSheet()->setMaterialChooser(
        [chooser = SelectForm.get()](TEditInfoMake *target, const QString &start) {
            return chooser->choose(target, start);
        });
    // The cell "Кромка" of the order rows.
    MainForm->orderSheet()->setEdgesEditor(
        [editor = EdgeEditor.get()](const lamira::LineEdges &start, const QStringList &bands) {
            return editor->edit(start, bands);
        });
}

// The progress window goes first, giving back the error hook and the
// windows it may still hold disabled; the main window, which the others
// serve, goes last.
Windows::~Windows()
{
    // Everything handed to the main window is set back to empty or null here. After this, the main
    // window holds nothing of a window that the resets below free before it.
    if (MainForm) {
        MainForm->orderSheet()->setMaterialChooser({});
        MainForm->orderSheet()->setEdgesEditor({});
        MainForm->setBandBankForm(nullptr);
        MainForm->setQuoteForm(nullptr);
        MainForm->setInfoProgress(nullptr);
        MainForm->setCalendarForm(nullptr);
        MainForm->setOrdersForm(nullptr);
        MainForm->setDialogForm(nullptr);
        MainForm->setFormAbout(nullptr);
        MainForm->mapViewer()->setCountForm(nullptr);
        MainForm->mapViewer()->setEditorForm(nullptr);
        MainForm->setBankOfMaterialsForm(nullptr);
        MainForm->setRemnantStockForm(nullptr);
        MainForm->setBankOfProductsForm(nullptr);
        MainForm->setFormAddDetail(nullptr);
        MainForm->setSettingsForms(nullptr, nullptr, nullptr);
        MainForm->setRunsForm(nullptr);
    }
    InfoProgress.reset();
    RemnantStockForm.reset();
    RunsForm.reset();
    QuoteForm.reset();
    EdgeEditor.reset();
    BandBankForm.reset();
    LogoDlg.reset();
    AddressInfoForm.reset();
    FormAddDetail.reset();
    FormAbout.reset();
    EditorForm.reset();
    CountForm.reset();
    NewDetailForm.reset();
    SelectForm.reset();
    NewMakeForm.reset();
    BankOfProductsForm.reset();
    SettingsForm.reset();
    DialogForm.reset();
    BankOfMaterialsForm.reset();
    OrdersForm.reset();
    CalendarForm.reset();
    // The main window is freed last, after every window that was wired to it.
    MainForm.reset();
}

} // namespace lamira
