// What the page and the JavaScript package ask of the engine beside conversion: the detector's
// whole guess, a binary file told by its first bytes, and one archive of
// several results for a single download.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/akkharin.h"
#include "binary_signature.h"
#include "detection/scheme_detection.h"
#include "document_error.h"
#include "document_format.h"
#include "zip_package.h"

namespace akkharin {

namespace {

std::vector<std::string> SchemeNames(const std::vector<const Scheme*>& schemes) {
    std::vector<std::string> names;
    for (const Scheme* scheme : schemes) {
        names.emplace_back(scheme->name);
    }
    return names;
}

TextGuess GuessOf(const SchemeGuess& guess) {
    TextGuess text;
    if (guess.scheme != nullptr) {
        text.scheme = std::string(guess.scheme->name);
    }
    text.sure = guess.sure;
    text.alike = SchemeNames(guess.alike);
    text.rivals = SchemeNames(guess.rivals);
    text.evidence = guess.evidence;
    text.difference = guess.difference;
    text.windows1252 = guess.windows1252;
    return text;
}

}  // namespace

TextGuess GuessTextScheme(std::string_view input) {
    return GuessOf(DetectScheme(input.substr(0, kDetectionSample)));
}

TextGuess GuessPastedText(std::string_view text) {
    return GuessOf(DetectPastedText(text.substr(0, kDetectionSample)));
}

std::string BinaryKindOf(std::string_view input) {
    const std::optional<document::BinaryFormat> format =
        document::BinaryFormatOf(input.substr(0, document::kSignatureSpan));
    return format ? std::string(format->kind) : std::string();
}

std::string PackFiles(const std::vector<FileToPack>& files) {
    std::vector<document::ArchiveEntry> entries;
    entries.reserve(files.size());
    for (const FileToPack& file : files) {
        entries.push_back({file.name, file.bytes});
    }
    MemorySink sink;
    try {
        document::WriteArchive(entries, sink);
    } catch (const document::DocumentError& error) {
        throw Error(ErrorKind::cannotPack, "cannot make the archive: " + std::string(error.what()));
    } catch (const OutputError& error) {
        throw Error(ErrorKind::cannotPack, "cannot make the archive: " + std::string(error.what()));
    }
    return sink.bytes();
}

}  // namespace akkharin
