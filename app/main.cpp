#include "app/Endpoints.h"
#include "app/VarnholtApp.h"

int main() {
    CVarnholtApp& app = CVarnholtApp::Instance();
    app.InitInstance(BuiltInEndpoints());
    return app.ExitInstance();
}
