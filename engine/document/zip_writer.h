#pragma once

#include <zip.h>

#include <algorithm>
#include <exception>
#include <string_view>

#include "akkharin/byte_stream.h"
#include "zip_package.h"

namespace akkharin::document {

// libzip writes the new archive through a source of ours, which hands its bytes to the caller's
// sink: its own sources could only write a temporary file of their own next to a path and rename
// it. What the sink throws is kept, to be thrown again once libzip has given up.
struct SinkTarget {
    explicit SinkTarget(OffsetSink& output) : sink(output) { zip_error_init(&error); }
    ~SinkTarget() { zip_error_fini(&error); }
    SinkTarget(const SinkTarget&) = delete;
    SinkTarget& operator=(const SinkTarget&) = delete;

    zip_int64_t Fail(int code) {
        failure = std::current_exception();
        zip_error_set(&error, code, 0);
        return -1;
    }
    zip_int64_t Empty() {
        offset = 0;
        size = 0;
        sink.Discard();
        return 0;
    }
    zip_int64_t Write(const void* data, zip_uint64_t length) {
        try {
            sink.WriteAt(offset, std::string_view(static_cast<const char*>(data), length));
        } catch (...) {
            return Fail(ZIP_ER_WRITE);
        }
        offset += length;
        size = std::max(size, offset);
        return static_cast<zip_int64_t>(length);
    }
    zip_int64_t Commit() {
        try {
            sink.Finish();
        } catch (...) {
            return Fail(ZIP_ER_WRITE);
        }
        return 0;
    }

    OffsetSink& sink;
    zip_uint64_t offset = 0;  // where the next write goes, from the start of the archive
    zip_uint64_t size = 0;
    zip_error_t error;
    std::exception_ptr failure;  // what the sink threw
};

// A new, empty archive that writes itself through target into its sink as it is closed.
UniqueZipArchive NewArchiveOnto(SinkTarget& target);

}  // namespace akkharin::document
