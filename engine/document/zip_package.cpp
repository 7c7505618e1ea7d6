#include "zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <set>
#include <vector>

#include "document_error.h"
#include "text/ascii.h"

namespace akkharin::document {

void CloseZipArchive::operator()(zip* archive) const {
    zip_discard(archive);
}

namespace {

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
UniqueZipArchive OpenBytes(std::string_view bytes, int flags, zip_error_t* error) {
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

// Bytes that only ever started as a ZIP archive: the local header of its first entry is there
// but the directory at the end is not.
bool StartsLikeZip(std::string_view bytes) {
    return bytes.starts_with("PK\x03\x04");
}

std::string OpenFailure(std::string_view bytes, int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return StartsLikeZip(bytes) ? "is cut short or damaged: its ZIP directory is missing"
                                        : "is not a ZIP archive, so not a document of this kind";
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
            return "is cut short or damaged: its ZIP directory does not match its contents";
        default:
            return "cannot be read: " + ZipError(code).text();
    }
}

// Where the archive may end before the bytes do: after each end record in their last bytes (at
// each place that holds its signature, from the end back) and its comment of commentLength
// bytes. libzip itself looks for the record only this far back.
std::vector<std::uint64_t> ArchiveEnds(std::string_view bytes, std::uint64_t commentLength) {
    constexpr std::uint64_t kEndRecord = 22;
    constexpr std::uint64_t kSearched = kEndRecord + 0xFFFF + 20;
    const std::uint64_t size = bytes.size();
    const std::uint64_t start = size > kSearched ? size - kSearched : 0;
    const std::string_view tail = bytes.substr(static_cast<std::size_t>(start));
    std::vector<std::uint64_t> ends;
    for (std::size_t at = tail.rfind("PK\x05\x06"); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : tail.rfind("PK\x05\x06", at - 1)) {
        if (const std::uint64_t end = start + at + kEndRecord + commentLength; end < size) {
            ends.push_back(end);
        }
    }
    return ends;
}

// Word, unzip, Python's zipfile and LibreOffice all read an archive that has a few bytes after its
// end record, which libzip's consistency check refuses. libzip without the check finds the
// directory, and tells the length of the archive's comment; the archive then ends that far after
// an end record. libzip gets the bytes only up to there, and checks them as strictly as any other.
// code becomes ZIP_ER_EXISTS when the archive found that way holds two entries of one name.
UniqueZipArchive OpenWithoutTrailingBytes(std::string_view bytes, int& code) {
    ZipError lenientError;
    const UniqueZipArchive lenient = OpenBytes(bytes, ZIP_RDONLY, &lenientError.error);
    if (!lenient) {
        return {};
    }
    int commentLength = 0;
    zip_get_archive_comment(lenient.get(), &commentLength, ZIP_FL_ENC_RAW);
    for (const std::uint64_t end :
         ArchiveEnds(bytes, static_cast<std::uint64_t>(std::max(commentLength, 0)))) {
        ZipError error;
        UniqueZipArchive archive = OpenBytes(bytes.substr(0, static_cast<std::size_t>(end)),
                                             ZIP_RDONLY | ZIP_CHECKCONS, &error.error);
        if (archive) {
            return archive;
        }
        if (zip_error_code_zip(&error.error) == ZIP_ER_EXISTS) {
            code = ZIP_ER_EXISTS;
            return {};
        }
    }
    return {};
}

// libzip's consistency check refuses two entries of one name without naming it; which of the two
// is the part differs from one reader to the next, and libzip writes no archive that holds both.
std::string TwoEntriesOfOneName(std::string_view bytes) {
    ZipError error;
    const UniqueZipArchive lenient = OpenBytes(bytes, ZIP_RDONLY, &error.error);
    std::set<std::string_view> names;
    const zip_int64_t count = lenient ? zip_get_num_entries(lenient.get(), 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(lenient.get(), static_cast<zip_uint64_t>(i), 0);
        if (name && !names.insert(name).second) {
            return "is refused: it holds two entries named " + std::string(name);
        }
    }
    return "is refused: it holds two entries of one name";
}

// libzip writes the new archive through a source of ours, which hands its bytes to the caller's
// sink: its own sources could only write a temporary file of their own next to a path and rename
// it. What the sink throws is kept, to be thrown again once libzip has given up.
struct SinkTarget {
    explicit SinkTarget(ByteSink& output) : sink(output) { zip_error_init(&error); }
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

