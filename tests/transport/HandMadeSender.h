#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

// Copy-data requests made by hand, to send a host what no SendCopyData would.
class HandMadeSender {
public:
    explicit HandMadeSender(Display* display);
    ~HandMadeSender();
    HandMadeSender(const HandMadeSender&) = delete;
    HandMadeSender& operator=(const HandMadeSender&) = delete;

    Window window() const { return m_window; }
    Atom Intern(const char* name) const;

    void SetProperty(Atom property, Atom type, int format, const std::string& bytes);
    bool HasProperty(Atom property) const;
    // A request naming `sender` and `property`, with dwData 1.
    void Request(Window host, Window sender, Atom property, uint32_t cbData, uint32_t serial,
                 int format = 32);
    // Waits for the host's answer to `serial` on this sender's window.
    long AwaitReply(uint32_t serial);
    // True when an answer of any serial has reached this sender's window by now.
    bool HasAnyReply();

private:
    Display* m_display;
    Window m_window;
};
