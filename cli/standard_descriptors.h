#pragma once

namespace akkharin::cli {

// Makes sure descriptors 0, 1 and 2 are open, opening /dev/null on any that is closed, so that
// no file the program opens later takes the place of a standard stream. Call first thing.
void OpenStandardDescriptors();

// Whether the descriptor was closed when the program started.
bool WasClosedAtStart(int descriptor);

}  // namespace akkharin::cli
