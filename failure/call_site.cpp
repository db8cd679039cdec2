/*
 * Defines the one pointer that OperationCall objects share.
 */
#include "failure/call_site.h"

// Constant-initialised, so null before dynamic initialisation.
const void* notedCallSite = nullptr;

const void* operationCallSite() { return notedCallSite; }
