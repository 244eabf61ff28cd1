// The program: no options; it runs from the game folder, where its files are.

#include "app/GameApp.h"

int main() {
    CGameApp app;
    // A start that failed says why (on standard error, and in a box where there is a display).
    if (FAILED(app.Startup()))
        return 1;
    return app.RunMessageLoop();
}
