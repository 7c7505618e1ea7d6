// Several files in one download for the page: a new archive of them, deflated.

#include "document_error.h"
#include "libzip_handles.h"
#include "zip_package.h"
#include "zip_writer.h"

namespace akkharin::document {

void WriteArchive(const std::vector<ArchiveEntry>& entries, OffsetSink& output) {
    if (entries.empty()) {
        throw DocumentError("no files were given");
    }
    SinkTarget target(output);
    UniqueZipArchive to = NewArchiveOnto(target);
    for (const ArchiveEntry& entry : entries) {
        UniqueZipSource data(
            zip_source_buffer(to.get(), entry.bytes.data(), entry.bytes.size(), 0));
        if (!data) {
            throw DocumentError(zip_strerror(to.get()));
        }
        const std::string name(entry.name);
        if (zip_file_add(to.get(), name.c_str(), data.get(), ZIP_FL_ENC_UTF_8) < 0) {
            throw DocumentError(zip_error_code_zip(zip_get_error(to.get())) == ZIP_ER_EXISTS
                                    ? "two files are named " + name
                                    : std::string(zip_strerror(to.get())));
        }
        data.release();  // the archive's now
    }
    if (zip_close(to.get()) != 0) {
        if (target.failure) {
            std::rethrow_exception(target.failure);
        }
        throw DocumentError(zip_strerror(to.get()));
    }
    to.release();  // zip_close freed it
}

}  // namespace akkharin::document
