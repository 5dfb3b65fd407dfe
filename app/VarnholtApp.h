#pragma once

#include "host/ServiceEndpoints.h"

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
    CVarnholtApp() = default;
    void RunInstanceGuard();
    int m_exitCode = 0;
};
