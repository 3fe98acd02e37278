#pragma once

class TMainForm;

namespace lamira {

// The first start on a new database: the window "Начало работы", then what
// it added; the sample order opens on the order sheet. It is offered only
// while the database asks for it (SettingsStore::firstStartPending) and can
// be written; any way the window is closed ends the offer. A failure to
// store the choice is reported and leaves the offer for the next start.
void offerFirstStart(TMainForm &form);

} // namespace lamira
