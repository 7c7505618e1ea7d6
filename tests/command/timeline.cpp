#include "timeline.h"

#include <algorithm>

namespace akkharin::test {

namespace {

// The command only reads its input and only writes its output.
bool IsReadOrWrite(const std::string& event) {
    return event == "input.Read" || event == "output.Write";
}

}  // namespace

Timeline Milestones(const Timeline& timeline) {
    Timeline milestones;
    std::copy_if(timeline.begin(), timeline.end(), std::back_inserter(milestones),
                 [](const std::string& event) { return !IsReadOrWrite(event); });
    return milestones;
}

int ReadsAndWrites(const Timeline& timeline) {
    return static_cast<int>(std::count_if(timeline.begin(), timeline.end(), IsReadOrWrite));
}

}  // namespace akkharin::test
