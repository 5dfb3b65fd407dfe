#include "web-extension/HandlerRegistry.h"

#include <utility>

CHandlerRegistry::Id CHandlerRegistry::Add(std::unique_ptr<CSimpleV8Handler> handler) {
    const Id id = ++m_lastId;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void CHandlerRegistry::Remove(Id id) {
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end()) return;
    // Out of the table before it is destroyed, so nothing its destructor
    // triggers can reach it through the registry.
    std::unique_ptr<CSimpleV8Handler> handler = std::move(found->second);
    m_handlers.erase(found);
}

CSimpleV8Handler* CHandlerRegistry::Find(Id id) const {
    const auto found = m_handlers.find(id);
    return found != m_handlers.end() ? found->second.get() : nullptr;
}
