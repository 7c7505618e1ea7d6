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

// A text that comes in chunks cut anywhere, converted by the engine's TextStream on the caller's
// thread. The package writes each chunk into room(size), in the module's memory, and has
// convert(count) convert it; convert and finish() each give { bytes, warnings }, what the text so
// far has made and said, bytes a view into the module's memory that lasts until the next call,
// or a failure, which is given again at every call after it and tells every warning said before
// it. The buffers are kept from chunk to chunk, so that a long text leaves no garbage behind.
// The package deletes it once it is done with it.
class ChunkedText {
  public:
    explicit ChunkedText(const val& options)
        : m_name(Text(options, "name").empty() ? "text" : Text(options, "name")) {
        m_failure = Returned("converting " + m_name, [&] {
            m_stream.emplace(OptionsOf(options), m_sink, m_name,
                             [this](const std::string& warning) { m_said.push_back(warning); });
            return val::undefined();
        });
    }

    // The failure of the options, or undefined.
    val failure() const { return m_failure; }

    val room(std::size_t size) {
        m_input.resize(size);
        return val(
            emscripten::typed_memory_view(size, reinterpret_cast<unsigned char*>(m_input.data())));
    }
    val convert(std::size_t count) {
        return Step([&] { m_stream->Convert(std::string_view(m_input).substr(0, count)); });
    }
    val finish() {
        return Step([&] { m_stream->Finish(); });
    }

  private:
    class Sink final : public ByteSink {
      public:
        void Write(std::string_view bytes) override { written.append(bytes); }
        std::string written;
    };

    template <typename Job>
    val Step(const Job& job) {
        m_sink.written.clear();  // what the last call handed out a view of
        if (m_failure.isUndefined()) {
            m_failure = Returned("converting " + m_name, [&] {
                job();
                return val::undefined();
            });
        }
        if (!m_failure.isUndefined()) {
            return m_failure;
        }
        val made = val::object();
        made.set("bytes", emscripten::typed_memory_view(
                              m_sink.written.size(),
                              reinterpret_cast<const unsigned char*>(m_sink.written.data())));
        made.set("warnings", Strings(m_said));
        m_said.clear();
        return made;
    }

    std::string m_name;
    std::string m_input;
    Sink m_sink;
    std::vector<std::string> m_said;  // since the last call
    val m_failure = val::undefined();
    std::optional<TextStream> m_stream;  // last: it writes into the above
};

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
    emscripten::class_<ChunkedText>("ChunkedText")
        .constructor<const val&>()
        .function("failure", &ChunkedText::failure)
        .function("room", &ChunkedText::room)
        .function("convert", &ChunkedText::convert)
        .function("finish", &ChunkedText::finish);
    emscripten::function("zip", &Zip);
    emscripten::function("detect", &Detect);
    emscripten::function("detectPasted", &DetectPasted);
    emscripten::function("binarySignature", &BinarySignature);
    emscripten::function("documentExtensions", &DocumentExtensionArray);
    emscripten::function("paragraphs", &Paragraphs);
    emscripten::function("version", &VersionText);
}
