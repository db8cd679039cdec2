#pragma once

#include <cstdint>

// Writes the 66-byte header block sized for totalRecords appointment records.
void writeHeaderBlock(int16_t totalRecords);
