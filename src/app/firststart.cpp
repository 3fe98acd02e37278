/*
 * Runs the first-start offer on a writable database that still asks for it: it shows the starting
 * window, applies the chosen starter data with today's date and a due date fourteen days later,
 * and opens the resulting sample order through the main form's order loading.
 */
#include "app/firststart.h"

#include "app/calendarform.h"
#include "app/mainform.h"
#include "firststart/firststartform.h"
#include "firststart/starterdata.h"
#include "order_edit/ordersheet.h"
#include "shell/guarded.h"
#include "store/database.h"
#include "store/settingsstore.h"

#include <QDate>

namespace lamira {

namespace {

// The sample order is due in two weeks, a common term for a kitchen.
constexpr int SampleDeliveryDays = 14;

} // namespace

void offerFirstStart(TMainForm &form)
{
    Database &database = form.database();
    if (database.access() != Database::Access::ReadWrite)
        return;
    // An empty result from guarded, like a false flag, ends here without showing the window.
    const auto pending = guarded(&form, [&] { return SettingsStore::firstStartPending(database); });
    if (!pending || !*pending)
        return;

    TFirstStartForm window(&form);
    window.exec();
    const QDate today = QDate::currentDate();
    const auto sample = guarded(&form, [&] {
        return StarterData::apply(database, window.choice(), TCalendarForm::dateText(today),
                                  TCalendarForm::dateText(today.addDays(SampleDeliveryDays)),
                                  form.orderSheet()->decimalPoint());
    });
    // Only a sample that apply actually returned is opened.
    if (sample && *sample)
        form.OKButtonClick({**sample, {}});
}

} // namespace lamira
