// Text through the door: streamed from a front end's source into its sink, or bytes to bytes.

#include <algorithm>
#include <exception>
#include <new>
#include <span>

#include "binary_signature.h"
#include "detection/scheme_detection.h"
#include "door.h"
#include "scripts/zawgyi.h"
#include "text/control_names.h"
#include "text/messages.h"

namespace akkharin {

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
    if (const std::optional<document::BinaryFormat> format = document::BinaryFormatOf(input)) {
        say(document::NotTextMessage(name, *format));
    }
}

}  // namespace door

namespace {

// An option that applies to documents only, given for a text; nothing when none is.
std::optional<Control> DocumentOnlyOption(const Options::Checked& checked) {
    for (const auto& [given, control] :
         {std::pair(!checked.onlyFont.empty(), Control::onlyFont),
          std::pair(checked.allText, Control::allText),
          std::pair(checked.unicodeFontGiven, Control::unicodeFont),
          std::pair(!checked.scriptFont.empty(), Control::scriptFont)}) {
        if (given) {
            return control;
        }
    }
    return std::nullopt;
}

std::string DocumentOnlyMessage(Control control, const Options::Checked& checked,
                                const std::string& name) {
    return NameOf(control, checked.frontEnd) + " applies to documents (" +
           door::DocumentExtensionList() + "), not to " + name;
}

}  // namespace

std::string DocumentOptionProblem(const Options& options, const std::string& name) {
    const Options::Checked& checked = options.checked();
    const std::optional<Control> control = DocumentOnlyOption(checked);
    return control ? DocumentOnlyMessage(*control, checked, name) : std::string();
}

namespace {

// The conversion of a text, which stops wherever its source has no bytes yet (kNotYet).
Task<> ConvertFedText(ByteSource& source, ByteSink& sink, const Options& options,
                      const std::string& name, const Say& say) {
    const Options::Checked& checked = options.checked();
    // What is looked at first: the bytes that decide "auto", or those that tell a binary file.
    // A source whose bytes come as they are written is not waited for only to tell a binary file.
    const std::size_t wanted = checked.source == nullptr ? kDetectionSample
                               : source.Live()           ? 0
                                                         : document::kSignatureSpan;
    std::string sample(wanted, '\0');
    sample.resize(co_await ReadStart(source, std::span(sample)));
    ReadAgain again(sample, source, sample.size() < wanted);
    door::SayIfBinary(sample, name, say);
    const Scheme& from = checked.source != nullptr
                             ? *checked.source
                             : DetectTextScheme(sample, name, say, checked.controls);
    if (checked.source != nullptr && checked.source->name == "myanmar" && LooksLikeZawgyi(sample)) {
        say(ZawgyiMessage(name) +
            ": read as Unicode Myanmar, its e and stacked letters come out wrong; convert it to "
            "Unicode first");
    }
    co_await ConvertNamedText(again, sink,
                              {&from, checked.target, checked.lineEnd, checked.conversion}, name,
                              say, checked.controls);
}

// A chunk of the text at a time, read where it lies; kNotYet once it is read, until the next.
class FedSource final : public ByteSource {
  public:
    std::size_t Read(std::span<char> buffer) override {
        if (m_chunk.empty()) {
            return m_ended ? 0 : kNotYet;
        }
        const std::size_t count = std::min(buffer.size(), m_chunk.size());
        std::copy_n(m_chunk.data(), count, buffer.data());
        m_chunk.remove_prefix(count);
        return count;
    }
    void Give(std::string_view chunk) { m_chunk = chunk; }
    void End() { m_ended = true; }
    bool given() const { return !m_chunk.empty(); }

  private:
    std::string_view m_chunk;
    bool m_ended = false;
};

}  // namespace

void ConvertText(ByteSource& source, ByteSink& sink, const Options& options,
                 const std::string& name, const Say& say) {
    RunToEnd(ConvertFedText(source, sink, options, name, say));
}

struct TextStream::Running {
    Running(const Options& given, ByteSink& output, std::string named, Say told)
        : options(given),
          sink(output),
          name(std::move(named)),
          say([this, told = std::move(told)](const std::string& warning) {
              said.push_back(warning);
              told(warning);
          }) {}

    // Runs the conversion with chunk until it waits for the next or has ended. A failure is an
    // Error that carries every warning said before it, as ConvertTextToBytes's does.
    void Go() {
        if (failure) {
            std::rethrow_exception(failure);
        }
        try {
            if (started) {
                waiting.Resume();
            } else {
                started = true;
                task.Start(waiting);
            }
            if (task.done()) {
                task.Result();
            }
        } catch (const Error& error) {
            failure = std::make_exception_ptr(Error(error, said));
        } catch (const std::bad_alloc&) {
            failure = std::current_exception();
        } catch (const std::exception& error) {
            failure = std::make_exception_ptr(
                Error(ErrorKind::other, "cannot convert " + name + ": " + error.what(), {}, said));
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    Options options;
    ByteSink& sink;
    std::string name;
    std::vector<std::string> said;  // every warning so far
    Say say;
    FedSource source;
    Waiting waiting;
    bool started = false;
    bool ended = false;
    std::exception_ptr failure;
    // Last: its frame refers to all of the above.
    Task<> task = ConvertFedText(source, sink, options, name, say);
};

TextStream::TextStream(const Options& options, ByteSink& sink, std::string name, Say say)
    : m_running(std::make_unique<Running>(options, sink, std::move(name), std::move(say))) {
    if (const std::string problem = DocumentOptionProblem(options, m_running->name);
        !problem.empty()) {
        const std::optional<Control> control = DocumentOnlyOption(options.checked());
        throw Error(ErrorKind::badOption, problem, ErrorPlace::OfOption(OptionOf(*control)));
    }
}

TextStream::~TextStream() = default;
TextStream::TextStream(TextStream&&) noexcept = default;

void TextStream::Convert(std::string_view chunk) {
    Running& running = *m_running;
    if (running.ended) {
        throw std::logic_error("TextStream::Convert after Finish");
    }
    if (chunk.empty()) {
        return;
    }
    running.source.Give(chunk);
    running.Go();
    // It waits only once the chunk is read, or has ended (a binary file: its end is not read).
    running.source.Give({});
}

void TextStream::Finish() {
    Running& running = *m_running;
    if (running.ended) {
        return;
    }
    running.ended = true;
    running.source.End();
    running.Go();
    if (!running.task.done()) {
        throw std::logic_error("a text stream went on waiting at its end");
    }
}

Converted ConvertTextToBytes(std::string_view input, const Options& options,
                             const std::string& name) {
    const Options::Checked& checked = options.checked();
    if (const std::optional<Control> control = DocumentOnlyOption(checked)) {
        throw Error(ErrorKind::badOption, DocumentOnlyMessage(*control, checked, name),
                    ErrorPlace::OfOption(OptionOf(*control)));
    }
    return door::Collected(name, [&](Converted& converted, const Say& say) {
        MemorySource from(input);
        GrowingSink to(input.size() + input.size() / 4);
        ConvertText(from, to, options, name, say);
        converted.data = to.Take();
    });
}

}  // namespace akkharin
