#pragma once

// What the package checks of an archive before it reads a part: that its directory matches its
// entries' local headers, the bytes it may have after its end, names that readers may read
// differently, and why an archive that cannot be opened is refused.

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zip_package.h"

namespace akkharin::document {

// The central directory, as the end record that the bytes end with places it (ZIP64's end record
// when there is one): where it starts and ends and how many entries it has.
struct Directory {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t entries = 0;
};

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
                                                             Directory& directory);

// Opens bytes that end where the archive's end record does, checked by libzip or, where libzip
// finds a local header that differs from the directory, by LocalHeadersAgree. code is libzip's
// reason when the archive is not opened. Two entries of one name are left to the package, which
// names them.
UniqueZipArchive OpenConsistent(std::string_view bytes, int& code);

// Word, unzip, Python's zipfile and LibreOffice all read an archive that has a few bytes after its
// end record, which libzip's consistency check refuses. libzip without the check finds the
// directory, and tells the length of the archive's comment; the archive then ends that far after
// an end record. libzip gets the bytes only up to there, and checks them as strictly as any other;
// bytes become those of the archive.
UniqueZipArchive OpenWithoutTrailingBytes(std::string_view& bytes);

// Why bytes that libzip could not open (its code) are no archive to read.
std::string OpenFailure(std::string_view bytes, int code);

// The name with each stretch of bytes or letters outside printable ASCII as one mark: what a name
// keeps in whichever code page its bytes are read (libzip reads a name that is not UTF-8 as code
// page 437, whose control characters are symbols).
std::string AsciiSkeleton(std::string_view name);

}  // namespace akkharin::document
