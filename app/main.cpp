#include "app/VarnholtApp.h"

int main() {
    CVarnholtApp& app = CVarnholtApp::Instance();
    app.InitInstance();
    return app.ExitInstance();
}
