// The checker program's one application object, made before WinMain.
#include "checker/cxapp.h"

CXPQPGUIAPP theApp;
