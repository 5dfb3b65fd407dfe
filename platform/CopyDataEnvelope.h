#pragma once

#include <cstdint>

// The copy-data envelope, field for field the Windows COPYDATASTRUCT: an
// identifier chosen by the sender and a block of cbData bytes.
struct CopyDataEnvelope {
    uintptr_t dwData;
    uint32_t cbData;
    const void* lpData;
};

// Largest block the transport carries.
constexpr uint32_t kCopyDataMaxBlock = 256;
