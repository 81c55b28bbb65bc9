#pragma once

class QObject;

// Every text, number and amount box of the program (line edits, spin boxes, editable combo
// boxes) selects its whole text when the focus comes to it by any way but the mouse: Tab, an
// Enter chain, a shortcut, a window opening or coming back on it. What the cashier types then
// replaces the box's text instead of joining a preset "0.00" or "1". A click (or a touch) into a
// box that still holds the number the program put there selects it too, once the click is done;
// a click into any other box, or one the user has typed into, keeps Qt's own behaviour (the
// cursor where the mouse put it). Call once after the application is made; the answer is the
// filter, owned by the application (deleting it ends the rule).
QObject* InstallKeyFocusSelection();
