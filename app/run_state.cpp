#include "app/run_state.h"

#include <cstdlib>
#include <cstring>

#include "failure/endings.h"
#include "failure/error_numbers.h"

float startYear = 0;
int16_t endYear = 0;
int16_t totalRecords = 0;
int16_t recordIndex = -1;
uint8_t* dateIndexBuffer = nullptr;
int16_t dateIndexLength = 0;

// Taken from malloc rather than new: a failed new ends the run as error 7, while
// no room for this string is error 14.
void createDateIndexBuffer(int16_t length) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (bytes == nullptr) raiseRunTimeError(errorOutOfStringSpace);
    std::memset(bytes, ' ', static_cast<size_t>(length));
    std::free(dateIndexBuffer);
    dateIndexBuffer = bytes;
    dateIndexLength = length;
}
