#pragma once

class QObject;

// Every label of the program shows its text as plain text, message boxes' included: labels show
// what users typed (member names, remarks, item names), and markup in it must show as typed,
// never be rendered. No label of the programs is meant to render markup. Call once after the
// application is made; the answer is the filter, owned by the application (deleting it ends
// the rule).
QObject* InstallPlainTextLabels();
