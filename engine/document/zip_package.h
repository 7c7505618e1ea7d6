#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "akkharin/byte_stream.h"
#include "unique_resource.h"

struct zip;  // libzip's archive

namespace akkharin::document {

// How far a document may unpack. Every part that is read is parsed as XML (an .odt's few bytes of
// mimetype aside), and the largest part bounds the XML that a conversion holds at once; a 300-page
// thesis holds 5 to 10 MB. All the parts together bound the time it takes: a document of many
// parts holds one of them at a time, besides those that changed. A real document's parts pack at
// most about 1:100; deflate itself cannot pass about 1:1032, so the ratio catches only what was
// built to be unpacked.
struct ZipLimits {
    std::uint64_t partBytes = std::uint64_t{64} << 20;  // one part
    std::uint64_t totalBytes = std::uint64_t{1} << 30;  // all the parts read, together
    std::uint64_t ratio = 1000;                         // unpacked over packed size of one part
};

struct CloseZipArchive {
    void operator()(zip* archive) const;
};
using UniqueZipArchive = UniqueResource<zip*, CloseZipArchive, nullptr>;

// A ZIP archive read from memory: its parts by name, each unpacked within the limits, and the
// writing of a new archive that is a copy of it with some parts replaced.
class ZipPackage {
  public:
    // The package reads bytes where they are, which must outlive it. Throws DocumentError when
    // they are no ZIP archive or a damaged one, or hold two entries whose names readers may take
    // for one.
    explicit ZipPackage(std::string_view bytes, ZipLimits limits = {});
    ZipPackage(std::string&&, ZipLimits = {}) = delete;

    std::uint64_t EntryCount() const { return m_entryCount; }
    std::string Name(std::uint64_t index) const;
    // Office packages name their parts without regard to letter case; OpenDocument does. No two
    // entries' names differ in letter case alone: the package refuses them.
    std::optional<std::uint64_t> Find(std::string_view name, bool ignoreCase) const;
    // Whether Read has unpacked the part.
    bool WasRead(std::uint64_t index) const;
    bool IsEncrypted(std::uint64_t index) const;

    // The unpacked bytes of a part; throws DocumentError past the limits or on damaged data.
    std::string Read(std::uint64_t index);

    // Writes to output a new archive holding every entry in the order of this one: each entry's
    // packed bytes copied as they are, except the replaced ones, which are packed anew with the
    // same name, method, time and attributes. Throws the OutputError of output when it refuses the
    // bytes.
    void WriteTo(OffsetSink& output, const std::map<std::uint64_t, std::string>& replaced) const;

  private:
    // recordNames: each entry's name as its record in the central directory has it.
    void IndexNames(const std::vector<std::string_view>& recordNames);

    UniqueZipArchive m_archive;
    std::uint64_t m_entryCount = 0;
    ZipLimits m_limits;
    std::uint64_t m_unpacked = 0;
    std::unordered_map<std::string, std::uint64_t> m_byLowerName;  // every entry's index
    std::vector<bool> m_read;
};

// A file for a new archive: its name, in UTF-8, and its bytes.
struct ArchiveEntry {
    std::string_view name;
    std::string_view bytes;
};

// Writes to output a new archive of entries in their order, each deflated: several files in one
// download. Throws DocumentError saying why it cannot be made ("two files are named x.txt"), and
// what output throws.
void WriteArchive(const std::vector<ArchiveEntry>& entries, OffsetSink& output);

}  // namespace akkharin::document
