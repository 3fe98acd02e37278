#pragma once

class QCoreApplication;

namespace lamira {

// Loads Qt's own Russian texts (qtbase_ru from Qt's translations folder,
// Debian qt6-translations-l10n), so that the standard dialogs and buttons
// (opening and saving files, choosing a colour, printing, "Отмена") speak
// Russian whatever the system's language. False when they are not installed;
// the program then works on with Qt's English texts.
bool installQtTranslations(QCoreApplication &app);

} // namespace lamira
