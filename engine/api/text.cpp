// Text through the door: streamed from a front end's source into its sink, or bytes to bytes.

#include <new>

#include "binary_signature.h"
#include "detection/scheme_detection.h"
#include "door.h"
#include "text/control_names.h"

namespace akkharin {

// The sizes a front end is told are the engine's own.
static_assert(kTextSampleSize == kDetectionSample);
static_assert(kSignatureSize == document::kSignatureSpan);

namespace door {

// The warning for text that begins as a binary file does.
void SayIfBinary(std::string_view input, const std::string& name, const Say& say) {
    if (std::optional<std::string> warning = NotTextWarning(input, name)) {
        say(*warning);
    }
}

}  // namespace door

std::optional<std::string> NotTextWarning(std::string_view start, const std::string& name) {
    if (const std::optional<document::BinaryFormat> format = document::BinaryFormatOf(start)) {
        return document::NotTextMessage(name, *format);
    }
    return std::nullopt;
}

std::string DocumentOptionProblem(const Options& options, const std::string& name) {
    const Options::Checked& checked = options.checked();
    for (const auto& [given, control] : {std::pair(!checked.onlyFont.empty(), Control::onlyFont),
                                         std::pair(checked.allText, Control::allText)}) {
        if (given) {
            return NameOf(control, checked.frontEnd) + " applies to documents (" +
                   door::DocumentExtensionList() + "), not to " + name;
        }
    }
    return {};
}

void ConvertText(ByteSource& source, ByteSink& sink, const Options& options,
                 const std::string& name, const Say& say, std::string_view sample) {
    const Options::Checked& checked = options.checked();
    door::SayIfBinary(sample, name, say);
    const Scheme& from = checked.source != nullptr
                             ? *checked.source
                             : DetectTextScheme(sample.substr(0, kDetectionSample), name, say);
    ConvertNamedText(source, sink, {&from, checked.target, checked.lineEnd, checked.conversion},
                     name, say);
}

Converted ConvertTextToBytes(std::string_view input, const Options& options,
                             const std::string& name) {
    if (const std::string problem = DocumentOptionProblem(options, name); !problem.empty()) {
        throw Error(problem);
    }
    Converted converted;
    const Say say = [&converted](const std::string& warning) {
        converted.warnings.push_back(warning);
    };
    try {
        MemorySource from(input);
        MemorySink to;
        // What the command line looks at first of a file: the bytes that decide "auto", or those
        // that tell a binary file.
        ConvertText(
            from, to, options, name, say,
            input.substr(0, options.sourceName() == "auto" ? kTextSampleSize : kSignatureSize));
        converted.data = to.bytes();
    } catch (const Error& failure) {
        throw Error(failure.what(), std::move(converted.warnings));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw Error("cannot convert " + name + ": " + error.what(), std::move(converted.warnings));
    }
    return converted;
}

}  // namespace akkharin
