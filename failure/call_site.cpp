/*
 * Keeps one call address for the process: the outermost OperationCall sets and clears it, nested
 * ones leave it alone.
 */
#include "failure/call_site.h"

namespace {

const void* callSite = nullptr;

}  // namespace

OperationCall::OperationCall(const void* returnAddress) : outermost(callSite == nullptr) {
    if (outermost) callSite = returnAddress;
}

OperationCall::~OperationCall() {
    if (outermost) callSite = nullptr;
}

const void* operationCallSite() { return callSite; }
