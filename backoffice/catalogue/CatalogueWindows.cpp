#include "CatalogueWindows.h"
#include "TFbmgl.h"
#include "TFfkfssz.h"
#include "TFxfxmsz.h"
#include "app/RunModal.h"
#include "main/TFmain.h"

void OpenAreaWindow(TFmain& main) { RunModal<TFbmgl>(main.Data(), main, &main); }
void OpenPaymentMethodWindow(TFmain& main) { RunModal<TFfkfssz>(main.Data(), main, &main); }
void OpenItemWindow(TFmain& main) { RunModal<TFxfxmsz>(main.Data(), main, &main); }
