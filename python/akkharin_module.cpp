// akkharin._akkharin: the public door (include/akkharin/akkharin.h) in Python's terms, under the
// package akkharin (python/akkharin/__init__.py), which gives it str, warnings and Result. Bytes
// in, bytes and the command line's warnings out; a failure is ConversionError, a ValueError with
// the engine's message. The interpreter's lock is let go while a conversion runs.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "akkharin/akkharin.h"

namespace py = pybind11;

namespace {

py::exception<akkharin::Error>* conversionError = nullptr;

// What messages call an input that has no name of its own.
constexpr const char* kUnnamedText = "text";

// The ConversionError for a failure of the engine, with the warnings said before it.
void SetConversionError(const akkharin::Error& error, const std::vector<std::string>& warnings) {
    py::object instance = py::handle(conversionError->ptr())(error.what());
    instance.attr("warnings") = py::cast(warnings);
    // What a program branches on; a place not known is None.
    const akkharin::ErrorPlace& place = error.place();
    const auto known = [](std::size_t number) {
        return number == 0 ? py::none() : py::object(py::int_(number));
    };
    instance.attr("kind") = py::str(std::string(akkharin::ErrorKindName(error.kind())));
    instance.attr("line") = known(place.line);
    instance.attr("column") = known(place.column);
    instance.attr("part") = place.part.empty() ? py::none() : py::object(py::str(place.part));
    instance.attr("paragraph") = known(place.paragraph);
    instance.attr("character") =
        place.character ? py::object(py::int_(static_cast<std::uint32_t>(*place.character)))
                        : py::none();
    instance.attr("option") = place.option.empty() ? py::none() : py::object(py::str(place.option));
    PyErr_SetObject(conversionError->ptr(), instance.ptr());
}

// The bytes of a conversion's input, held for as long as the conversion runs without the lock:
// bytes are immutable and borrowed; any other buffer (bytearray, memoryview) is copied, since
// another thread could change it meanwhile. A str is the package's to encode.
class InputBytes {
  public:
    explicit InputBytes(const py::object& data) {
        if (py::isinstance<py::bytes>(data)) {
            m_borrowed = data;
            char* buffer = nullptr;
            Py_ssize_t size = 0;
            PyBytes_AsStringAndSize(data.ptr(), &buffer, &size);
            m_view = std::string_view(buffer, static_cast<std::size_t>(size));
        } else if (PyObject_CheckBuffer(data.ptr())) {
            const py::buffer_info info = py::reinterpret_borrow<py::buffer>(data).request();
            if (info.itemsize != 1 || info.ndim != 1 || info.strides[0] != 1) {
                throw py::type_error("data must be bytes or a contiguous buffer of bytes");
            }
            m_copy.assign(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
            m_view = m_copy;
        } else {
            throw py::type_error("data must be bytes, not " +
                                 std::string(py::str(py::type::of(data).attr("__name__"))));
        }
    }
    std::string_view view() const { return m_view; }

  private:
    py::object m_borrowed;
    std::string m_copy;
    std::string_view m_view;
};

// The options of a text as Python gives them: None is the default.
struct TextValues {
    std::string source;
    std::string target;
    std::optional<std::string> mDot;
    std::optional<std::string> lineEnd;
    bool replaceUnknown = false;
    std::optional<std::string> sinhalaZwj;
    std::optional<std::string> devanagariZwj;
    std::optional<std::string> bengaliVa;
    // A document's options, which a text refuses as the command line does.
    std::optional<std::string> onlyFont;
    bool allText = false;
};

akkharin::Options OptionsOf(const TextValues& text) {
    akkharin::OptionValues values;
    values.source = text.source;
    values.target = text.target;
    values.mDot = text.mDot;
    values.lineEnd = text.lineEnd;
    values.replaceUnknown = text.replaceUnknown;
    values.sinhalaZwj = text.sinhalaZwj;
    values.devanagariZwj = text.devanagariZwj;
    values.bengaliVa = text.bengaliVa;
    values.onlyFont = text.onlyFont;
    values.allText = text.allText;
    return akkharin::Options(values, akkharin::FrontEnd::python);
}

using Made = std::pair<py::bytes, std::vector<std::string>>;

Made MadeOf(akkharin::Converted converted) {
    return {py::bytes(converted.data), std::move(converted.warnings)};
}

Made ConvertText(const py::object& data, const TextValues& values, const std::string& name) {
    const akkharin::Options options = OptionsOf(values);
    const InputBytes input(data);
    akkharin::Converted converted;
    {
        const py::gil_scoped_release unlocked;
        converted = akkharin::ConvertTextToBytes(input.view(), options, name);
    }
    return MadeOf(std::move(converted));
}

Made ConvertDocument(const py::object& data, const std::string& name, const std::string& source,
                     const std::string& target, const std::optional<std::string>& mDot,
                     bool replaceUnknown, const std::optional<std::string>& unicodeFont,
                     const std::optional<std::string>& onlyFont, bool allText,
                     const std::optional<std::string>& sinhalaZwj,
                     const std::optional<std::string>& devanagariZwj,
                     const std::optional<std::string>& bengaliVa,
                     const std::optional<std::string>& scriptFont) {
    akkharin::OptionValues values;
    values.source = source;
    values.target = target;
    values.mDot = mDot;
    values.replaceUnknown = replaceUnknown;
    values.unicodeFont = unicodeFont;
    values.onlyFont = onlyFont;
    values.allText = allText;
    values.sinhalaZwj = sinhalaZwj;
    values.devanagariZwj = devanagariZwj;
    values.bengaliVa = bengaliVa;
    values.scriptFont = scriptFont;
    const akkharin::Options options(values, akkharin::FrontEnd::python);
    const InputBytes input(data);
    akkharin::Converted converted;
    {
        const py::gil_scoped_release unlocked;
        converted = akkharin::ConvertDocumentToBytes(input.view(), options, name);
    }
    return MadeOf(std::move(converted));
}

akkharin::Detection Detect(const py::object& data, const std::optional<std::string>& name) {
    const InputBytes input(data);
    const py::gil_scoped_release unlocked;
    return akkharin::DetectSchemeOfBytes(input.view(), name.value_or(kUnnamedText),
                                         akkharin::Options({}, akkharin::FrontEnd::python));
}

// A text converted as it comes, chunk by chunk, by the engine's TextStream: each chunk is read
// where it lies, and what the engine wrote and said by the time it has read it is handed back, so
// that the chunks may be cut anywhere and the output is the whole text's, byte for byte. Calls
// from two threads at once take turns.
class TextStream {
  public:
    TextStream(const TextValues& values, std::string name)
        : m_stream(OptionsOf(values), m_sink, std::move(name),
                   [this](const std::string& warning) { m_said.push_back(warning); }) {}

