#pragma once

class TFmain;

// The catalogue windows the main window's buttons open (modal, freed afterwards).
void OpenAreaWindow(TFmain& main);
void OpenPaymentMethodWindow(TFmain& main);
void OpenItemWindow(TFmain& main);
