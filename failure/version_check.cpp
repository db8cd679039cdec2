#include "failure/version_check.h"

#include <cstddef>

namespace {

// Reads a run of digits at pos; nothing if there is none or it is absurdly long.
std::optional<int> readNumber(std::string_view text, size_t& pos) {
    size_t start = pos;
    int value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (pos - start >= 6) return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SystemVersion> parseSystemVersion(std::string_view release) {
    size_t pos = 0;
    std::optional<int> major = readNumber(release, pos);
    if (!major) return std::nullopt;
    SystemVersion version;
    version.major = *major;
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        if (std::optional<int> minor = readNumber(release, pos)) version.minor = *minor;
    }
    return version;
}

bool versionBelow(SystemVersion version, int major, int minor) {
    if (version.major != major) return version.major < major;
    return version.minor < minor;
}

StartUpVerdict startUpVerdict(std::optional<SystemVersion> version) {
    // An odd system that names no number is given the benefit of the doubt.
    if (!version) return StartUpVerdict::run;
    if (version->major < 2) return StartUpVerdict::endSilently;
    if (versionBelow(*version, 2, 10)) return StartUpVerdict::versionReport;
    return StartUpVerdict::run;
}
