#include "zip_package.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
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

// A file that only ever started as a ZIP archive: the local header of its first entry is there
// but the directory at the end is not.
bool StartsLikeZip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[4] = {};
    return in.read(start, sizeof start) && std::memcmp(start, "PK\x03\x04", 4) == 0;
}

std::string OpenFailure(const std::string& path, int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return StartsLikeZip(path) ? "is cut short or damaged: its ZIP directory is missing"
                                       : "is not a ZIP archive, so not a document of this kind";
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
            return "is cut short or damaged: its ZIP directory does not match its contents";
        default:
            return "cannot be read: " + ZipError(code).text();
    }
}

// Where the archive may end before the file does: after each end record in the file's last bytes
// (at each place that holds its signature, from the end back) and its comment of commentLength
// bytes. libzip itself looks for the record only this far back.
std::vector<std::uint64_t> ArchiveEnds(const std::string& path, std::uint64_t commentLength) {
    constexpr std::uint64_t kEndRecord = 22;
    constexpr std::uint64_t kSearched = kEndRecord + 0xFFFF + 20;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    const std::uint64_t start = size > kSearched ? size - kSearched : 0;
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    if (!in.seekg(static_cast<std::streamoff>(start)) ||
        !in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) {
        return {};
    }
    std::vector<std::uint64_t> ends;
    for (std::size_t at = tail.rfind("PK\x05\x06"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("PK\x05\x06", at - 1)) {
        if (const std::uint64_t end = start + at + kEndRecord + commentLength; end < size) {
            ends.push_back(end);
        }
    }
    return ends;
}

// Word, unzip, Python's zipfile and LibreOffice all read an archive that has a few bytes after its
// end record, which libzip's consistency check refuses. libzip without the check finds the
// directory, and tells the length of the archive's comment; the archive then ends that far after
// an end record. libzip gets the file only up to there, and checks it as strictly as any other.
// code becomes ZIP_ER_EXISTS when the archive found that way holds two entries of one name.
UniqueZipArchive OpenWithoutTrailingBytes(const std::string& path, int& code) {
    int lenientCode = 0;
    const UniqueZipArchive lenient(zip_open(path.c_str(), ZIP_RDONLY, &lenientCode));
    if (!lenient) {
        return {};
    }
    int commentLength = 0;
    zip_get_archive_comment(lenient.get(), &commentLength, ZIP_FL_ENC_RAW);
    for (const std::uint64_t end :
         ArchiveEnds(path, static_cast<std::uint64_t>(std::max(commentLength, 0)))) {
        ZipError error;
        UniqueZipSource source(
            zip_source_file_create(path.c_str(), 0, static_cast<zip_int64_t>(end), &error.error));
        if (!source) {
            continue;
        }
        UniqueZipArchive archive(
            zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error.error));
        if (archive) {
            source.release();  // the archive owns it now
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
std::string TwoEntriesOfOneName(const std::string& path) {
    int code = 0;
    const UniqueZipArchive lenient(zip_open(path.c_str(), ZIP_RDONLY, &code));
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

// The new archive's bytes go straight to the caller's file descriptor, which libzip's own file
// sources cannot do: they write a temporary file of their own next to a path and rename it.
// libzip writes each entry's header, then its data, then goes back to complete the header. An
// output that cannot be written at an offset (a pipe, or a file open for appending) gets the
// archive from memory once it is complete; any other is written from where it stands.
struct FdTarget {
    explicit FdTarget(int descriptor) : fd(descriptor) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        const int flags = ::fcntl(fd, F_GETFL);
        direct = at >= 0 && flags >= 0 && (flags & O_APPEND) == 0;
        base = direct ? static_cast<zip_uint64_t>(at) : 0;
        zip_error_init(&error);
    }
    ~FdTarget() { zip_error_fini(&error); }
    FdTarget(const FdTarget&) = delete;
    FdTarget& operator=(const FdTarget&) = delete;

    zip_int64_t Fail(int code, int systemError) {
        zip_error_set(&error, code, systemError);
        return -1;
    }
    // After a failure: what was written is of no use, and the caller removes the file anyway.
    zip_int64_t Empty() {
        offset = 0;
        size = 0;
        memory.clear();
        if (direct) {
            static_cast<void>(::ftruncate(fd, static_cast<off_t>(base)));
        }
        return 0;
    }
    zip_int64_t Write(const void* data, zip_uint64_t length) {
        const auto* bytes = static_cast<const char*>(data);
        if (!direct) {
            if (memory.size() < offset + length) {
                memory.resize(offset + length);
            }
            std::memcpy(memory.data() + offset, bytes, length);
        }
        for (zip_uint64_t done = 0; direct && done < length;) {
            const ssize_t n =
                ::pwrite(fd, bytes + done, length - done, static_cast<off_t>(base + offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return Fail(ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
            }
            done += static_cast<zip_uint64_t>(n);
        }
        offset += length;
        size = std::max(size, offset);
        return static_cast<zip_int64_t>(length);
    }
    zip_int64_t Commit() {
        for (std::size_t done = 0; !direct && done < memory.size();) {
            const ssize_t n = ::write(fd, memory.data() + done, memory.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return Fail(ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
            }
            done += static_cast<std::size_t>(n);
        }
        return 0;
    }

    int fd;
    bool direct = true;
    zip_uint64_t base = 0;    // where the archive starts in the file
    zip_uint64_t offset = 0;  // where the next write goes, from the start of the archive
    zip_uint64_t size = 0;
    std::string memory;  // the archive, when it cannot be written in place
    zip_error_t error;
};

zip_int64_t FdTargetCallback(void* state, void* data, zip_uint64_t length,
                             zip_source_cmd_t command) {
    FdTarget& target = *static_cast<FdTarget*>(state);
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
            return target.Fail(ZIP_ER_READ, ENOENT);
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
            return target.Fail(ZIP_ER_OPNOTSUPP, 0);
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

ZipPackage::ZipPackage(const std::string& path, ZipLimits limits) : m_limits(limits) {
    int code = 0;
    m_archive.reset(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!m_archive && code == ZIP_ER_INCONS) {
        m_archive = OpenWithoutTrailingBytes(path, code);
    }
    if (!m_archive && code == ZIP_ER_EXISTS) {
        throw DocumentError(TwoEntriesOfOneName(path));
    }
    if (!m_archive) {
        throw DocumentError(OpenFailure(path, code));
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

void ZipPackage::WriteTo(int fd, const std::map<std::uint64_t, std::string>& replaced) const {
    zip_t* from = m_archive.get();
    // An entry is copied as it is packed, but libzip would decipher an encrypted one to copy it;
    // none of a document's parts is encrypted by the word processors, so the input is at fault.
    for (std::uint64_t i = 0; i < m_entryCount; ++i) {
        if (!replaced.contains(i) && IsEncrypted(i)) {
            throw DocumentError("is refused: " + Name(i) + " is encrypted");
        }
    }
    FdTarget target(fd);
    ZipError error;
    UniqueZipSource source(zip_source_function_create(FdTargetCallback, &target, &error.error));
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
