#include "zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "akkharin/ascii.h"
#include "document_error.h"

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

// The little-endian number of size bytes at offset at of bytes, if they hold it.
std::optional<std::uint64_t> Field(std::string_view bytes, std::uint64_t at, int size) {
    if (at > bytes.size() || bytes.size() - at < static_cast<std::uint64_t>(size)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at) + i]);
    }
    return value;
}

bool SignatureAt(std::string_view bytes, std::uint64_t at, std::string_view signature) {
    return at <= bytes.size() && bytes.substr(static_cast<std::size_t>(at)).starts_with(signature);
}

std::string_view Slice(std::string_view bytes, std::uint64_t at, std::uint64_t length) {
    return bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
}

constexpr std::uint64_t kInZip64 = 0xFFFFFFFF;  // a 32-bit field whose value is in ZIP64's

// The first count values of the ZIP64 extra field (id 1) in extra, which holds the 64-bit value
// of each field that was kInZip64, in the order of the fields; nothing when it holds fewer.
std::optional<std::vector<std::uint64_t>> Zip64Values(std::string_view extra, int count) {
    for (std::uint64_t at = 0; at + 4 <= extra.size();) {
        const std::uint64_t id = *Field(extra, at, 2);
        const std::uint64_t length = *Field(extra, at + 2, 2);
        if (id != 1) {
            at += 4 + length;
            continue;
        }
        std::vector<std::uint64_t> values;
        for (int i = 0; i < count; ++i) {
            const std::optional<std::uint64_t> value = Field(extra, at + 4 + 8 * i, 8);
            if (8 * static_cast<std::uint64_t>(i + 1) > length || !value) {
                return std::nullopt;
            }
            values.push_back(*value);
        }
        return values;
    }
    return std::nullopt;
}

// The central directory, as the end record that the bytes end with places it (ZIP64's end record
// when there is one): where it starts and ends and how many entries it has.
struct Directory {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t entries = 0;
};

std::optional<Directory> DirectoryOf(std::string_view bytes, std::uint64_t commentLength) {
    constexpr std::uint64_t kEndRecord = 22;
    constexpr std::uint64_t kLocator = 20;
    if (bytes.size() < kEndRecord + commentLength) {
        return std::nullopt;
    }
    const std::uint64_t endRecord = bytes.size() - kEndRecord - commentLength;
    if (!SignatureAt(bytes, endRecord, "PK\x05\x06")) {
        return std::nullopt;
    }
    Directory directory{*Field(bytes, endRecord + 16, 4), endRecord,
                        *Field(bytes, endRecord + 10, 2)};
    std::uint64_t size = *Field(bytes, endRecord + 12, 4);
    // An archive of exactly 65,535 entries may have no ZIP64 end record, whose locator is right
    // before the end record when it has one.
    if (endRecord >= kLocator && SignatureAt(bytes, endRecord - kLocator, "PK\x06\x07")) {
        const std::uint64_t record = *Field(bytes, endRecord - kLocator + 8, 8);
        const std::optional<std::uint64_t> entries = Field(bytes, record + 32, 8);
        const std::optional<std::uint64_t> size64 = Field(bytes, record + 40, 8);
        const std::optional<std::uint64_t> start = Field(bytes, record + 48, 8);
        if (record > endRecord - kLocator || !SignatureAt(bytes, record, "PK\x06\x06") ||
            !entries || !size64 || !start) {
            return std::nullopt;
        }
        directory = {*start, record, *entries};
        size = *size64;
    }
    if (directory.start > directory.end || directory.end - directory.start != size) {
        return std::nullopt;
    }
    return directory;
}

