#pragma once

// The owners of libzip's handles, and the opening of an archive in memory, for the package's
// reading, its checks and its writers.

#include <zip.h>

#include <string>
#include <string_view>

#include "unique_resource.h"
#include "zip_package.h"

namespace akkharin::document {

struct ZipError {
    ZipError() { zip_error_init(&error); }
    explicit ZipError(int code) { zip_error_init_with_code(&error, code); }
    ~ZipError() { zip_error_fini(&error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;
    std::string text() { return zip_error_strerror(&error); }
    zip_error_t error;
};

struct CloseZipFile {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using UniqueZipFile = UniqueResource<zip_file_t*, CloseZipFile, nullptr>;

struct FreeZipSource {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using UniqueZipSource = UniqueResource<zip_source_t*, FreeZipSource, nullptr>;

// Opens the archive that bytes hold, without copying them.
inline UniqueZipArchive OpenBytes(std::string_view bytes, int flags, zip_error_t* error) {
    UniqueZipSource source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, error));
    if (!source) {
        return {};
    }
    UniqueZipArchive archive(zip_open_from_source(source.get(), flags, error));
    if (archive) {
        source.release();  // the archive owns it now
    }
    return archive;
}

}  // namespace akkharin::document
