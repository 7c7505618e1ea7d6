// The Python module akkharin: the public door (include/akkharin/akkharin.h) in Python's terms.
// Bytes in, bytes and the command line's warnings out; a failure is ConversionError, a ValueError
// with the engine's message. The interpreter's lock is let go while a conversion runs.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstdio>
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

// Why a str has no UTF-8: a surrogate not in a pair, which no file's text can hold.
std::string LoneSurrogate(const py::object& text) {
    const Py_ssize_t length = PyUnicode_GetLength(text.ptr());
    for (Py_ssize_t i = 0; i < length; ++i) {
        const Py_UCS4 c = PyUnicode_ReadChar(text.ptr(), i);
        if (c >= 0xD800 && c <= 0xDFFF) {
            char code[8];
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
            return std::string(kUnnamedText) + ": character " + std::to_string(i + 1) + " is U+" +
                   code + ", half of a surrogate pair without the other, which is no character";
        }
    }
    return std::string(kUnnamedText) + " cannot be written as UTF-8";
}

// The bytes of a conversion's input, held for as long as the conversion runs without the lock:
// bytes are immutable and borrowed; a str is its UTF-8; any other buffer (bytearray, memoryview)
// is copied, since another thread could change it meanwhile.
class InputBytes {
  public:
    InputBytes(const py::object& data, bool textAllowed) {
        if (py::isinstance<py::bytes>(data)) {
            m_borrowed = data;
            char* buffer = nullptr;
            Py_ssize_t size = 0;
            PyBytes_AsStringAndSize(data.ptr(), &buffer, &size);
            m_view = std::string_view(buffer, static_cast<std::size_t>(size));
        } else if (py::isinstance<py::str>(data)) {
            if (!textAllowed) {
                throw py::type_error("a font's text is bytes, not str");
            }
            Py_ssize_t size = 0;
            const char* const utf8 = PyUnicode_AsUTF8AndSize(data.ptr(), &size);
            if (utf8 == nullptr) {
                PyErr_Clear();
                throw akkharin::Error(LoneSurrogate(data));
            }
            m_copy.assign(utf8, static_cast<std::size_t>(size));
            m_view = m_copy;
        } else if (PyObject_CheckBuffer(data.ptr())) {
            const py::buffer_info info = py::reinterpret_borrow<py::buffer>(data).request();
            if (info.itemsize != 1 || info.ndim != 1 || info.strides[0] != 1) {
                throw py::type_error("data must be bytes or a contiguous buffer of bytes");
            }
            m_copy.assign(static_cast<const char*>(info.ptr), static_cast<std::size_t>(info.size));
            m_view = m_copy;
        } else {
            throw py::type_error(std::string("data must be bytes") +
                                 (textAllowed ? " or str" : "") + ", not " +
                                 std::string(py::str(py::type::of(data).attr("__name__"))));
        }
    }
    std::string_view view() const { return m_view; }

  private:
    py::object m_borrowed;
    std::string m_copy;
    std::string_view m_view;
};

struct Result {
    py::bytes data;
    std::vector<std::string> warnings;
};

Result ResultOf(akkharin::Converted converted) {
    return {py::bytes(converted.data), std::move(converted.warnings)};
}

Result ConvertText(const py::object& data, const std::string& source, const std::string& target,
                   const std::string& mDot, const std::optional<std::string>& lineEnd,
                   bool replaceUnknown,
                   const std::optional<std::string>& sinhalaZwj,
                   const std::optional<std::string>& devanagariZwj,
                   const std::optional<std::string>& bengaliVa) {
    akkharin::OptionValues values;
    values.source = source;
    values.target = target;
    values.mDot = mDot;
    values.lineEnd = lineEnd;
    values.replaceUnknown = replaceUnknown;
    values.sinhalaZwj = sinhalaZwj;
    values.devanagariZwj = devanagariZwj;
    values.bengaliVa = bengaliVa;
    const akkharin::Options options(values, akkharin::FrontEnd::python);
    const InputBytes input(data, !options.sourceIsFont() && !options.sourceIsAuto());
    akkharin::Converted converted;
    {
        const py::gil_scoped_release unlocked;
        converted = akkharin::ConvertTextToBytes(input.view(), options, kUnnamedText);
    }
    return ResultOf(std::move(converted));
}

Result ConvertDocument(const py::object& data, const std::string& name, const std::string& source,
                       const std::string& target, const std::string& mDot, bool replaceUnknown,
                       const std::optional<std::string>& unicodeFont,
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
    const InputBytes input(data, false);
    akkharin::Converted converted;
    {
        const py::gil_scoped_release unlocked;
        converted = akkharin::ConvertDocumentToBytes(input.view(), options, name);
    }
    return ResultOf(std::move(converted));
}

