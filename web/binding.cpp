// The core as the JavaScript package sees it (index.js wraps these): bytes in, bytes and the
// command line's warnings out, and a failure as the command line's message, without its name.
// Nothing here throws into JavaScript: a failure is returned as { error, warnings }, which index.js
// throws as an Error, so that no C++ exception has to cross into the page.

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "convert_document.h"
#include "document_error.h"
#include "document_format.h"
#include "document_messages.h"
#include "scheme_detection.h"
#include "schemes.h"
#include "scripts/script_tables.h"
#include "text/convert_text.h"
#include "text/messages.h"

namespace {

using emscripten::val;
using namespace akkharin;

// A value of the options that the command line would refuse, said as it says it.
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
        throw OptionError("unknown scheme " + Quoted(value) + " (see --list-schemes)");
    }
    return scheme;
}

// The options that text and documents share; from is null for "auto".
struct Common {
    const Scheme* from = nullptr;
    const Scheme* to = nullptr;
    ConversionOptions conversion;
};

Common CommonOptions(const val& options) {
    Common common;
    const std::string from = Text(options, "from");
    common.from = from == "auto" ? nullptr : SchemeOption(from, TypedScheme());
    common.to = SchemeOption(Text(options, "to"), *FindScheme("leedsbit"));
    const std::string mDot = Text(options, "mDot");
    if (mDot == "above") {
        common.conversion.niggahita = NiggahitaForm::dotAbove;
    } else if (!mDot.empty() && mDot != "below") {
        throw OptionError("--m-dot takes below or above, not " + Quoted(mDot));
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

val ConvertTextBytes(const std::string& bytes, const val& options) {
    std::vector<std::string> warnings;
    const Say say = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    const std::string name = Text(options, "name").empty() ? "text" : Text(options, "name");
    try {
        const Common common = CommonOptions(options);
        const std::string lineEnd = Text(options, "lineEnd");
        if (!lineEnd.empty() && lineEnd != "crlf" && lineEnd != "lf") {
            throw OptionError("--line-end takes crlf or lf, not " + Quoted(lineEnd));
        }
        if (!Text(options, "onlyFont").empty()) {
            throw OptionError("--only-font applies to documents (" + DocumentExtensionList() +
                              "), not to " + name);
        }
        if (options["allText"].as<bool>()) {
            throw OptionError("--all-text applies to documents (" + DocumentExtensionList() +
                              "), not to " + name);
        }
        const Scheme& from =
            common.from != nullptr
                ? *common.from
                : DetectTextScheme(std::string_view(bytes).substr(0, kDetectionSample), name, say);
        MemorySource source(bytes);
        StringSink sink;
        ConvertNamedText(
            source, sink,
            {&from, common.to, lineEnd == "lf" ? LineEnd::lf : LineEnd::crlf, common.conversion},
            name, say);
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
        document::SayDocumentReport(document, name,
                                    document::ConvertDocument(*format, bytes, sink, document), say);
        return Success(sink.bytes(), warnings);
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
}
