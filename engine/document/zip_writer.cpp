#include "zip_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "document_error.h"
#include "libzip_handles.h"

namespace akkharin::document {

namespace {

zip_int64_t SinkTargetCallback(void* state, void* data, zip_uint64_t length,
                               zip_source_cmd_t command) {
    SinkTarget& target = *static_cast<SinkTarget*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT:
            // This is how libzip learns that there is no archive yet to read.
            zip_error_set(&target.error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&target.error, data, length);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_COMMIT_WRITE:
            return target.Commit();
        case ZIP_SOURCE_BEGIN_WRITE:
            target.offset = 0;
            target.size = 0;
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            return target.Empty();
        case ZIP_SOURCE_WRITE:
            return target.Write(data, length);
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t at = zip_source_seek_compute_offset(target.offset, target.size, data,
                                                                  length, &target.error);
            if (at < 0) {
                return -1;
            }
            target.offset = static_cast<zip_uint64_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(target.offset);
        default:
            zip_error_set(&target.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// libzip keeps the sources that read an archive's entries in a list, which it searches from the
// front to take one out when it is freed, moving the last into its place: freed in the order of
// the entries, as the new archive frees them, that takes time quadratic in their number. These
// hold on to them and free them afterwards, the first, then from the last on, each one at the
// front of the list.
class CopiedSources {
  public:
    explicit CopiedSources(std::uint64_t count) { m_sources.reserve(count); }
    CopiedSources(const CopiedSources&) = delete;
    CopiedSources& operator=(const CopiedSources&) = delete;
    ~CopiedSources() {
        if (m_sources.empty()) {
            return;
        }
        zip_source_free(m_sources.front());
        for (std::size_t i = m_sources.size() - 1; i > 0; --i) {
            zip_source_free(m_sources[i]);
        }
    }

    void Keep(zip_source_t* source) {
        zip_source_keep(source);
        m_sources.push_back(source);
    }

  private:
    std::vector<zip_source_t*> m_sources;
};

// Copies what the new entry must keep of the old one besides its bytes.
void CopyEntryDetails(zip_t* from, zip_uint64_t index, zip_t* to, zip_uint64_t added,
                      const zip_stat_t& stat) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) == 0) {
        zip_file_set_external_attributes(to, added, 0, system, attributes);
    }
    zip_uint32_t commentLength = 0;
    const char* comment = zip_file_get_comment(from, index, &commentLength, ZIP_FL_ENC_RAW);
    if (comment && commentLength > 0) {
        zip_file_set_comment(to, added, comment, static_cast<zip_uint16_t>(commentLength), 0);
    }
    if (stat.valid & ZIP_STAT_MTIME) {
        zip_file_set_mtime(to, added, stat.mtime, 0);
    }
}

}  // namespace

// A new, empty archive that writes itself through target into its sink as it is closed.
UniqueZipArchive NewArchiveOnto(SinkTarget& target) {
    ZipError error;
    UniqueZipSource source(zip_source_function_create(SinkTargetCallback, &target, &error.error));
    if (!source) {
        throw OutputError(error.text());
    }
    UniqueZipArchive to(
        zip_open_from_source(source.get(), ZIP_CREATE | ZIP_TRUNCATE, &error.error));
    if (!to) {
        throw OutputError(error.text());
    }
    source.release();  // the archive owns it now
    return to;
}

void ZipPackage::WriteTo(OffsetSink& output,
                         const std::map<std::uint64_t, std::string>& replaced) const {
    zip_t* from = m_archive.get();
    // An entry is copied as it is packed, but libzip would decipher an encrypted one to copy it;
    // none of a document's parts is encrypted by the word processors, so the input is at fault.
    for (std::uint64_t i = 0; i < m_entryCount; ++i) {
        if (!replaced.contains(i) && IsEncrypted(i)) {
            throw DocumentError("is refused: " + Name(i) + " is encrypted");
        }
    }
    SinkTarget target(output);
    CopiedSources copied(m_entryCount);  // freed once the new archive is
    UniqueZipArchive to = NewArchiveOnto(target);

    const auto fail = [&](zip_source_t* unowned) {
        zip_source_free(unowned);
        throw OutputError(zip_error_strerror(zip_get_error(to.get())));
    };
    for (std::uint64_t i = 0; i < m_entryCount; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(from, i, 0, &stat) != 0) {
            throw DocumentError("cannot be read: " + std::string(zip_strerror(from)));
        }
        const auto change = replaced.find(i);
        zip_source_t* data =
            change == replaced.end()
                ? zip_source_zip(to.get(), from, i, 0, 0, -1)
                : zip_source_buffer(to.get(), change->second.data(), change->second.size(), 0);
        if (!data) {
            fail(nullptr);
        }
        const zip_int64_t added = zip_file_add(to.get(), stat.name, data, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            fail(data);
        }
        if (change == replaced.end()) {
            copied.Keep(data);
        }
        const auto at = static_cast<zip_uint64_t>(added);
        // libzip copies packed data as it is except for a stored entry, which it would deflate; a
        // replaced part is packed as the old one was, stored or deflated.
        const bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
        if (stored || change != replaced.end()) {
            zip_set_file_compression(to.get(), at, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        }
        CopyEntryDetails(from, i, to.get(), at, stat);
    }
    int commentLength = 0;
    const char* comment = zip_get_archive_comment(from, &commentLength, ZIP_FL_ENC_RAW);
    if (comment && commentLength > 0) {
        zip_set_archive_comment(to.get(), comment, static_cast<zip_uint16_t>(commentLength));
    }
    if (zip_close(to.get()) != 0) {
        if (target.failure) {
            std::rethrow_exception(target.failure);
        }
        const zip_error_t* failure = zip_get_error(to.get());
        const int code = zip_error_code_zip(failure);
        const std::string reason = zip_error_strerror(zip_get_error(to.get()));
        if (code == ZIP_ER_WRITE || code == ZIP_ER_SEEK || code == ZIP_ER_TELL) {
            const int system = zip_error_code_system(failure);
            throw OutputError(system != 0 ? std::strerror(system) : reason, system);
        }
        throw DocumentError("is cut short or damaged: " + reason);
    }
    to.release();  // zip_close freed it
}

}  // namespace akkharin::document
