// Text through the door: streamed from a front end's source into its sink, or bytes to bytes.

#include <algorithm>
#include <new>
#include <span>

#include "binary_signature.h"
#include "detection/scheme_detection.h"
#include "door.h"
#include "scripts/zawgyi.h"
#include "text/control_names.h"
#include "text/messages.h"

namespace akkharin {

// The sizes a front end is told are the engine's own.
static_assert(kTextSampleSize == kDetectionSample);
static_assert(kSignatureSize == document::kSignatureSpan);

namespace {

// A text's output in one buffer, reserved at the start to about its size so that a large text is
// not copied again each time the buffer outgrows itself, and written in place (Room).
class GrowingSink final : public ByteSink {
  public:
    explicit GrowingSink(std::size_t expected) { m_bytes.reserve(expected); }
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
    std::string Take() {
        m_bytes.resize(m_used);
        return std::move(m_bytes);
    }

  private:
    std::string m_bytes;
    std::size_t m_used = 0;
};

}  // namespace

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
    const Scheme& from =
        checked.source != nullptr
            ? *checked.source
            : DetectTextScheme(sample.substr(0, kDetectionSample), name, say, checked.controls);
    if (checked.source != nullptr && checked.source->name == "myanmar" && LooksLikeZawgyi(sample)) {
        say(ZawgyiMessage(name) +
            ": read as Unicode Myanmar, its e and stacked letters come out wrong; convert it to "
            "Unicode first");
    }
    ConvertNamedText(source, sink, {&from, checked.target, checked.lineEnd, checked.conversion},
                     name, say, checked.controls);
}

Converted ConvertTextToBytes(std::string_view input, const Options& options,
                             const std::string& name) {
    if (const std::string problem = DocumentOptionProblem(options, name); !problem.empty()) {
        throw Error(problem);
    }
    return door::Collected(name, [&](Converted& converted, const Say& say) {
        MemorySource from(input);
        GrowingSink to(input.size() + input.size() / 4);
        // What the command line looks at first of a file: the bytes that decide "auto", or those
        // that tell a binary file.
        ConvertText(
            from, to, options, name, say,
            input.substr(0, options.sourceName() == "auto" ? kTextSampleSize : kSignatureSize));
        converted.data = to.Take();
    });
}

}  // namespace akkharin
