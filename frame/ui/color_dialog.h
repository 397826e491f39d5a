// The window tint and transparency dialog of the settings screen.
#pragma once

// Edits Settings.WindowColor and Settings.WindowAlpha in place, so every
// window shows the change at once; a right click restores the old values.
void RunWindowColorDialog();