// Where one entry lies: from its local header to the end of its packed data.
struct Extent {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// What one entry's local header says, if bytes hold one at local.
struct LocalHeader {
    std::uint64_t flags = 0;
    std::uint64_t method = 0;
    std::uint64_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::string_view name;
    std::uint64_t data = 0;  // where the packed data starts
};

std::optional<LocalHeader> LocalHeaderAt(std::string_view bytes, std::uint64_t local) {
    const std::optional<std::uint64_t> nameLength = Field(bytes, local + 26, 2);
    const std::optional<std::uint64_t> extraLength = Field(bytes, local + 28, 2);
    if (!SignatureAt(bytes, local, "PK\x03\x04") || !nameLength || !extraLength ||
        local + 30 + *nameLength + *extraLength > bytes.size()) {
        return std::nullopt;
    }
    LocalHeader header{*Field(bytes, local + 6, 2),
                       *Field(bytes, local + 8, 2),
                       *Field(bytes, local + 14, 4),
                       *Field(bytes, local + 18, 4),
                       *Field(bytes, local + 22, 4),
                       Slice(bytes, local + 30, *nameLength),
                       local + 30 + *nameLength + *extraLength};
    if (header.packedSize == kInZip64 || header.size == kInZip64) {
        // A local header's ZIP64 field holds both sizes, the unpacked one first.
        const auto sizes = Zip64Values(Slice(bytes, local + 30 + *nameLength, *extraLength), 2);
        if (!sizes) {
            return std::nullopt;
        }
        header.size = (*sizes)[0];
        header.packedSize = (*sizes)[1];
    }
    return header;
}

// One entry's record in the central directory, as its bytes give it. libzip gives an entry the
// name in its Info-ZIP Unicode path field when there is one, and the record's own name is lost.
struct DirectoryRecord {
    std::string_view name;
    std::uint64_t flags = 0;
    std::uint64_t method = 0;
    std::uint64_t local = 0;  // where its local header is
};

// The records of the central directory of bytes, which end where the archive's end record does,
// one for each of libzip's entries; nothing when they are not where the end record places them.
std::optional<std::vector<DirectoryRecord>> DirectoryRecords(std::string_view bytes, zip_t* archive,
                                                             Directory& directory) {
    int commentLength = 0;
    zip_get_archive_comment(archive, &commentLength, ZIP_FL_ENC_RAW);
    const std::optional<Directory> found =
        DirectoryOf(bytes, static_cast<std::uint64_t>(std::max(commentLength, 0)));
    const auto count = static_cast<std::uint64_t>(zip_get_num_entries(archive, 0));
    if (!found || found->entries != count) {
        return std::nullopt;
    }
    directory = *found;
    std::vector<DirectoryRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    std::uint64_t at = directory.start;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::optional<std::uint64_t> nameLength = Field(bytes, at + 28, 2);
        const std::optional<std::uint64_t> extraLength = Field(bytes, at + 30, 2);
        const std::optional<std::uint64_t> commentBytes = Field(bytes, at + 32, 2);
        if (!SignatureAt(bytes, at, "PK\x01\x02") || !nameLength || !extraLength || !commentBytes ||
            at + 46 + *nameLength + *extraLength + *commentBytes > directory.end) {
            return std::nullopt;
        }
        DirectoryRecord record{Slice(bytes, at + 46, *nameLength), *Field(bytes, at + 8, 2),
                               *Field(bytes, at + 10, 2), *Field(bytes, at + 42, 4)};
        if (record.local == kInZip64) {
            const int before =
                (*Field(bytes, at + 20, 4) == kInZip64) + (*Field(bytes, at + 24, 4) == kInZip64);
            const auto values =
                Zip64Values(Slice(bytes, at + 46 + *nameLength, *extraLength), before + 1);
            if (!values) {
                return std::nullopt;
            }
            record.local = values->back();
        }
        records.push_back(record);
        at += 46 + *nameLength + *extraLength + *commentBytes;
    }
    if (at != directory.end) {
        return std::nullopt;
    }
    return records;
}

