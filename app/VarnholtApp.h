#pragma once

#include <memory>

#include "host/ServiceEndpoints.h"

class HostSelection;

// The process's start-up: the instance guard, the toolkit, the screen size, the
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
    // Held until the process ends: the display-wide mark that this host runs.
    std::unique_ptr<HostSelection> m_claim;
};
