#pragma once

#include <memory>

#include "host/ServiceEndpoints.h"

class CHostClaim;
typedef struct _GtkApplication GtkApplication;

// The process's start-up: the toolkit, the instance guard, the screen size, the
// host window run until it closes, then the clean-up.
class CVarnholtApp {
public:
    static CVarnholtApp& Instance();

    // Runs the host window with `endpoints` until it closes, then returns false;
    // does not return when the instance guard ends the process.
    bool InitInstance(const ServiceEndpoints& endpoints);
    // The process's exit status.
    int ExitInstance();

    int m_nScreenHeight = 0;
    int m_nScreenWidth = 0;

private:
    CVarnholtApp();
    ~CVarnholtApp();
    void RunInstanceGuard();
    int m_exitCode = 0;
    GtkApplication* m_application = nullptr;
    // Held until the process ends: the mark that this host runs.
    std::unique_ptr<CHostClaim> m_claim;
};
