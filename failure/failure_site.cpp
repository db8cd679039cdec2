#include "failure/failure_site.h"

// The report names the place that failed as segment:offset. The segment is the
// address the program was loaded at, counted in 16-byte paragraphs, so it is the
// same for the whole run (and changes from run to run where the system places
// programs at random). The offset is the return point's distance from that load
// address: fixed by the program's code, so each failing call has its own offset,
// and the same offset in every run of the same build. Only the low 16 bits of
// each fit in the four digits of the report.

// The linker places this symbol at the first byte of the loaded program.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)

FailureSite failureSiteFrom(uintptr_t loadBase, uintptr_t returnAddress) {
    FailureSite site;
    site.segment = static_cast<uint16_t>((loadBase >> 4) & 0xFFFF);
    site.offset = static_cast<uint16_t>((returnAddress - loadBase) & 0xFFFF);
    return site;
}

FailureSite failureSiteOf(const void* returnAddress) {
    return failureSiteFrom(reinterpret_cast<uintptr_t>(&__executable_start),
                           reinterpret_cast<uintptr_t>(returnAddress));
}
