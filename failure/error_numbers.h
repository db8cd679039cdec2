#pragma once

#include <cstdint>

// The error numbers this program can meet; the catalogue gives their texts.
enum ErrorNumber : uint8_t {
    errorOutOfMemory = 7,
    errorOutOfStringSpace = 14,
    errorDeviceFault = 25,
    errorDeviceIo = 57,
    errorDiskFull = 61,
    errorInputPastEnd = 62,
    errorTooManyFiles = 67,
    errorDeviceUnavailable = 68,
    errorPermissionDenied = 70,
    errorDiskNotReady = 71,
    errorMediumFault = 72,
    errorPathFileAccess = 75,
    errorPathNotFound = 76,
    errorCannotBeReported = 255,
};
