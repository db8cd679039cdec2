/*
 * Matches the prefix by exact case and returns a view into the caller's characters, which must
 * outlive it.
 */
#include "failure/no87_echo.h"

std::string_view no87Echo(std::string_view entry) {
    constexpr std::string_view prefix = "NO87=";
    if (entry.substr(0, prefix.size()) != prefix) return {};
    std::string_view value = entry.substr(prefix.size());
    size_t start = value.find_first_not_of(" \t");
    // substr(npos) would throw, so a blank value is caught first.
    return start == std::string_view::npos ? std::string_view{} : value.substr(start);
}