    // What the engine wrote and said since the last call.
    using Chunk = std::pair<std::string, std::vector<std::string>>;

    // Called without the interpreter's lock.
    Chunk Push(std::string_view bytes) { return Give(bytes, false); }
    Chunk Finish() { return Give({}, true); }

  private:
    class Sink final : public akkharin::ByteSink {
      public:
        void Write(std::string_view bytes) override { written.append(bytes); }
        std::string written;
    };

    Chunk Give(std::string_view bytes, bool last) {
        const std::lock_guard lock(m_mutex);
        if (m_finished) {
            throw std::logic_error("this converter has finished");
        }
        // A failure (an Error with every warning said before it) ends it too.
        m_finished = true;
        if (last) {
            m_stream.Finish();
        } else {
            m_stream.Convert(bytes);
            m_finished = false;
        }
        return {std::exchange(m_sink.written, {}), std::exchange(m_said, {})};
    }

    std::mutex m_mutex;
    Sink m_sink;
    std::vector<std::string> m_said;  // said since the last call
    bool m_finished = false;
    akkharin::TextStream m_stream;  // last: it writes into the above
};

std::string Repr(const std::string& type,
                 const std::vector<std::pair<const char*, py::object>>& fields) {
    std::string text = type + "(";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::string(fields[i].first) + "=" +
                std::string(py::repr(fields[i].second));
    }
    return text + ")";
}

}  // namespace

