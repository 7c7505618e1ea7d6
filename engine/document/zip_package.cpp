#include "zip_package.h"

#include <zip.h>

#include <optional>
#include <vector>

#include "akkharin/ascii.h"
#include "document_error.h"
#include "libzip_handles.h"
#include "shown_text.h"
#include "zip_checks.h"

namespace akkharin::document {

void CloseZipArchive::operator()(zip* archive) const {
    zip_discard(archive);
}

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
            throw DocumentError("is refused: its entry named " + ShownText(raw) + " is named " +
                                ShownText(name) + " by its Info-ZIP Unicode path field");
        }
        const auto [found, added] = m_byLowerName.emplace(AsciiLowered(name), i);
        if (added) {
            continue;
        }
        const std::string other = Name(found->second);
        throw DocumentError(
            "is refused: it holds two entries named " + ShownText(other) +
            (other == name ? std::string()
                           : " and " + ShownText(name) + ", which differ only in letter case"));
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
    if (stat.size > m_limits.partBytes) {
        throw DocumentError("is refused: " + name + " would unpack to " +
                            std::to_string(stat.size) + " bytes, past the " +
                            std::to_string(m_limits.partBytes) +
                            " bytes that a part of a document may unpack to");
    }
    if (stat.size > m_limits.totalBytes - m_unpacked) {
        throw DocumentError("is refused: " + name + " would unpack to " +
                            std::to_string(stat.size) + " bytes more, past the " +
                            std::to_string(m_limits.totalBytes) +
                            " bytes that all the parts of a document may unpack to together");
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

}  // namespace akkharin::document
