#include "app/Endpoints.h"
#include "app/VarnholtApp.h"
#include "platform/StandardStreams.h"

int main() {
    EnsureStandardDescriptors();
    CVarnholtApp& app = CVarnholtApp::Instance();
    app.InitInstance(BuiltInEndpoints());
    return app.ExitInstance();
}
