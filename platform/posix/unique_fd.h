#pragma once

#include <unistd.h>

#include "unique_resource.h"

namespace akkharin {

struct CloseFd {
    void operator()(int fd) const { ::close(fd); }
};
// A file descriptor that is closed when its owner goes; -1 is none.
using UniqueFd = UniqueResource<int, CloseFd, -1>;

}  // namespace akkharin
