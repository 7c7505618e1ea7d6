// The core as the JavaScript package sees it (index.js wraps these): bytes in, bytes and the
// command line's warnings out, and a failure as the command line's message, without its name, with
// the front end's own words for what to do (options.controls). Nothing here throws into
// JavaScript: a failure is returned as { error, warnings }, which index.js throws as an Error, so
// that no C++ exception has to cross into the page.

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "binary_signature.h"
#include "convert_document.h"
#include "document_error.h"
#include "document_format.h"
#include "document_messages.h"
#include "detection/scheme_detection.h"
#include "schemes/scheme_registry.h"
#include "scripts/script_tables.h"
#include "text/convert_text.h"
#include "text/messages.h"

namespace {

using emscripten::val;
using namespace akkharin;

// A value of the options that the command line would refuse, said in the package's names.
class OptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// index.js hands every option over as a string ("" when not given) or a boolean.
std::string Text(const val& options, const char* key) {
    return options[key].as<std::string>();
}

const Scheme* SchemeOption(const std::string& value, const Scheme& fallback) {
    if (value.empty()) {
        return &fallback;
    }
    const Scheme* const scheme = FindAnyScheme(value);
    if (scheme == nullptr) {
        throw OptionError("unknown scheme " + Quoted(value) + " (see schemes())");
    }
    return scheme;
}

// The options that text and documents share; from is null for "auto".
struct Common {
    const Scheme* from = nullptr;
    const Scheme* to = nullptr;
    ConversionOptions conversion;
    ControlNames controls;
};

Common CommonOptions(const val& options) {
    Common common;
    const val controls = options["controls"];
    common.controls.replaceUnknown = controls["replaceUnknown"].as<std::string>();
    common.controls.giveFrom = controls["giveFrom"].as<std::string>();
    const std::string from = Text(options, "from");
    common.from = from == "auto" ? nullptr : SchemeOption(from, TypedScheme());
    common.to = SchemeOption(Text(options, "to"), *FindScheme("leedsbit"));
    const std::string mDot = Text(options, "mDot");
    if (mDot == "above") {
        common.conversion.niggahita = NiggahitaForm::dotAbove;
    } else if (!mDot.empty() && mDot != "below") {
        throw OptionError("mDot takes 'below' or 'above', not " + Quoted(mDot));
    }
    common.conversion.replaceUnknown = options["replaceUnknown"].as<bool>();
    const std::string joins = Text(options, "sinhalaZwj");
    if (joins == "none") {
        common.conversion.sinhalaJoins = SinhalaJoins::none;
    } else if (joins == "all") {
        common.conversion.sinhalaJoins = SinhalaJoins::all;
    } else if (!joins.empty() && joins != "common") {
        throw OptionError("--sinhala-zwj takes none, common or all, not " + Quoted(joins));
    }
    return common;
}

std::string DocumentExtensionList() {
    std::string list;
    for (const std::string_view extension : document::DocumentExtensions()) {
        list += (list.empty() ? "" : ", ") + std::string(extension);
    }
    return list;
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

val Failure(const std::string& message, const std::vector<std::string>& warnings) {
    val result = val::object();
    result.set("error", message);
    result.set("warnings", Strings(warnings));
    return result;
}

// The text's output in one buffer, reserved to about its size at the start so that a large text
// is not copied again each time the buffer outgrows itself, and written in place (Room).
class TextSink final : public ByteSink {
  public:
    explicit TextSink(std::size_t expected) { m_bytes.reserve(expected); }
    void Write(std::string_view bytes) override {
        m_bytes.resize(m_used);
        m_bytes.append(bytes);
        m_used = m_bytes.size();
    }
    std::span<char> Room(std::size_t size) override {
        if (m_bytes.size() < m_used + size) {
            m_bytes.resize(std::max(m_used + size, std::min(m_bytes.capacity(), 2 * m_used)));
        }
        return {m_bytes.data() + m_used, size};
    }
    void Wrote(std::size_t count) override { m_used += count; }
    std::string_view bytes() const { return std::string_view(m_bytes).substr(0, m_used); }

  private:
    std::string m_bytes;
    std::size_t m_used = 0;
};

val ConvertTextBytes(const std::string& bytes, const val& options) {
    std::vector<std::string> warnings;
    const Say say = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    const std::string name = Text(options, "name").empty() ? "text" : Text(options, "name");
    try {
        const Common common = CommonOptions(options);
        const std::string lineEnd = Text(options, "lineEnd");
        if (!lineEnd.empty() && lineEnd != "crlf" && lineEnd != "lf") {
            throw OptionError("lineEnd takes 'crlf' or 'lf', not " + Quoted(lineEnd));
        }
        if (!Text(options, "onlyFont").empty()) {
            throw OptionError("onlyFont applies to documents (" + DocumentExtensionList() +
                              "), not to " + name);
        }
        if (options["allText"].as<bool>()) {
            throw OptionError("allText applies to documents (" + DocumentExtensionList() +
                              "), not to " + name);
        }
        const Scheme& from =
            common.from != nullptr
                ? *common.from
                : DetectTextScheme(std::string_view(bytes).substr(0, kDetectionSample), name, say,
                                   common.controls);
        MemorySource source(bytes);
        TextSink sink(bytes.size() + bytes.size() / 4);
        ConvertNamedText(
            source, sink,
            {&from, common.to, lineEnd == "lf" ? LineEnd::lf : LineEnd::crlf, common.conversion},
            name, say, common.controls);
        return Success(sink.bytes(), warnings);
    } catch (const OptionError& error) {
        return Failure(error.what(), warnings);
    } catch (const ConversionFailure& failure) {
        return Failure(failure.what(), warnings);
    } catch (const std::bad_alloc&) {
        return Failure("out of memory while converting " + name, warnings);
    } catch (const std::exception& error) {
        return Failure("cannot convert " + name + ": " + error.what(), warnings);
    }
}

val ConvertDocumentBytes(const std::string& bytes, const std::string& name, const val& options) {
    std::vector<std::string> warnings;
    const Say say = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    try {
        const document::DocumentFormat* const format = document::FormatOfName(name);
        if (format == nullptr) {
            throw OptionError("cannot convert " + name + ": a document's name ends in one of " +
                              DocumentExtensionList());
        }
        const Common common = CommonOptions(options);
        document::DocumentOptions document;
        document.from = common.from;
        document.sources = common.from == nullptr          ? document::SourceFonts::any
                           : options["allText"].as<bool>() ? document::SourceFonts::allText
                                                           : document::SourceFonts::named;
        document.to = common.to;
        document.conversion = common.conversion;
        if (const std::string font = Text(options, "unicodeFont"); !font.empty()) {
            document.unicodeFont = font;
        }
        document.onlyFont = Text(options, "onlyFont");
        document.scriptFont = Text(options, "scriptFont");
        document::MemorySink sink;
        const document::DocumentReport report =
            document::ConvertDocument(*format, bytes, sink, document);
        document::SayDocumentReport(document, name, report, say, common.controls);
        val result = Success(sink.bytes(), warnings);
        // How many characters were converted, so that a front end can tell a document in which
        // nothing was from one that was converted.
        std::size_t converted = 0;
        for (const auto& [scheme, count] : report.convertedFrom) {
            converted += count;
        }
        result.set("converted", static_cast<double>(converted));
        return result;
    } catch (const OptionError& error) {
        return Failure(error.what(), warnings);
    } catch (const ConversionFailure& failure) {
        return Failure(failure.what(), warnings);
    } catch (const document::DocumentError& error) {
        return Failure(name + " " + error.what(), warnings);
    } catch (const std::bad_alloc&) {
        return Failure("out of memory while converting " + name, warnings);
    } catch (const std::exception& error) {
        return Failure("cannot convert " + name + ": " + error.what(), warnings);
    }
}

struct FreeZipSource {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct DiscardZip {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::string ZipErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// files: [{ name, bytes }], packed as one archive in memory, deflated, names in UTF-8.
val Zip(const val& files) {
    try {
        const auto count = files["length"].as<unsigned>();
        std::vector<std::string> names;
        std::vector<std::string> contents;  // libzip reads them when the archive is closed
        for (unsigned i = 0; i < count; ++i) {
            names.push_back(files[i]["name"].as<std::string>());
            contents.push_back(files[i]["bytes"].as<std::string>());
        }
        zip_error_t error;
        zip_error_init(&error);
        const std::unique_ptr<zip_source_t, FreeZipSource> buffer(
            zip_source_buffer_create(nullptr, 0, 0, &error));
        if (!buffer) {
            const std::string text = ZipErrorText(&error);
            zip_error_fini(&error);
            return Failure("cannot make the archive: " + text, {});
        }
        zip_source_keep(buffer.get());  // the archive frees it once; the bytes are read after
        std::unique_ptr<zip_t, DiscardZip> archive(
            zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
        if (!archive) {
            zip_source_free(buffer.get());
            const std::string text = ZipErrorText(&error);
            zip_error_fini(&error);
            return Failure("cannot make the archive: " + text, {});
        }
        zip_error_fini(&error);
        for (std::size_t i = 0; i < names.size(); ++i) {
            zip_source_t* const entry =
                zip_source_buffer(archive.get(), contents[i].data(), contents[i].size(), 0);
            if (entry == nullptr ||
                zip_file_add(archive.get(), names[i].c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
                const bool twice =
                    zip_error_code_zip(zip_get_error(archive.get())) == ZIP_ER_EXISTS;
                zip_source_free(entry);
                return Failure(
                    twice ? "cannot make the archive: two files are named " + names[i]
                          : "cannot make the archive: " + std::string(zip_strerror(archive.get())),
                    {});
            }
        }
        if (zip_close(archive.get()) != 0) {
            return Failure("cannot make the archive: " + std::string(zip_strerror(archive.get())),
                           {});
        }
        archive.release();  // closed
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0) {
            return Failure("cannot make the archive: its bytes cannot be read back", {});
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
        zip_source_close(buffer.get());
        if (read != static_cast<zip_int64_t>(bytes.size())) {
            return Failure("cannot make the archive: its bytes cannot be read back", {});
        }
        return Success(bytes, {});
    } catch (const std::bad_alloc&) {
        return Failure("out of memory while making the archive", {});
    }
}

// The detector's reading of a text's first bytes, as the command line's --from auto makes it.
val Detect(const std::string& bytes) {
    const SchemeGuess guess = DetectScheme(std::string_view(bytes).substr(0, kDetectionSample));
    const auto names = [](const std::vector<const Scheme*>& schemes) {
        val array = val::array();
        for (const Scheme* scheme : schemes) {
            array.call<void>("push", std::string(scheme->name));
        }
        return array;
    };
    val result = val::object();
    result.set("scheme",
               guess.scheme != nullptr ? val(std::string(guess.scheme->name)) : val::null());
    result.set("sure", guess.sure);
    result.set("alike", names(guess.alike));
    result.set("rivals", names(guess.rivals));
    result.set("evidence", guess.evidence);
    result.set("difference", guess.difference);
    return result;
}

// The kind of binary file that bytes begin as ("PDF", "ZIP", "OLE": an old Word or Excel file),
// or "" for none: a page that is given one refuses it rather than read its bytes as text.
std::string BinarySignature(const std::string& start) {
    const std::optional<document::BinaryFormat> format = document::BinaryFormatOf(start);
    return format ? std::string(format->kind) : std::string();
}

val DocumentExtensionArray() {
    val array = val::array();
    for (const std::string_view extension : document::DocumentExtensions()) {
        array.call<void>("push", std::string(extension));
    }
    return array;
}

val SchemeList() {
    val list = val::array();
    for (const Scheme& scheme : Schemes()) {
        val entry = val::object();
        entry.set("name", std::string(scheme.name));
        val aliases = val::array();
        for (const std::string_view alias : scheme.aliases) {
            aliases.call<void>("push", std::string(alias));
        }
        if (scheme.IsFont()) {
            aliases.call<void>("push", std::to_string(scheme.font));
        }
        entry.set("aliases", aliases);
        entry.set("display", std::string(scheme.displayName));
        entry.set("font", scheme.IsFont());
        list.call<void>("push", entry);
    }
    // The scripts, with the line that --list-schemes gives each.
    for (const Scheme& scheme : ScriptSchemes()) {
        val entry = val::object();
        entry.set("name", std::string(scheme.name));
        val aliases = val::array();
        for (const std::string_view alias : scheme.aliases) {
            aliases.call<void>("push", std::string(alias));
        }
        entry.set("aliases", aliases);
        entry.set("display", std::string(scheme.displayName));
        entry.set("font", false);
        entry.set("script", true);
        entry.set("description", std::string(scheme.script->description));
        list.call<void>("push", entry);
    }
    return list;
}

}  // namespace

EMSCRIPTEN_BINDINGS(akkharin) {
    emscripten::function("schemes", &SchemeList);
    emscripten::function("convertText", &ConvertTextBytes);
    emscripten::function("convertDocument", &ConvertDocumentBytes);
    emscripten::function("zip", &Zip);
    emscripten::function("detect", &Detect);
    emscripten::function("binarySignature", &BinarySignature);
    emscripten::function("documentExtensions", &DocumentExtensionArray);
}
