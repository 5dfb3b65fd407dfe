#pragma once

// The process's start-up: the instance guard, the toolkit, the screen size, the
// host window run until it closes, then the clean-up.
class CVarnholtApp {
public:
    static CVarnholtApp& Instance();

    // False once the host window has closed; does not return when the instance
    // guard ends the process.
    bool InitInstance();
    // The process's exit status.
    int ExitInstance();

    int m_nScreenHeight = 0;
    int m_nScreenWidth = 0;

private:
    CVarnholtApp() = default;
    void RunInstanceGuard();
    int m_exitCode = 0;
};
