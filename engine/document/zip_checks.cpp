#include "zip_checks.h"

#include <algorithm>

#include "libzip_handles.h"

namespace akkharin::document {

namespace {

// Bytes that only ever started as a ZIP archive: the local header of its first entry is there
// but the directory at the end is not.
bool StartsLikeZip(std::string_view bytes) {
    return bytes.starts_with("PK\x03\x04");
}

std::optional<std::uint64_t> Field(std::string_view bytes, std::uint64_t at, int size);
bool SignatureAt(std::string_view bytes, std::uint64_t at, std::string_view signature);

constexpr std::uint64_t kEndRecord = 22;
constexpr std::uint64_t kCommentSearched = kEndRecord + 0xFFFF + 20;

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

// The end record that ends bytes, after which come only its comment: where it is.
std::optional<std::uint64_t> EndRecordOf(std::string_view bytes) {
    const std::uint64_t size = bytes.size();
    const std::uint64_t start = size > kCommentSearched ? size - kCommentSearched : 0;
    for (std::size_t at = bytes.rfind("PK\x05\x06"); at != std::string_view::npos && at >= start;
         at = at == 0 ? std::string_view::npos : bytes.rfind("PK\x05\x06", at - 1)) {
        const std::optional<std::uint64_t> comment = Field(bytes, at + 20, 2);
        if (comment && at + kEndRecord + *comment == size) {
            return at;
        }
    }
    return std::nullopt;
}

// Where the second archive starts in bytes that are two joined end to end (cat a.zip b.zip): the
// last end record places its directory as if its archive started there, which is where the first
// archive's end record and comment end and the second's first entry starts.
std::optional<std::uint64_t> SecondArchiveStart(std::string_view bytes) {
    const std::optional<std::uint64_t> endRecord = EndRecordOf(bytes);
    if (!endRecord) {
        return std::nullopt;
    }
    const std::uint64_t size = *Field(bytes, *endRecord + 12, 4);
    const std::uint64_t offset = *Field(bytes, *endRecord + 16, 4);
    if (size > *endRecord || *endRecord - size <= offset) {
        return std::nullopt;
    }
    const std::uint64_t directory = *endRecord - size;
    const std::uint64_t start = directory - offset;
    if (!SignatureAt(bytes, start, "PK\x03\x04") || !SignatureAt(bytes, directory, "PK\x01\x02") ||
        !EndRecordOf(bytes.substr(0, static_cast<std::size_t>(start)))) {
        return std::nullopt;
    }
    return start;
}

// Where the archive may end before the bytes do: after each end record in their last bytes (at
// each place that holds its signature, from the end back) and its comment of commentLength
// bytes. libzip itself looks for the record only this far back.
std::vector<std::uint64_t> ArchiveEnds(std::string_view bytes, std::uint64_t commentLength) {
    const std::uint64_t size = bytes.size();
    const std::uint64_t start = size > kCommentSearched ? size - kCommentSearched : 0;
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

std::optional<Directory> DirectoryOf(std::string_view bytes, std::uint64_t commentLength) {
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

}  // namespace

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

std::string OpenFailure(std::string_view bytes, int code) {
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || code == ZIP_ER_EOF) {
        if (const std::optional<std::uint64_t> second = SecondArchiveStart(bytes)) {
            return "is refused: it is two ZIP archives joined end to end, the second from byte " +
                   std::to_string(*second) + "; a document is one archive";
        }
    }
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

}  // namespace akkharin::document
