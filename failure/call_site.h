#pragma once

// Where the public operation under way (a console operation, a writer of the
// file) was called from, so that a failure deep inside it is reported at that
// call: each call of an operation has a failure site of its own. The outermost
// operation counts (readSingle writes its prompt through writeText).

// The call noted, null outside every operation. Only OperationCall sets it; it is
// here so that noting a call costs no call of its own (every listed line makes
// five of them).
extern const void* notedCallSite;

// Notes the call of an operation for as long as the operation runs; taken with
// __builtin_return_address(0) at the entry of an operation that is not inlined.
class OperationCall {
public:
    explicit OperationCall(const void* returnAddress) : outermost(notedCallSite == nullptr) {
        if (outermost) notedCallSite = returnAddress;
    }
    ~OperationCall() {
        if (outermost) notedCallSite = nullptr;
    }
    OperationCall(const OperationCall&) = delete;
    OperationCall& operator=(const OperationCall&) = delete;

private:
    bool outermost;
};

// The return address of the operation under way, or null outside every one.
const void* operationCallSite();
