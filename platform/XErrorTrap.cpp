/*
 * Live traps of a thread form a chain from t_innermost through m_outer. Handle walks it outwards
 * and gives an error to the first trap on the same display, else to the foreign handler. Traps
 * must therefore end in reverse order of their creation, on the thread that made them.
 */
#include "platform/XErrorTrap.h"

#include <atomic>

namespace {
thread_local XErrorTrap* t_innermost = nullptr;
// The handler in force before ours, for errors of connections that no trap of
// the current thread watches (another thread's, or the engine's own).
std::atomic<XErrorHandler> g_foreignHandler{nullptr};
}  // namespace

XErrorTrap::XErrorTrap(Display* display, Edges edges)
    : m_display(display), m_edges(edges), m_previous(nullptr), m_outer(t_innermost) {
    if (m_edges == Edges::Synced) XSync(m_display, False);
    m_previous = XSetErrorHandler(&XErrorTrap::Handle);
    // A nested trap finds Handle already installed; storing that as foreign would make Handle call
    // itself without end.
    if (m_previous != &XErrorTrap::Handle) g_foreignHandler = m_previous;
    t_innermost = this;
}

XErrorTrap::~XErrorTrap() {
    // Late errors must arrive while this trap is still in the chain.
    if (m_edges == Edges::Synced) XSync(m_display, False);
    t_innermost = m_outer;
    XSetErrorHandler(m_previous);
}

bool XErrorTrap::Failed(int* errorCode) {
    XSync(m_display, False);
    const int code = m_firstError;
    m_firstError = 0;
    if (errorCode != nullptr) *errorCode = code;
    return code != 0;
}

int XErrorTrap::Handle(Display* display, XErrorEvent* event) {
    for (XErrorTrap* trap = t_innermost; trap != nullptr; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (trap->m_firstError == 0) trap->m_firstError = event->error_code;
            return 0;
        }
    }
    const XErrorHandler foreign = g_foreignHandler;
    return foreign != nullptr ? foreign(display, event) : 0;
}
