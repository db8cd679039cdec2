#pragma once

#include <cstdint>

// Where a failure happened: the segment the program was loaded at (in 16-byte
// paragraphs) and the offset of the return point of the failing call within it.
struct FailureSite {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

// The site for a load base and a return address, both as plain addresses.
FailureSite failureSiteFrom(uintptr_t loadBase, uintptr_t returnAddress);

// The site of a return address inside this program as it is loaded now.
FailureSite failureSiteOf(const void* returnAddress);