// libzip's consistency check compares each entry's local header with its directory record field
// for field, the modification time among them, but Word, LibreOffice, zipfile and unzip all open
// archives whose times differ by a few seconds (docx4j writes such). This compares what decides
// which bytes a reader takes for an entry: its name, method, encryption, CRC and sizes, and that
// no entry's bytes overlap another's or the directory. archive is libzip's reading of bytes, which
// end where its end record does.
bool LocalHeadersAgree(std::string_view bytes, zip_t* archive) {
    Directory directory;
    const std::optional<std::vector<DirectoryRecord>> records =
        DirectoryRecords(bytes, archive, directory);
    if (!records) {
        return false;
    }
    constexpr zip_uint64_t kStated = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    std::vector<Extent> extents;
    for (std::uint64_t i = 0; i < records->size(); ++i) {
        const DirectoryRecord& record = (*records)[static_cast<std::size_t>(i)];
        // Sizes and CRC as libzip read them, ZIP64 and all.
        zip_stat_t stat;
        const std::optional<LocalHeader> header = LocalHeaderAt(bytes, record.local);
        if (zip_stat_index(archive, i, 0, &stat) != 0 || (stat.valid & kStated) != kStated ||
            !header || header->name != record.name || header->method != record.method ||
            ((header->flags ^ record.flags) & 1) != 0 || header->data > directory.start ||
            stat.comp_size > directory.start - header->data) {
            return false;
        }
        // A data descriptor after the data may give the CRC and sizes instead, as zeros here.
        const bool described = (header->flags & 8) != 0;
        const auto agrees = [described](std::uint64_t here, std::uint64_t there) {
            return here == there || (described && here == 0);
        };
        if (!agrees(header->crc, stat.crc) || !agrees(header->packedSize, stat.comp_size) ||
            !agrees(header->size, stat.size)) {
            return false;
        }
        extents.push_back({record.local, header->data + stat.comp_size});
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < extents.size(); ++i) {
        if (extents[i].start < extents[i - 1].end) {
            return false;
        }
    }
    return true;
}

// Opens bytes that end where the archive's end record does, checked by libzip or, where libzip
// finds a local header that differs from the directory, by LocalHeadersAgree. code is libzip's
// reason when the archive is not opened. Two entries of one name are left to the package, which
// names them.
UniqueZipArchive OpenConsistent(std::string_view bytes, int& code) {
    ZipError error;
    UniqueZipArchive archive = OpenBytes(bytes, ZIP_RDONLY | ZIP_CHECKCONS, &error.error);
    code = archive ? ZIP_ER_OK : zip_error_code_zip(&error.error);
    if (archive || (code != ZIP_ER_INCONS && code != ZIP_ER_EXISTS)) {
        return archive;
    }
    // libzip looks for two entries of one name only once the archive has passed its check.
    ZipError lenientError;
    UniqueZipArchive lenient = OpenBytes(bytes, ZIP_RDONLY, &lenientError.error);
    if (lenient && (code == ZIP_ER_EXISTS || LocalHeadersAgree(bytes, lenient.get()))) {
        code = ZIP_ER_OK;
        return lenient;
    }
    return {};
}

// Word, unzip, Python's zipfile and LibreOffice all read an archive that has a few bytes after its
// end record, which libzip's consistency check refuses. libzip without the check finds the
// directory, and tells the length of the archive's comment; the archive then ends that far after
// an end record. libzip gets the bytes only up to there, and checks them as strictly as any other;
// bytes become those of the archive.
UniqueZipArchive OpenWithoutTrailingBytes(std::string_view& bytes) {
    ZipError lenientError;
    const UniqueZipArchive lenient = OpenBytes(bytes, ZIP_RDONLY, &lenientError.error);
    if (!lenient) {
        return {};
    }
    int commentLength = 0;
    zip_get_archive_comment(lenient.get(), &commentLength, ZIP_FL_ENC_RAW);
    for (const std::uint64_t end :
         ArchiveEnds(bytes, static_cast<std::uint64_t>(std::max(commentLength, 0)))) {
        int code = ZIP_ER_OK;
        const std::string_view archiveBytes = bytes.substr(0, static_cast<std::size_t>(end));
        if (UniqueZipArchive archive = OpenConsistent(archiveBytes, code)) {
            bytes = archiveBytes;
            return archive;
        }
    }
    return {};
}

