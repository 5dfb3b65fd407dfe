#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "web-extension/SimpleV8Handler.h"

// The process's live page call handlers, each under an id that is never given
// out again. A page function carries only its handler's id, so a function that
// outlives its handler (kept by another frame, called after a navigation)
// finds nothing instead of a destroyed handler.
class CHandlerRegistry {
public:
    using Id = uintptr_t;

    Id Add(std::unique_ptr<CSimpleV8Handler> handler);
    // Destroys the handler; an id already removed is ignored.
    void Remove(Id id);
    // Null once the handler was removed.
    CSimpleV8Handler* Find(Id id) const;

private:
    Id m_lastId = 0;
    std::unordered_map<Id, std::unique_ptr<CSimpleV8Handler>> m_handlers;
};