    ByteSink& sink;
    zip_uint64_t offset = 0;  // where the next write goes, from the start of the archive
    zip_uint64_t size = 0;
    zip_error_t error;
    std::exception_ptr failure;  // what the sink threw
};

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

bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
    if (!ignoreCase) {
        return a == b;
    }
    return EqualIgnoringAsciiCase(a, b);
}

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

ZipPackage::ZipPackage(std::string_view bytes, ZipLimits limits) : m_limits(limits) {
    ZipError error;
    // libzip takes no bytes for an empty archive, which no document is.
    if (!bytes.empty()) {
        m_archive = OpenBytes(bytes, ZIP_RDONLY | ZIP_CHECKCONS, &error.error);
    }
    int code = bytes.empty() ? ZIP_ER_NOZIP : zip_error_code_zip(&error.error);
    if (!m_archive && code == ZIP_ER_INCONS) {
        m_archive = OpenWithoutTrailingBytes(bytes, code);
    }
    if (!m_archive && code == ZIP_ER_EXISTS) {
        throw DocumentError(TwoEntriesOfOneName(bytes));
    }
    if (!m_archive) {
        throw DocumentError(OpenFailure(bytes, code));
    }
    m_entryCount = static_cast<std::uint64_t>(zip_get_num_entries(m_archive.get(), 0));
}

std::string ZipPackage::Name(std::uint64_t index) const {
    const char* name = zip_get_name(m_archive.get(), index, 0);
    return name ? name : "";
}

std::optional<std::uint64_t> ZipPackage::Find(std::string_view name, bool ignoreCase) const {
    for (std::uint64_t i = 0; i < m_entryCount; ++i) {
        const char* entry = zip_get_name(m_archive.get(), i, 0);
        if (entry && SameName(entry, name, ignoreCase)) {
            return i;
        }
    }
    return std::nullopt;
}

bool ZipPackage::IsEncrypted(std::uint64_t index) const {
    zip_stat_t stat;
    return zip_stat_index(m_archive.get(), index, 0, &stat) == 0 &&
           (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
}

std::string ZipPackage::Read(std::uint64_t index) {
    const std::string name = Name(index);
    zip_stat_t stat;
    if (zip_stat_index(m_archive.get(), index, 0, &stat) != 0 ||
        (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) !=
            (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) {
        throw DocumentError("cannot be read: the ZIP directory gives no size for " + name);
    }
    if (IsEncrypted(index)) {
        throw DocumentError(kPasswordProtected);
    }
    const std::uint64_t left = m_limits.totalBytes - m_unpacked;
    if (stat.size > left) {
        throw DocumentError("is refused: " + name + " would unpack to " +
                            std::to_string(stat.size) + " bytes, past the " +
                            std::to_string(m_limits.totalBytes) +
                            " bytes that a document may unpack to");
    }
    if (stat.size > 0 && (stat.comp_size == 0 || stat.size / stat.comp_size > m_limits.ratio)) {
        throw DocumentError("is refused: " + name + " would unpack to " +
                            std::to_string(stat.size) + " bytes from " +
                            std::to_string(stat.comp_size) + ", more than " +
                            std::to_string(m_limits.ratio) + " times its packed size");
    }
    UniqueZipFile file(zip_fopen_index(m_archive.get(), index, 0));
    if (!file) {
        throw DocumentError("cannot be read: " + name + ": " +
                            zip_error_strerror(zip_get_error(m_archive.get())));
    }
    // One byte more than stated, so that data that runs on past its stated size is caught.
    std::string bytes(static_cast<std::size_t>(stat.size) + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            throw DocumentError("is cut short or damaged: " + name + ": " +
                                zip_file_strerror(file.get()));
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got != stat.size) {
        throw DocumentError("is cut short or damaged: " + name + " does not hold the " +
                            std::to_string(stat.size) + " bytes its ZIP directory states");
    }
    bytes.resize(got);
    m_unpacked += got;
    return bytes;
}

void ZipPackage::WriteTo(ByteSink& output,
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
