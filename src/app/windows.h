#pragma once

#include "app/calendarform.h"
#include "app/formabout.h"
#include "app/mainform.h"
#include "banks_ui/bankofmaterialsform.h"
#include "banks_ui/bankofproductsform.h"
#include "banks_ui/dialogform.h"
#include "banks_ui/formadddetail.h"
#include "banks_ui/newdetailform.h"
#include "banks_ui/newmakeform.h"
#include "banks_ui/ordersform.h"
#include "banks_ui/selectform.h"
#include "edges_ui/bandbankform.h"
#include "edges_ui/edgeeditor.h"
#include "edges_ui/quoteform.h"
#include "maps_ui/countform.h"
#include "maps_ui/editorform.h"
#include "remnants_ui/remnantstockform.h"
#include "runs_ui/runsform.h"
#include "settings/addressinfoform.h"
#include "settings/logodlg.h"
#include "settings/settingsform.h"
#include "shell/infoprogress.h"

#include <memory>

namespace lamira {

class Database;

// The program's windows, each created once at start-up in a fixed order
// and kept until the program ends, in this order: MainForm, CalendarForm, OrdersForm,
// BankOfMaterialsForm, DialogForm, SettingsForm, BankOfProductsForm, NewMakeForm, SelectForm,
// NewDetailForm, CountForm, EditorForm, InfoProgress, FormAbout,
// FormAddDetail, AddressInfoForm, LogoDlg, RemnantStockForm, RunsForm, BandBankForm,
// EdgeEditor, QuoteForm. (Product panels are made one per product by the order sheet; no
// shared panel window is needed.)
class Windows
{
    Q_DISABLE_COPY_MOVE(Windows)

public:
    explicit Windows(Database &database);
    ~Windows();

    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TCalendarForm> CalendarForm;
    std::unique_ptr<TOrdersForm> OrdersForm;
    std::unique_ptr<TBankOfMaterialsForm> BankOfMaterialsForm;
    std::unique_ptr<TDialogForm> DialogForm;
    std::unique_ptr<TSettingsForm> SettingsForm;
    std::unique_ptr<TCountForm> CountForm;
    std::unique_ptr<TEditorForm> EditorForm;
    std::unique_ptr<TBankOfProductsForm> BankOfProductsForm;
    std::unique_ptr<TNewMakeForm> NewMakeForm;
    std::unique_ptr<TSelectForm> SelectForm;
    std::unique_ptr<TNewDetailForm> NewDetailForm;
    // Installs its error hook in the Application when created.
    std::unique_ptr<TInfoProgress> InfoProgress;
    std::unique_ptr<TFormAbout> FormAbout;
    std::unique_ptr<TFormAddDetail> FormAddDetail;
    std::unique_ptr<TAddressInfoForm> AddressInfoForm;
    std::unique_ptr<TLogoDlg> LogoDlg;
    std::unique_ptr<TRemnantStockForm> RemnantStockForm;
    // "Раскрои", the kept cut runs.
    std::unique_ptr<TRunsForm> RunsForm;
    std::unique_ptr<TBandBankForm> BandBankForm;
    std::unique_ptr<TEdgeEditor> EdgeEditor;
    std::unique_ptr<TQuoteForm> QuoteForm;
};

} // namespace lamira
