#pragma once

// The version of the engine, the one number that every front end reports (--version, Python's
// __version__, the JavaScript package) and the build reads for the project.

#define AKKHARIN_VERSION_MAJOR 2
#define AKKHARIN_VERSION_MINOR 0
#define AKKHARIN_VERSION_RELEASE 0
#define AKKHARIN_VERSION_BUILD 1

// 2.0.0.1 is 2000001: a later version is a greater number.
#define AKKHARIN_VERSION_NUMBER                                          \
    (AKKHARIN_VERSION_MAJOR * 1000000 + AKKHARIN_VERSION_MINOR * 10000 + \
     AKKHARIN_VERSION_RELEASE * 100 + AKKHARIN_VERSION_BUILD)

#define AKKHARIN_VERSION_TEXT_OF(major, minor, release, build) \
#major "." #minor "." #release "." #build
#define AKKHARIN_VERSION_TEXT_EXPANDED(major, minor, release, build) \
    AKKHARIN_VERSION_TEXT_OF(major, minor, release, build)
// "2.0.0.1"
#define AKKHARIN_VERSION_STRING                                                    \
    AKKHARIN_VERSION_TEXT_EXPANDED(AKKHARIN_VERSION_MAJOR, AKKHARIN_VERSION_MINOR, \
                                   AKKHARIN_VERSION_RELEASE, AKKHARIN_VERSION_BUILD)

namespace akkharin {

// The version of the engine linked, which may be later than the header a program was built with.
int VersionNumber();
const char* VersionString();

}  // namespace akkharin
