#include "agenda_db/record_state.h"

#include <cstdlib>
#include <cstring>

#include "failure/endings.h"
#include "failure/error_numbers.h"

int16_t totalRecords = 0;
int16_t recordIndex = -1;
uint8_t* dateIndexBuffer = nullptr;

// Taken from malloc rather than new: a failed new ends the run as error 7, while
// no room for this string is error 14.
void createDateIndexBuffer(int16_t length) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (bytes == nullptr) raiseRunTimeError(errorOutOfStringSpace);
    std::memset(bytes, ' ', static_cast<size_t>(length));
    std::free(dateIndexBuffer);
    dateIndexBuffer = bytes;
}

// The count is 6 to 1,200, so the word is the count itself.
uint16_t recordCountWord(int16_t records) { return static_cast<uint16_t>(records); }
