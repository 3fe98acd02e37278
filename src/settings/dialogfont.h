#pragma once

class QWidget;

// The small dialogs of the settings keep their controls where the layout
// puts them, in pixels; a font of a fixed pixel size keeps their captions
// inside those places whatever the desktop's font size.
void useDialogFont(QWidget *dialog);
