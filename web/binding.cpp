// The core as the JavaScript package sees it (index.js wraps these): bytes in, bytes and the
// command line's warnings out, and a failure as the command line's message, without its name, with
// the package's names for what to do, or a front end's own (options.controls). Nothing here throws
// into JavaScript: a failure is returned as { error, warnings }, which index.js throws as an Error,
// so that no C++ exception has to cross into the page.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "akkharin/akkharin.h"

namespace {

using emscripten::val;
using namespace akkharin;

// index.js hands every option over as a string ("" when not given) or a boolean.
std::string Text(const val& options, const char* key) {
    return options[key].as<std::string>();
}

std::optional<std::string> Given(const val& options, const char* key) {
    std::string text = Text(options, key);
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

Options OptionsOf(const val& options) {
    OptionValues values;
    values.source = Given(options, "from");
    values.target = Given(options, "to");
    values.mDot = Given(options, "mDot");
    values.lineEnd = Given(options, "lineEnd");
    values.replaceUnknown = options["replaceUnknown"].as<bool>();
    values.unicodeFont = Given(options, "unicodeFont");
    values.onlyFont = Given(options, "onlyFont");
    values.allText = options["allText"].as<bool>();
    values.sinhalaZwj = Given(options, "sinhalaZwj");
    values.devanagariZwj = Given(options, "devanagariZwj");
    values.bengaliVa = Given(options, "bengaliVa");
    values.scriptFont = Given(options, "scriptFont");
    const val controls = options["controls"];
    values.replaceUnknownWords = controls["replaceUnknown"].as<std::string>();
    values.giveSourceWords = controls["giveFrom"].as<std::string>();
    return Options(values, FrontEnd::javaScript);
}

val Bytes(std::string_view bytes) {
    // A copy: the view into WebAssembly's memory lasts only until the memory grows.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const unsigned char*>(bytes.data())));
}

val Strings(const std::vector<std::string>& texts) {
    val array = val::array();
    for (const std::string& text : texts) {
        array.call<void>("push", text);
    }
    return array;
}

val Success(std::string_view bytes, const std::vector<std::string>& warnings) {
    val result = val::object();
    result.set("bytes", Bytes(bytes));
    result.set("warnings", Strings(warnings));
    return result;
}

// Runs a job of the core; its failure is returned, and memory running out is said as "out of
// memory while " + doing ("converting notes.txt").
template <typename Job>
val Returned(const std::string& doing, const Job& job) {
    val failure = val::object();
    try {
        return job();
    } catch (const Error& error) {
        failure.set("error", std::string(error.what()));
        failure.set("warnings", Strings(error.warnings()));
        failure.set("kind", std::string(ErrorKindName(error.kind())));
        // Where it was, as far as it is known: each a number or a string, or null.
        const ErrorPlace& place = error.place();
        const auto known = [](std::size_t number) {
            return number == 0 ? val::null() : val(static_cast<double>(number));
        };
        failure.set("line", known(place.line));
        failure.set("column", known(place.column));
        failure.set("part", place.part.empty() ? val::null() : val(place.part));
        failure.set("paragraph", known(place.paragraph));
        failure.set("character",
                    place.character ? val(static_cast<double>(*place.character)) : val::null());
        failure.set("option", place.option.empty() ? val::null() : val(place.option));
    } catch (const std::bad_alloc&) {
        failure.set("error", "out of memory while " + doing);
        failure.set("warnings", val::array());
        failure.set("kind", std::string(ErrorKindName(ErrorKind::outOfMemory)));
    }
    return failure;
}

val ConvertTextBytes(const std::string& bytes, const val& options) {
    const std::string name = Text(options, "name").empty() ? "text" : Text(options, "name");
    return Returned("converting " + name, [&] {
        const Converted converted = ConvertTextToBytes(bytes, OptionsOf(options), name);
        return Success(converted.data, converted.warnings);
    });
}

// A text that comes and goes in pieces, through functions of the caller's: read(most) gives at
// most that many bytes (none at the end), write(bytes) takes a view it must copy at once, and
// say(warning) each warning as it comes. The package's streaming converter calls it on a thread
// of its own (a worker), whose read waits for the next chunk: the engine reads the text as the
// command line reads a file, so memory stays bounded and the output is the whole text's.
class CallerSource final : public ByteSource {
  public:
    explicit CallerSource(val read) : m_read(std::move(read)) {}
    std::size_t Read(std::span<char> buffer) override {
        const val chunk = m_read(static_cast<double>(buffer.size()));
        const auto size = std::min(buffer.size(), chunk["length"].as<std::size_t>());
        // The view is made after the call: WebAssembly's memory may have grown during it.
        val(emscripten::typed_memory_view(size, reinterpret_cast<unsigned char*>(buffer.data())))
            .call<void>("set", chunk.call<val>("subarray", 0, static_cast<double>(size)));
        return size;
    }

  private:
    val m_read;
};

class CallerSink final : public ByteSink {
  public:
    explicit CallerSink(val write) : m_write(std::move(write)) {}
    void Write(std::string_view bytes) override {
        m_write(emscripten::typed_memory_view(
            bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    }

  private:
    val m_write;
};

val ConvertTextStream(const val& options, const val& read, const val& write, const val& say) {
    const std::string name = Text(options, "name").empty() ? "text" : Text(options, "name");
    std::vector<std::string> said;  // kept for the failure, which tells them all again
    return Returned("converting " + name, [&] {
        const Options checked = OptionsOf(options);
        if (const std::string problem = DocumentOptionProblem(checked, name); !problem.empty()) {
            throw Error(ErrorKind::badOption, problem);
        }
        CallerSource source(read);
        CallerSink sink(write);
        try {
            ConvertText(source, sink, checked, name, [&](const std::string& warning) {
                said.push_back(warning);
                say(warning);
            });
        } catch (const Error& failure) {
            throw Error(failure, said);
        }
        return Success({}, {});
    });
}

val ConvertDocumentBytes(const std::string& bytes, const std::string& name, const val& options) {
    return Returned("converting " + name, [&] {
        const Converted converted = ConvertDocumentToBytes(bytes, OptionsOf(options), name);
        val result = Success(converted.data, converted.warnings);
        // So that a front end can tell a document in which nothing was converted.
        result.set("converted", static_cast<double>(converted.charactersConverted));
        return result;
    });
}

// files: [{ name, bytes }], packed as one archive in memory, deflated, names in UTF-8.
val Zip(const val& files) {
    return Returned("making the archive", [&] {
        const auto count = files["length"].as<unsigned>();
        std::vector<std::string> contents;  // held until the archive is made
        std::vector<FileToPack> packed;
        contents.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            contents.push_back(files[i]["bytes"].as<std::string>());
            packed.push_back({files[i]["name"].as<std::string>(), contents.back()});
        }
        return Success(PackFiles(packed), {});
    });
}

// What both readings of a text tell the page: the scheme (null for none), how sure, the schemes
// alike and the rivals, and why.
val GuessObject(const TextGuess& guess) {
    val result = val::object();
    result.set("scheme", guess.scheme ? val(*guess.scheme) : val::null());
    result.set("sure", guess.sure);
    result.set("alike", Strings(guess.alike));
    result.set("rivals", Strings(guess.rivals));
    result.set("evidence", guess.evidence);
    return result;
}

// The detector's reading of a text's first bytes, as the command line's --from auto makes it.
val Detect(const std::string& bytes) {
    const TextGuess guess = GuessTextScheme(bytes);
    val result = GuessObject(guess);
    result.set("difference", guess.difference);
    return result;
}

// The same for text typed or pasted into the page, which may be a font's bytes as the
// Windows-1252 characters they show as: windows1252 says so.
val DetectPasted(const std::string& text) {
    const TextGuess guess = GuessPastedText(text);
    val result = GuessObject(guess);
    result.set("windows1252", guess.windows1252);
    return result;
}

// The kind of binary file that bytes begin as ("PDF", "ZIP", "OLE": an old Word or Excel file),
// or "" for none: a page that is given one refuses it rather than read its bytes as text.
std::string BinarySignature(const std::string& start) {
    return BinaryKindOf(start);
}

// The first paragraphs of a document's text, for a front end that shows what a conversion did.
val Paragraphs(const std::string& bytes, const std::string& name, unsigned most) {
    return Strings(DocumentParagraphs(bytes, name, most, 2000));
}

val DocumentExtensionArray() {
    return Strings(DocumentExtensions());
}

val SchemeList() {
    val list = val::array();
    for (const SchemeEntry& scheme : ListSchemes()) {
        val entry = val::object();
        entry.set("name", scheme.name);
        entry.set("aliases", Strings(scheme.aliases));
        entry.set("display", scheme.display);
        entry.set("font", scheme.font);
        // A script comes with the line that --list-schemes gives it.
        if (scheme.script) {
            entry.set("script", true);
            entry.set("description", scheme.description);
            entry.set("language", scheme.language);
        }
        list.call<void>("push", entry);
    }
    return list;
}

std::string VersionText() {
    return VersionString();
}

}  // namespace

EMSCRIPTEN_BINDINGS(akkharin) {
    emscripten::function("schemes", &SchemeList);
    emscripten::function("convertText", &ConvertTextBytes);
    emscripten::function("convertDocument", &ConvertDocumentBytes);
    emscripten::function("convertTextStream", &ConvertTextStream);
    emscripten::function("zip", &Zip);
    emscripten::function("detect", &Detect);
    emscripten::function("detectPasted", &DetectPasted);
    emscripten::function("binarySignature", &BinarySignature);
    emscripten::function("documentExtensions", &DocumentExtensionArray);
    emscripten::function("paragraphs", &Paragraphs);
    emscripten::function("version", &VersionText);
}
