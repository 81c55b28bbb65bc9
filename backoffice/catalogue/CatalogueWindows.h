#pragma once

struct BackOfficeDesk;

// The catalogue windows the main window's buttons open (modal, freed afterwards).
void OpenAreaWindow(const BackOfficeDesk& desk);
void OpenPaymentMethodWindow(const BackOfficeDesk& desk);
void OpenItemWindow(const BackOfficeDesk& desk);
