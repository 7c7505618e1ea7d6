#pragma once

// What the door's files share: the options in the engine's own form, and the pieces of more than
// one job.

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "akkharin/akkharin.h"
#include "convert_document.h"
#include "document_format.h"
#include "schemes/scheme_registry.h"
#include "text/convert_text.h"
#include "text/messages.h"
#include "thread_room.h"

namespace akkharin {

struct Options::Checked {
    FrontEnd frontEnd = FrontEnd::commandLine;
    std::string sourceName;
    std::string targetName;
    const Scheme* source = nullptr;  // null for "auto": found from each input
    const Scheme* target = nullptr;
    LineEnd lineEnd = LineEnd::asRead;
    ConversionOptions conversion;
    std::string unicodeFont{document::kFallbackFont};
    bool unicodeFontGiven = false;
    std::string onlyFont;    // empty: every run
    std::string scriptFont;  // empty: the script's own
    bool allText = false;
    ControlNames controls;  // what messages tell a person to do
};

namespace door {

// The document extensions for a message: ".docx, .docm, .dotx, .dotm, .odt, .ott".
std::string DocumentExtensionList();

// The warning for text that begins as a binary file does ("x.txt looks like a PDF file, not
// text"; for a document, "...: name it .docx to convert it"). input holds the first 512 bytes or
// more, as many as are at hand: a ZIP archive's first entry tells what it is when input holds it.
void SayIfBinary(std::string_view input, const std::string& name, const Say& say);

// Bytes to bytes: what job(converted, say) writes into converted and says, each warning kept; a
// failure comes back as an Error that carries the warnings said before it. Memory exhaustion is
// the caller's.
template <class Job>
Converted Collected(const std::string& name, Job&& job) {
    PrepareToThrow();
    Converted converted;
    const Say say = [&converted](const std::string& warning) {
        converted.warnings.push_back(warning);
    };
    try {
        job(converted, say);
    } catch (const Error& failure) {
        throw Error(failure, std::move(converted.warnings));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw Error(ErrorKind::other, "cannot convert " + name + ": " + error.what(), {},
                    std::move(converted.warnings));
    }
    return converted;
}

}  // namespace door

}  // namespace akkharin