PYBIND11_MODULE(_akkharin, module) {
    module.doc() = "The engine of akkharin-convert; the package akkharin is its Python face.";
    module.attr("__version__") = akkharin::VersionString();

    // Kept for the life of the process: the interpreter may be gone by the time statics are
    // destroyed.
    conversionError =
        new py::exception<akkharin::Error>(module, "ConversionError", PyExc_ValueError);
    conversionError->attr("__module__") = "akkharin";
    conversionError->doc() =
        "A conversion that cannot be done: the message is the engine's; warnings holds what was "
        "said before the failure, kind what went wrong ('unknown-character', 'bad-option' ...), "
        "and line, column, part, paragraph, character (a code point) and option where it was, "
        "or None.";
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) {
                std::rethrow_exception(failure);
            }
        } catch (const akkharin::Error& error) {
            SetConversionError(error, error.warnings());
        }
    });

    py::class_<akkharin::SchemeEntry>(module, "Scheme", "One scheme of the registry.")
        .def_readonly("name", &akkharin::SchemeEntry::name)
        .def_readonly("aliases", &akkharin::SchemeEntry::aliases)
        .def_readonly("display", &akkharin::SchemeEntry::display)
        .def_readonly("description", &akkharin::SchemeEntry::description)
        .def_readonly("font", &akkharin::SchemeEntry::font)
        .def_readonly("script", &akkharin::SchemeEntry::script)
        .def_readonly("language", &akkharin::SchemeEntry::language)
        .def("__repr__", [](const akkharin::SchemeEntry& scheme) {
            return Repr("Scheme", {{"name", py::cast(scheme.name)},
                                   {"aliases", py::cast(scheme.aliases)},
                                   {"display", py::cast(scheme.display)},
                                   {"description", py::cast(scheme.description)}});
        });
    module.attr("Scheme").attr("__module__") = "akkharin";

    py::class_<akkharin::Detection>(
        module, "Detection",
        "What akkharin-convert --detect says: scheme and certainty (None when undecided), evidence "
        "and warnings.")
        .def_readonly("scheme", &akkharin::Detection::scheme)
        .def_readonly("certainty", &akkharin::Detection::certainty)
        .def_readonly("evidence", &akkharin::Detection::evidence)
        .def_readonly("warnings", &akkharin::Detection::warnings)
        .def("__repr__", [](const akkharin::Detection& detection) {
            return Repr("Detection", {{"scheme", py::cast(detection.scheme)},
                                      {"certainty", py::cast(detection.certainty)},
                                      {"evidence", py::cast(detection.evidence)}});
        });
    module.attr("Detection").attr("__module__") = "akkharin";

    py::class_<TextStream>(module, "TextStream")
        .def(py::init([](const std::string& source, const std::string& target,
                         const std::optional<std::string>& mDot,
                         const std::optional<std::string>& lineEnd, bool replaceUnknown,
                         const std::optional<std::string>& sinhalaZwj,
                         const std::optional<std::string>& devanagariZwj,
                         const std::optional<std::string>& bengaliVa, const std::string& name,
                         const std::optional<std::string>& onlyFont, bool allText) {
                 return new TextStream({source, target, mDot, lineEnd, replaceUnknown, sinhalaZwj,
                                        devanagariZwj, bengaliVa, onlyFont, allText},
                                       name);
             }),
             py::arg("source"), py::arg("target"), py::kw_only(), py::arg("m_dot"),
             py::arg("line_end"), py::arg("replace_unknown"), py::arg("sinhala_zwj"),
             py::arg("devanagari_zwj"), py::arg("bengali_va"), py::arg("name"),
             py::arg("only_font") = py::none(), py::arg("all_text") = false)
        .def("push",
             [](TextStream& stream, const py::object& data) {
                 const InputBytes input(data);
                 TextStream::Chunk chunk;
                 {
                     const py::gil_scoped_release unlocked;
                     chunk = stream.Push(input.view());
                 }
                 return Made(py::bytes(chunk.first), std::move(chunk.second));
             })
        .def("finish", [](TextStream& stream) {
            TextStream::Chunk chunk;
            {
                const py::gil_scoped_release unlocked;
                chunk = stream.Finish();
            }
            return Made(py::bytes(chunk.first), std::move(chunk.second));
        });

    module.def("schemes", &akkharin::ListSchemes, "Every scheme, the fonts in the order of codes.");
    module.def(
        "convert_text",
        [](const py::object& data, const std::string& source, const std::string& target,
           const std::optional<std::string>& mDot, const std::optional<std::string>& lineEnd,
           bool replaceUnknown, const std::optional<std::string>& sinhalaZwj,
           const std::optional<std::string>& devanagariZwj,
           const std::optional<std::string>& bengaliVa, const std::string& name) {
            return ConvertText(data,
                               {source,
                                target,
                                mDot,
                                lineEnd,
                                replaceUnknown,
                                sinhalaZwj,
                                devanagariZwj,
                                bengaliVa,
                                {},
                                false},
                               name);
        },
        py::arg("data"), py::arg("source"), py::arg("target"), py::kw_only(), py::arg("m_dot"),
        py::arg("line_end"), py::arg("replace_unknown"), py::arg("sinhala_zwj"),
        py::arg("devanagari_zwj"), py::arg("bengali_va"), py::arg("name"));
    module.def("convert_document", &ConvertDocument, py::arg("data"), py::arg("name"),
               py::arg("source"), py::arg("target"), py::kw_only(), py::arg("m_dot"),
               py::arg("replace_unknown"), py::arg("unicode_font"), py::arg("only_font"),
               py::arg("all_text"), py::arg("sinhala_zwj"), py::arg("devanagari_zwj"),
               py::arg("bengali_va"), py::arg("script_font"));
    module.def("detect", &Detect, py::arg("data"), py::arg("name") = py::none());
}
