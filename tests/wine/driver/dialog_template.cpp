/*
 * Decodes a binary dialog resource, classic or extended, into a DialogTemplate. Both
 * LoadDialogTemplate functions end in ParseDialogTemplate, which reads the header and then calls
 * ReadItem for each control, all on one TemplateReader that moves forward through the bytes. The
 * fields carry no markers, so they must be read in exactly the order in which they are stored. The
 * reader's failure mark is never cleared, which is why the parser can test it between items and at
 * the end instead of after each read.
 */
#include "dialog_template.h"

#include <stdexcept>

#include "unique_resource.h"

namespace akkharin::wine {
namespace {

struct NameOrNumber {
    std::string name;
    int number = -1;  // -1: a name
};

// Walks the template's little-endian words; any read past the end marks the reader as failed.
class TemplateReader {
  public:
    explicit TemplateReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Failed() const { return m_failed; }

    std::uint16_t Word() {
        // A failed read leaves the position alone and yields 0, so callers can run on, and
        // String() takes the 0 as its end.
        if (m_at + 2 > m_bytes.size()) {
            m_failed = true;
            return 0;
        }
        const std::uint16_t value =
            static_cast<std::uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
        m_at += 2;
        return value;
    }
    std::uint32_t DoubleWord() {
        // The low word needs a statement of its own, because the operands of | have no fixed order
        // of evaluation.
        const std::uint32_t low = Word();
        return low | static_cast<std::uint32_t>(Word()) << 16;
    }
    std::uint8_t Byte() {
        if (m_at + 1 > m_bytes.size()) {
            m_failed = true;
            return 0;
        }
        return m_bytes[m_at++];
    }
    int SignedWord() { return static_cast<std::int16_t>(Word()); }

    DialogRect Rect() {
        DialogRect rect;
        rect.x = SignedWord();
        rect.y = SignedWord();
        rect.cx = SignedWord();
        rect.cy = SignedWord();
        return rect;
    }

    // A zero-terminated UTF-16 string. Our templates hold ASCII only; anything else shows as '?'
    // so that a test comparing texts fails plainly.
    std::string String() {
        std::string text;
        for (std::uint16_t c = Word(); c != 0 && !m_failed; c = Word()) {
            text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return text;
    }

    // A name or, after 0xFFFF, a number; nothing (an empty name) is a single zero word.
    NameOrNumber NameOrNumber() {
        // Only looks ahead: if this word is not 0xFFFF, it is the first character of a name and
        // String() must still find it.
        if (m_at + 2 <= m_bytes.size() && m_bytes[m_at] == 0xFF && m_bytes[m_at + 1] == 0xFF) {
            Word();
            return {{}, Word()};
        }
        return {String(), -1};
    }

    // Rounds up to a multiple of 4 counted from the start of the bytes: 18 becomes 20, and 20
    // stays. This may step past the end, where the next read fails.
    void AlignToDoubleWord() { m_at = (m_at + 3) & ~std::size_t{3}; }
    void Skip(std::size_t count) {
        m_at += count;
        m_failed = m_failed || m_at > m_bytes.size();
    }

  private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_failed = false;
};

std::string ClassName(const NameOrNumber& given) {
    static const char* const kPredefined[] = {"Button",  "Edit",      "Static",
                                              "ListBox", "ScrollBar", "ComboBox"};
    // 0x82, for example, is entry 2, Static. A number outside the range gives the name, which is
    // empty in that case.
    if (given.number >= 0x80 && given.number <= 0x85) {
        return kPredefined[given.number - 0x80];
    }
    return given.name;
}

TemplateItem ReadItem(TemplateReader& reader, bool extended) {
    TemplateItem item;
    reader.AlignToDoubleWord();
    // The two formats store the styles in opposite order, and the extended one adds a help id in
    // front and widens the control's id to 32 bits.
    if (extended) {
        reader.DoubleWord();  // help id
        item.exStyle = reader.DoubleWord();
        item.style = reader.DoubleWord();
        item.rect = reader.Rect();
        item.id = static_cast<int>(reader.DoubleWord());
    } else {
        item.style = reader.DoubleWord();
        item.exStyle = reader.DoubleWord();
        item.rect = reader.Rect();
        // Sign-extended, so that 0xFFFF comes out as -1 and not as 65535.
        item.id = static_cast<std::int16_t>(reader.Word());
    }
    item.className = ClassName(reader.NameOrNumber());
    // A number in this place, such as that of an icon, is dropped and the text stays empty.
    item.text = reader.NameOrNumber().name;
    reader.Skip(reader.Word());  // creation data
    return item;
}

struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
// A module loaded only for its resources.
using ResourceModule = UniqueResource<HMODULE, FreeModule>;

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes) {
    TemplateReader reader(bytes);
    DialogTemplate dialog;
    const std::uint16_t version = reader.Word();
    const std::uint16_t signature = reader.Word();
    dialog.extended = version == 1 && signature == 0xFFFF;
    if (dialog.extended) {
        reader.DoubleWord();  // help id
        dialog.exStyle = reader.DoubleWord();
        dialog.style = reader.DoubleWord();
    } else {
        // In a classic template the two words already read are the style itself, low half first.
        dialog.style = version | static_cast<DWORD>(signature) << 16;
        dialog.exStyle = reader.DoubleWord();
    }
    const int itemCount = reader.Word();
    dialog.rect = reader.Rect();
    const NameOrNumber menu = reader.NameOrNumber();
    // Without a menu the name is empty and the number is -1.
    dialog.hasMenu = !menu.name.empty() || menu.number >= 0;
    dialog.className = ClassName(reader.NameOrNumber());
    dialog.caption = reader.String();
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.pointSize = reader.Word();
        // A classic template stores just the size and the typeface, so weight and italic keep
        // their initial values.
        if (dialog.extended) {
            dialog.weight = reader.Word();
            dialog.italic = reader.Byte() != 0;
            dialog.charset = reader.Byte();
        } else {
            dialog.charset = DEFAULT_CHARSET;
        }
        dialog.typeface = reader.String();
    }
    // The count comes from the data and can be as high as 65535, so the loop ends at the first
    // failed read instead of piling up empty items.
    for (int i = 0; i < itemCount && !reader.Failed(); ++i) {
        dialog.items.push_back(ReadItem(reader, dialog.extended));
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return dialog;
}

DialogTemplate LoadDialogTemplate(HMODULE module, int templateId) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        throw std::runtime_error("no dialog template " + std::to_string(templateId));
    }
    auto dialog = ParseDialogTemplate(
        std::span(static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)));
    if (!dialog) {
        throw std::runtime_error("dialog template " + std::to_string(templateId) + " is malformed");
    }
    return *dialog;
}

DialogTemplate LoadDialogTemplate(const std::string& modulePath, int templateId) {
    // Loaded as a data file, the module runs none of its code. It has to stay loaded until the
    // parsing is done, because the bytes lie inside it.
    const ResourceModule module(
        LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (module.get() == nullptr) {
        throw std::runtime_error("cannot read the resources of " + modulePath + ": error " +
                                 std::to_string(GetLastError()));
    }
    return LoadDialogTemplate(module.get(), templateId);
}

}  // namespace akkharin::wine