akkharin::Detection Detect(const py::object& data, const std::optional<std::string>& name) {
    const InputBytes input(data, true);
    const py::gil_scoped_release unlocked;
    return akkharin::DetectSchemeOfBytes(input.view(), name.value_or(kUnnamedText),
                                         akkharin::Options({}, akkharin::FrontEnd::python));
}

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

PYBIND11_MODULE(akkharin, module) {
    module.doc() =
        "Converts Pali between the typed ASCII scheme, Unicode and five legacy 8-bit Pali fonts, "
        "text and Word and LibreOffice documents alike, as akkharin-convert does.";

    // Kept for the life of the process: the interpreter may be gone by the time statics are
    // destroyed.
    conversionError =
        new py::exception<akkharin::Error>(module, "ConversionError", PyExc_ValueError);
    conversionError->doc() =
        "A conversion that cannot be done: the message is the engine's; warnings holds what was "
        "said before the failure, kind what went wrong ('unknown-character', 'bad-option' ...), "
        "and line, column, part, paragraph, character (a code point) and option where it was, "
        "or None.";
    module.attr("__version__") = akkharin::VersionString();
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) {
                std::rethrow_exception(failure);
            }
        } catch (const akkharin::Error& error) {
            py::object instance = py::handle(conversionError->ptr())(error.what());
            instance.attr("warnings") = py::cast(error.warnings());
            // What a program branches on; a place not known is None.
            const akkharin::ErrorPlace& place = error.place();
            const auto known = [](std::size_t number) {
                return number == 0 ? py::none() : py::object(py::int_(number));
            };
            instance.attr("kind") = py::str(std::string(akkharin::ErrorKindName(error.kind())));
            instance.attr("line") = known(place.line);
            instance.attr("column") = known(place.column);
            instance.attr("part") =
                place.part.empty() ? py::none() : py::object(py::str(place.part));
            instance.attr("paragraph") = known(place.paragraph);
            instance.attr("character") =
                place.character ? py::object(py::int_(static_cast<std::uint32_t>(*place.character)))
                                : py::none();
            instance.attr("option") =
                place.option.empty() ? py::none() : py::object(py::str(place.option));
            PyErr_SetObject(conversionError->ptr(), instance.ptr());
        }
    });

    py::class_<Result>(module, "Result", "What a conversion made: data (bytes) and warnings.")
        .def_readonly("data", &Result::data)
        .def_readonly("warnings", &Result::warnings)
        .def("__repr__", [](const Result& result) {
            return Repr("Result", {{"data", result.data}, {"warnings", py::cast(result.warnings)}});
        });

    py::class_<akkharin::SchemeEntry>(module, "Scheme", "One scheme of the registry.")
        .def_readonly("name", &akkharin::SchemeEntry::name)
        .def_readonly("aliases", &akkharin::SchemeEntry::aliases)
        .def_readonly("display", &akkharin::SchemeEntry::display)
        .def_readonly("description", &akkharin::SchemeEntry::description)
        .def_readonly("language", &akkharin::SchemeEntry::language)
        .def("__repr__", [](const akkharin::SchemeEntry& scheme) {
            return Repr("Scheme", {{"name", py::cast(scheme.name)},
                                   {"aliases", py::cast(scheme.aliases)},
                                   {"display", py::cast(scheme.display)},
                                   {"description", py::cast(scheme.description)}});
        });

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

    module.def("schemes", &akkharin::ListSchemes, "Every scheme, the fonts in the order of codes.");
    module.def("convert_text", &ConvertText, py::arg("data"), py::arg("source"), py::arg("target"),
               py::kw_only(), py::arg("m_dot") = "below", py::arg("line_end") = py::none(),
               py::arg("replace_unknown") = false, py::arg("sinhala_zwj") = py::none(),
               py::arg("devanagari_zwj") = py::none(), py::arg("bengali_va") = py::none(),
               "Converts text (bytes, or str from ascii or unicode) from the scheme source to the "
               "scheme target, as akkharin-convert converts a text file.");
    module.def("convert_document", &ConvertDocument, py::arg("data"), py::arg("name"),
               py::arg("source"), py::arg("target"), py::kw_only(), py::arg("m_dot") = "below",
               py::arg("replace_unknown") = false, py::arg("unicode_font") = py::none(),
               py::arg("only_font") = py::none(), py::arg("all_text") = false,
               py::arg("sinhala_zwj") = py::none(), py::arg("devanagari_zwj") = py::none(),
               py::arg("bengali_va") = py::none(), py::arg("script_font") = py::none(),
               "Converts the document held in data, of the format its name gives (.docx, .docm, "
               ".dotx, .dotm, .odt, .ott), as akkharin-convert converts the file of that name.");
    module.def("detect", &Detect, py::arg("data"), py::arg("name") = py::none(),
               "The scheme of the text, or with a document's name the fonts of the document, as "
               "akkharin-convert --detect says it.");
}