// The name with each stretch of bytes or letters outside printable ASCII as one mark: what a name
// keeps in whichever code page its bytes are read (libzip reads a name that is not UTF-8 as code
// page 437, whose control characters are symbols).
std::string AsciiSkeleton(std::string_view name) {
    std::string skeleton;
    for (const char c : name) {
        if (c >= 0x20 && c < 0x7F) {
            skeleton += c;
        } else if (skeleton.empty() || skeleton.back() != '\x80') {
            skeleton += '\x80';
        }
    }
    return skeleton;
}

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

ZipPackage::ZipPackage(std::string_view bytes, ZipLimits limits) : m_limits(limits) {
    int code = ZIP_ER_NOZIP;
    std::string_view archiveBytes = bytes;
    // libzip takes no bytes for an empty archive, which no document is.
    if (!bytes.empty()) {
        m_archive = OpenConsistent(bytes, code);
    }
    if (!m_archive && code == ZIP_ER_INCONS) {
        m_archive = OpenWithoutTrailingBytes(archiveBytes);
    }
    Directory directory;
    const std::optional<std::vector<DirectoryRecord>> records =
        m_archive ? DirectoryRecords(archiveBytes, m_archive.get(), directory) : std::nullopt;
    if (m_archive && !records) {
        code = ZIP_ER_INCONS;
    }
    if (!records) {
        throw DocumentError(OpenFailure(bytes, code));
    }
    m_entryCount = records->size();
    std::vector<std::string_view> recordNames;
    recordNames.reserve(records->size());
    for (const DirectoryRecord& record : *records) {
        recordNames.push_back(record.name);
    }
    IndexNames(recordNames);
}

// Which of two entries of one name is the part differs from one reader to the next, and libzip
// writes no archive that holds both; Word and LibreOffice take names without regard to letter
// case. libzip reads an entry's name from its Info-ZIP Unicode path field when there is one, which
// other readers leave aside: the two must be one name.
void ZipPackage::IndexNames(const std::vector<std::string_view>& recordNames) {
    m_byLowerName.reserve(static_cast<std::size_t>(m_entryCount));
    m_read.assign(static_cast<std::size_t>(m_entryCount), false);
    for (std::uint64_t i = 0; i < m_entryCount; ++i) {
        const std::string name = Name(i);
        const std::string_view raw = recordNames[static_cast<std::size_t>(i)];
        if (AsciiSkeleton(raw) != AsciiSkeleton(name)) {
            throw DocumentError("is refused: its entry named " + std::string(raw) + " is named " +
                                name + " by its Info-ZIP Unicode path field");
        }
        const auto [found, added] = m_byLowerName.emplace(AsciiLowered(name), i);
        if (added) {
            continue;
        }
        const std::string other = Name(found->second);
        throw DocumentError("is refused: it holds two entries named " + other +
                            (other == name
                                 ? std::string()
                                 : " and " + name + ", which differ only in letter case"));
    }
}

std::string ZipPackage::Name(std::uint64_t index) const {
    const char* name = zip_get_name(m_archive.get(), index, 0);
    return name ? name : "";
}

std::optional<std::uint64_t> ZipPackage::Find(std::string_view name, bool ignoreCase) const {
    const auto found = m_byLowerName.find(AsciiLowered(name));
    if (found == m_byLowerName.end() || (!ignoreCase && Name(found->second) != name)) {
        return std::nullopt;
    }
    return found->second;
}

bool ZipPackage::WasRead(std::uint64_t index) const {
    return index < m_read.size() && m_read[static_cast<std::size_t>(index)];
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
    m_read[static_cast<std::size_t>(index)] = true;
    return bytes;
}

namespace {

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

}  // namespace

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
