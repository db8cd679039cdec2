#pragma once

#include <cstdint>

// The error number for a host error (errno) met while creating the output file.
uint8_t errorNumberForOpen(int hostError);

// The error number for a host error met while writing or closing the output file.
uint8_t errorNumberForWrite(int hostError);
