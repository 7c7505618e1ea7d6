#pragma once

#include <string>
#include <vector>

namespace akkharin::test {

// One record of everything the dialogue did, in order: what it showed and asked the user, and what
// it did to its files. Both stand-ins write to the same timeline, so the order between a question
// and a file operation shows too.
using Timeline = std::vector<std::string>;

// The timeline without the successful reads and writes, whose number depends on buffering alone.
Timeline Milestones(const Timeline& timeline);

// How many successful reads and writes the timeline holds.
int ReadsAndWrites(const Timeline& timeline);

}  // namespace akkharin::test
