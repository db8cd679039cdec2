#include "app/run_state.h"

#include <cstring>
#include <new>

#include "failure/endings.h"
#include "failure/error_numbers.h"

float startYear = 0;
int16_t endYear = 0;
int16_t totalRecords = 0;
int16_t recordIndex = -1;
std::unique_ptr<uint8_t[]> dateIndexBuffer;
int16_t dateIndexLength = 0;

void createDateIndexBuffer(int16_t length) {
    auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
    if (bytes == nullptr) raiseRunTimeError(errorOutOfStringSpace);
    std::memset(bytes, ' ', static_cast<size_t>(length));
    dateIndexBuffer.reset(bytes);
    dateIndexLength = length;
}
