#pragma once

#include <optional>
#include <string_view>

// The major and minor number of the system's release.
struct SystemVersion {
    int major = 0;
    int minor = 0;
};

// The leading "major[.minor]" of a release text such as "6.1.0-18-amd64";
// nothing if the text does not begin with a number.
std::optional<SystemVersion> parseSystemVersion(std::string_view release);

// Whether version is older than major.minor, the numbers compared as numbers.
bool versionBelow(SystemVersion version, int major, int minor);

// What the system's release means for the run.
enum class StartUpVerdict {
    run,            // new enough, or a release text without a number: nothing stops the run
    endSilently,    // a major version below 2: the run ends without output
    versionReport,  // below 2.10: the start-up report names the version the program needs
};

StartUpVerdict startUpVerdict(std::optional<SystemVersion> version);
