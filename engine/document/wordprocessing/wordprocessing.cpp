#include "wordprocessing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "akkharin/ascii.h"
#include "document_error.h"
#include "font_slot.h"
#include "scripts/script_tables.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

// Transitional and Strict Office Open XML spell every namespace differently.
constexpr std::string_view kRelationshipTypePrefixes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    "http://schemas.openxmlformats.org/package/2006/relationships/",  // "metadata/core-properties"
};
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kWordNamespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main",
};
constexpr std::string_view kDrawingNamespaces[] = {
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "http://purl.oclc.org/ooxml/drawingml/main",
};

// The parts that hold text a reader sees, by the type of relationship that leads to them.
constexpr std::string_view kStoryTypes[] = {"header", "footer", "footnotes", "endnotes",
                                            "comments"};

// ---- Parts and relationships ----

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A relationship's target is a URI: relative to the folder of the part that holds the
// relationship unless it starts with '/', and with %XX escapes.
std::string ResolveTarget(std::string_view source, std::string_view target) {
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && HexDigit(target[i + 1]) >= 0 &&
            HexDigit(target[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexDigit(target[i + 1]) * 16 + HexDigit(target[i + 2])));
            i += 2;
        } else {
            decoded.push_back(target[i]);
        }
    }
    std::vector<std::string_view> segments;
    const auto addSegments = [&segments](std::string_view path) {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            if (segment == "..") {
                if (!segments.empty()) {
                    segments.pop_back();
                }
            } else if (!segment.empty() && segment != ".") {
                segments.push_back(segment);
            }
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
    };
    if (!decoded.starts_with('/')) {
        const std::size_t slash = source.rfind('/');
        addSegments(slash == std::string_view::npos ? std::string_view() : source.substr(0, slash));
    }
    addSegments(decoded);
    std::string part;
    for (const std::string_view segment : segments) {
        part += part.empty() ? "" : "/";
        part += segment;
    }
    return part;
}

// "word/document.xml" keeps its relationships in "word/_rels/document.xml.rels"; the package's
// own are in "_rels/.rels".
std::string RelationshipsPartOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + name + ".rels";
}

struct Relationship {
    std::string type;  // the last word of the type: "styles", "header"
    std::string target;
    std::string id;
};

std::vector<Relationship> ReadRelationships(ZipPackage& package, const std::string& part) {
    const std::string name = RelationshipsPartOf(part);
    const std::optional<std::uint64_t> index = package.Find(name, true);
    if (!index) {
        return {};
    }
    const XmlPart xml(name, package.Read(*index));
    const std::string element =
        NamespacePrefix(xml.root(), {kRelationshipsNamespace}).value_or("") + "Relationship";
    std::vector<Relationship> relationships;
    for (const pugi::xml_node child : xml.root().children(element.c_str())) {
        if (std::string_view(child.attribute("TargetMode").value()) == "External") {
            continue;
        }
        const std::string_view type = child.attribute("Type").value();
        for (const std::string_view prefix : kRelationshipTypePrefixes) {
            if (type.starts_with(prefix)) {
                relationships.push_back({std::string(type.substr(prefix.size())),
                                         ResolveTarget(part, child.attribute("Target").value()),
                                         child.attribute("Id").value()});
            }
        }
    }
    return relationships;
}

std::optional<std::string> TargetOf(const std::vector<Relationship>& relationships,
                                    std::string_view type) {
    for (const Relationship& relationship : relationships) {
        if (relationship.type == type) {
            return relationship.target;
        }
    }
    return std::nullopt;
}

// ---- Names ----

// The properties of a run's look that have a twin for complex script (w:sz and w:szCs): Word
// draws text marked w:cs with the twins alone.
constexpr std::size_t kLookCount = 3;

// The element and attribute names of WordprocessingML as one part spells them: its elements with
// the prefix w (empty where the part makes WordprocessingML its default namespace), its attributes
// with a, which an attribute always needs.
struct WordNames {
    WordNames(const std::string& w, const std::string& a)
        : elementPrefix(w),
          attributePrefix(a),
          p(w + "p"),
          r(w + "r"),
          t(w + "t"),
          delText(w + "delText"),
          sym(w + "sym"),
          rPr(w + "rPr"),
          pPr(w + "pPr"),
          rFonts(w + "rFonts"),
          rStyle(w + "rStyle"),
          pStyle(w + "pStyle"),
          rtl(w + "rtl"),
          cs(w + "cs"),
          lang(w + "lang"),
          ruby(w + "ruby"),
          rt(w + "rt"),
          rubyBase(w + "rubyBase"),
          charset(w + "charset"),
          name(w + "name"),
          lastRenderedPageBreak(w + "lastRenderedPageBreak"),
          softHyphen(w + "softHyphen"),
          style(w + "style"),
          docDefaults(w + "docDefaults"),
          rPrDefault(w + "rPrDefault"),
          font(w + "font"),
          basedOn(w + "basedOn"),
          sdt(w + "sdt"),
          sdtPr(w + "sdtPr"),
          sdtContent(w + "sdtContent"),
          dataBinding(w + "dataBinding"),
          plainText(w + "text"),
          fldChar(w + "fldChar"),
          instrText(w + "instrText"),
          ffData(w + "ffData"),
          textInput(w + "textInput"),
          formDefault(w + "default"),
          tblStylePr(w + "tblStylePr"),
          fldSimple(w + "fldSimple"),
          look{w + "sz", w + "b", w + "i"},
          lookTwin{w + "szCs", w + "bCs", w + "iCs"},
          val(a + "val"),
          nameAttribute(a + "name"),
          fontAttribute(a + "font"),
          character(a + "char"),
          hint(a + "hint"),
          styleId(a + "styleId"),
          type(a + "type"),
          isDefault(a + "default"),
          xpath(a + "xpath"),
          prefixMappings(a + "prefixMappings"),
          storeItemID(a + "storeItemID"),
          fldCharType(a + "fldCharType"),
          instr(a + "instr"),
          bidi(a + "bidi"),
          slot{a + "ascii", a + "hAnsi", a + "eastAsia", a + "cs"},
          slotTheme{a + "asciiTheme", a + "hAnsiTheme", a + "eastAsiaTheme", a + "cstheme"} {}

    std::string elementPrefix, attributePrefix;
    // Elements.
    std::string p, r, t, delText, sym, rPr, pPr, rFonts, rStyle, pStyle, rtl, cs, lang;
    std::string ruby, rt, rubyBase, charset, name;
    std::string lastRenderedPageBreak, softHyphen;
    std::string style, docDefaults, rPrDefault, font, basedOn;
    std::string sdt, sdtPr, sdtContent, dataBinding, plainText;
    std::string fldChar, instrText, ffData, textInput, formDefault, tblStylePr, fldSimple;
    std::array<std::string, kLookCount> look;      // size, bold, italic
    std::array<std::string, kLookCount> lookTwin;  // the same for complex script
    // Attributes.
    std::string val, nameAttribute, fontAttribute, character, hint, styleId, type, isDefault;
    std::string xpath, prefixMappings, storeItemID, fldCharType, instr, bidi;
    std::array<std::string, kSlotCount> slot;
    std::array<std::string, kSlotCount> slotTheme;
};

const std::initializer_list<std::string_view> kWordNamespaceList = {kWordNamespaces[0],
                                                                    kWordNamespaces[1]};

// The names of a part that is only read; nothing for a part that is not WordprocessingML. Where
// the part binds WordprocessingML to no prefix, none of its attributes can be in it.
std::optional<WordNames> WordNamesOf(const XmlPart& part) {
    const std::optional<std::string> prefix = NamespacePrefix(part.root(), kWordNamespaceList);
    if (!prefix) {
        return std::nullopt;
    }
    return std::optional<WordNames>(
        std::in_place, *prefix,
        AttributePrefix(part.root(), kWordNamespaceList).value_or(std::string(kUnboundPrefix)));
}

// The names of a part that is edited, whose root is made to bind WordprocessingML to a prefix for
// the attributes that editing writes, if it binds it to none.
std::optional<WordNames> EditedWordNamesOf(XmlPart& part) {
    const std::optional<std::string> prefix = NamespacePrefix(part.root(), kWordNamespaceList);
    if (!prefix) {
        return std::nullopt;
    }
    std::optional<std::string> attributes = AttributePrefix(part.root(), kWordNamespaceList);
    if (!attributes) {
        pugi::xml_node root = part.root();
        attributes = DeclarePrefix(root, NamespaceOfPrefix(root, ""), "w");
    }
    return std::optional<WordNames>(std::in_place, *prefix, *attributes);
}

// ---- Fonts ----

// The theme's fonts, named in runs as "minorHAnsi", "majorBidi" and so on.
class ThemeFonts {
  public:
    ThemeFonts() = default;
    explicit ThemeFonts(const XmlPart& theme) {
        const std::optional<std::string> a =
            NamespacePrefix(theme.root(), {kDrawingNamespaces[0], kDrawingNamespaces[1]});
        if (!a) {
            return;
        }
        const pugi::xml_node scheme =
            theme.root().child((*a + "themeElements").c_str()).child((*a + "fontScheme").c_str());
        const char* scripts[] = {"latin", "ea", "cs"};
        for (std::size_t major = 0; major < 2; ++major) {
            const pugi::xml_node fonts =
                scheme.child((*a + (major ? "majorFont" : "minorFont")).c_str());
            for (std::size_t script = 0; script < 3; ++script) {
                const pugi::xml_attribute typeface =
                    fonts.child((*a + scripts[script]).c_str()).attribute("typeface");
                if (typeface) {
                    m_fonts[major][script] = typeface.value();
                }
            }
        }
    }

    std::optional<std::string> Font(std::string_view name) const {
        std::size_t major = 0;
        if (name.starts_with("major")) {
            major = 1;
        } else if (!name.starts_with("minor")) {
            return std::nullopt;
        }
        const std::string_view script = name.substr(5);
        const std::size_t which = script == "EastAsia" ? 1 : script == "Bidi" ? 2 : 0;
        return m_fonts[major][which];
    }

  private:
    std::optional<std::string> m_fonts[2][3];  // minor, major; latin, east Asian, complex
};

bool OnOff(pugi::xml_node toggle, const WordNames& w) {
    const std::string_view value = toggle.attribute(w.val.c_str()).value();
    return !(value == "0" || value == "false" || value == "off");
}

// The fonts that one level of formatting (a run's own properties, a style, the defaults) gives,
// each slot unset where the level says nothing.
struct RunFonts {
    // A property of the look and its twin as a level gives them: the property's w:val, "" where
    // it has none, and whether the twin is there.
    struct Look {
        std::optional<std::string> value;
        bool twin = false;
    };

    std::array<std::optional<std::string>, kSlotCount> names;
    std::array<Look, kLookCount> look;
    std::optional<bool> complex;                  // set as complex script, by w:cs or w:rtl
    std::optional<bool> eastAsiaHint;             // w:rFonts w:hint
    std::optional<std::string> eastAsiaLanguage;  // w:lang w:eastAsia

    void Inherit(const RunFonts& from) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            if (!names[s]) {
                names[s] = from.names[s];
            }
        }
        if (!complex) {
            complex = from.complex;
        }
        if (!eastAsiaHint) {
            eastAsiaHint = from.eastAsiaHint;
        }
        if (!eastAsiaLanguage) {
            eastAsiaLanguage = from.eastAsiaLanguage;
        }
        for (std::size_t k = 0; k < kLookCount; ++k) {
            if (!look[k].value && !look[k].twin) {
                look[k] = from.look[k];
            }
        }
    }
};

RunFonts ReadRunFonts(pugi::xml_node rPr, const WordNames& w, const ThemeFonts& theme) {
    RunFonts fonts;
    if (const pugi::xml_node rFonts = rPr.child(w.rFonts.c_str())) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            // A theme font, where one is named, is used instead of the plain name beside it.
            if (const pugi::xml_attribute themed = rFonts.attribute(w.slotTheme[s].c_str())) {
                fonts.names[s] = theme.Font(themed.value());
            }
            if (!fonts.names[s]) {
                if (const pugi::xml_attribute plain = rFonts.attribute(w.slot[s].c_str())) {
                    fonts.names[s] = plain.value();
                }
            }
        }
        if (const pugi::xml_attribute hint = rFonts.attribute(w.hint.c_str())) {
            fonts.eastAsiaHint = std::string_view(hint.value()) == "eastAsia";
        }
    }
    if (const pugi::xml_attribute language =
            rPr.child(w.lang.c_str()).attribute(w.slot[eastAsiaSlot].c_str())) {
        fonts.eastAsiaLanguage = language.value();
    }
    for (const std::string* toggle : {&w.cs, &w.rtl}) {
        if (const pugi::xml_node node = rPr.child(toggle->c_str())) {
            fonts.complex = fonts.complex.value_or(false) || OnOff(node, w);
        }
    }
    for (std::size_t k = 0; k < kLookCount; ++k) {
        if (const pugi::xml_node property = rPr.child(w.look[k].c_str())) {
            fonts.look[k].value = property.attribute(w.val.c_str()).value();
        }
        fonts.look[k].twin = rPr.child(w.lookTwin[k].c_str());
    }
    return fonts;
}

// The document's table of the fonts it uses (w:fonts), where Word notes each font's character
// set: 02 (symbol) for a font whose letters are pictures, 86 (GB2312) and 88 (Big5) for the
// Chinese ones.
class FontTable {
  public:
    FontTable() = default;
    explicit FontTable(const XmlPart& part) {
        const std::optional<WordNames> names = WordNamesOf(part);
        if (!names) {
            return;
        }
        for (const pugi::xml_node font : part.root().children(names->font.c_str())) {
            const pugi::xml_attribute charset =
                font.child(names->charset.c_str()).attribute(names->val.c_str());
            if (charset) {
                m_charsets[AsciiLowered(font.attribute(names->nameAttribute.c_str()).value())] =
                    AsciiLowered(charset.value());
            }
        }
    }

    bool IsSymbol(std::string_view font) const { return Charset(font) == "02"; }
    bool IsChinese(std::string_view font) const {
        const std::string_view charset = Charset(font);
        return charset == "86" || charset == "88";
    }

  private:
    std::string_view Charset(std::string_view font) const {
        const auto found = m_charsets.find(AsciiLowered(font));
        return found == m_charsets.end() ? std::string_view() : std::string_view(found->second);
    }

    std::unordered_map<std::string, std::string> m_charsets;  // by the font's name in lower case
};

// The styles part, read once: each style's fonts with those of the styles it is based on.
class WordStyles {
  public:
    WordStyles() = default;
    WordStyles(const XmlPart& part, const ThemeFonts& theme) {
        const std::optional<WordNames> names = WordNamesOf(part);
        if (!names) {
            return;
        }
        const WordNames& w = *names;
        m_defaults = ReadRunFonts(part.root()
                                      .child(w.docDefaults.c_str())
                                      .child(w.rPrDefault.c_str())
                                      .child(w.rPr.c_str()),
                                  w, theme);
        for (const pugi::xml_node style : part.root().children(w.style.c_str())) {
            const std::string id = style.attribute(w.styleId.c_str()).value();
            const std::string_view type = style.attribute(w.type.c_str()).value();
            const std::string_view isDefault = style.attribute(w.isDefault.c_str()).value();
            if (isDefault == "1" || isDefault == "true" || isDefault == "on") {
                if (type == "paragraph") {
                    m_defaultParagraph = id;
                } else if (type == "character") {
                    m_defaultCharacter = id;
                }
            }
            Entry& entry = m_styles[id];
            entry.basedOn = style.child(w.basedOn.c_str()).attribute(w.val.c_str()).value();
            entry.fonts = ReadRunFonts(style.child(w.rPr.c_str()), w, theme);
            if (type == "table") {
                ReadTableFonts(style, w, theme);
            }
        }
    }

    // The fonts that a table style names, for its whole table and its conditional parts (the
    // first row, odd columns), by the style's name. They are not read for the text in tables.
    struct TableFonts {
        std::string style;
        std::vector<std::string> fonts;
    };
    const std::vector<TableFonts>& tableFonts() const { return m_tableFonts; }

    const RunFonts& defaults() const { return m_defaults; }
    const std::string& defaultParagraph() const { return m_defaultParagraph; }
    const std::string& defaultCharacter() const { return m_defaultCharacter; }

    // The style's fonts with those it inherits; nothing for a style that is not there. A chain
    // of styles that comes back on itself ends where it does.
    const RunFonts& Style(const std::string& id) {
        static const RunFonts kNone;
        Entry* const style = Find(id);
        if (!style) {
            return kNone;
        }
        std::vector<Entry*> chain;
        Entry* entry = style;
        while (entry && !entry->resolved && !entry->visiting) {
            entry->visiting = true;
            chain.push_back(entry);
            entry = Find(entry->basedOn);
        }
        const RunFonts* base = entry && entry->resolved ? &entry->fonts : nullptr;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (base) {
                (*it)->fonts.Inherit(*base);
            }
            (*it)->resolved = true;
            base = &(*it)->fonts;
        }
        return style->fonts;
    }

  private:
    void ReadTableFonts(pugi::xml_node style, const WordNames& w, const ThemeFonts& theme) {
        TableFonts table;
        const pugi::xml_attribute name = style.child(w.name.c_str()).attribute(w.val.c_str());
        table.style = name ? name.value() : style.attribute(w.styleId.c_str()).value();
        const auto add = [&](pugi::xml_node rPr) {
            for (const std::optional<std::string>& font : ReadRunFonts(rPr, w, theme).names) {
                if (font) {
                    table.fonts.push_back(*font);
                }
            }
        };
        add(style.child(w.rPr.c_str()));
        for (const pugi::xml_node part : style.children(w.tblStylePr.c_str())) {
            add(part.child(w.rPr.c_str()));
        }
        if (!table.fonts.empty()) {
            m_tableFonts.push_back(std::move(table));
        }
    }

    struct Entry {
        std::string basedOn;
        RunFonts fonts;
        bool visiting = false;
        bool resolved = false;
    };
    Entry* Find(const std::string& id) {
        const auto found = m_styles.find(id);
        return found == m_styles.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, Entry> m_styles;  // its entries never move
    std::vector<TableFonts> m_tableFonts;
    RunFonts m_defaults;
    std::string m_defaultParagraph;
    std::string m_defaultCharacter;
};

// ---- Bound data ----

// The namespace that a qualified name's prefix is bound to where node is; "" for none. An
// attribute without a prefix is in no namespace, an element without one in the default namespace.
std::string_view NamespaceOf(pugi::xml_node node, std::string_view name, bool attribute) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos && attribute) {
        return {};
    }
    const std::string declaration =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (const pugi::xml_attribute bound = n.attribute(declaration.c_str())) {
            return bound.value();
        }
    }
    return {};
}

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A node of the data that a content control shows: an element that holds only text, or an
// attribute.
struct BoundNode {
    pugi::xml_node element;
    pugi::xml_attribute attribute;
};

std::optional<std::string> MappedNamespace(std::string_view mappings, std::string_view prefix) {
    const std::string key = "xmlns:" + std::string(prefix);
    for (std::size_t at = mappings.find(key); at != std::string_view::npos;
         at = mappings.find(key, at + 1)) {
        std::size_t i = at + key.size();
        while (i < mappings.size() && mappings[i] == ' ') {
            ++i;
        }
        if (i >= mappings.size() || mappings[i] != '=') {
            continue;
        }
        ++i;
        while (i < mappings.size() && mappings[i] == ' ') {
            ++i;
        }
        if (i >= mappings.size() || (mappings[i] != '\'' && mappings[i] != '"')) {
            continue;
        }
        const std::size_t end = mappings.find(mappings[i], i + 1);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(mappings.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

// The node that a content control's w:xpath selects in its data. Word writes a path of steps
// from the root, each a name and its position ("/ns1:coreProperties[1]/ns0:title[1]"), the
// prefixes bound in w:prefixMappings ("xmlns:ns0='http://purl.org/dc/elements/1.1/'"). Nothing
// is selected for a path of any other form (unsupported is then set) or for a node that is not
// there.
BoundNode SelectBound(pugi::xml_node document, std::string_view xpath, std::string_view mappings,
                      bool& unsupported) {
    unsupported = true;
    if (!xpath.starts_with('/')) {
        return {};
    }
    // Word's paths are a few steps long; a limit keeps the namespace look-ups along a path of
    // a hostile document's depth short.
    constexpr std::ptrdiff_t kMostSteps = 64;
    if (std::count(xpath.begin(), xpath.end(), '/') > kMostSteps) {
        return {};
    }
    pugi::xml_node current = document;
    xpath.remove_prefix(1);
    while (true) {
        const std::size_t slash = xpath.find('/');
        std::string_view step = xpath.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        const bool attribute = step.starts_with('@');
        if (attribute) {
            if (!last) {
                return {};
            }
            step.remove_prefix(1);
        }
        std::size_t position = 1;
        if (const std::size_t open = step.find('['); open != std::string_view::npos) {
            const std::string_view predicate = step.substr(open);
            step = step.substr(0, open);
            if (predicate.size() < 3 || predicate.back() != ']' || attribute) {
                return {};
            }
            position = 0;
            for (const char c : predicate.substr(1, predicate.size() - 2)) {
                if (c < '0' || c > '9' || position > 100000000) {
                    return {};
                }
                position = position * 10 + static_cast<std::size_t>(c - '0');
            }
        }
        const std::size_t colon = step.find(':');
        if (step.empty() || LocalName(step).empty() ||
            LocalName(step).find_first_of(":*()@[]=") != std::string_view::npos) {
            return {};
        }
        std::string uri;
        if (colon != std::string_view::npos) {
            const std::optional<std::string> mapped =
                MappedNamespace(mappings, step.substr(0, colon));
            if (!mapped) {
                return {};
            }
            uri = *mapped;
        }
        const std::string_view local = LocalName(step);
        unsupported = false;
        if (attribute) {
            for (const pugi::xml_attribute a : current.attributes()) {
                const std::string_view name = a.name();
                if (!name.starts_with("xmlns") && LocalName(name) == local &&
                    NamespaceOf(current, name, true) == uri) {
                    return {{}, a};
                }
            }
            return {};
        }
        pugi::xml_node found;
        std::size_t seen = 0;
        for (const pugi::xml_node child : current.children()) {
            if (child.type() == pugi::node_element && LocalName(child.name()) == local &&
                NamespaceOf(child, child.name(), false) == uri && ++seen == position) {
                found = child;
                break;
            }
        }
        if (!found) {
            return {};
        }
        if (last) {
            for (const pugi::xml_node child : found.children()) {
                if (child.type() == pugi::node_element) {
                    unsupported = true;  // bound to an element that holds more than text
                    return {};
                }
            }
            return {found, {}};
        }
        current = found;
        unsupported = true;
        xpath.remove_prefix(slash + 1);
    }
}

// The parts that content controls bind their text to (w:dataBinding): the core and extended
// properties (docProps/core.xml, docProps/app.xml) by their fixed store item ids, and the custom
// XML items by the id their properties part gives. Word and LibreOffice fill a bound control from
// its data when they open the document, so the data is converted with the control; each node
// once, however many controls show it.
class DataStore {
  public:
    // The items are found the first time a control asks for one, so that a document without
    // bound controls is read as before.
    DataStore(ZipPackage& package, std::vector<Relationship> packageRelationships,
              const std::vector<Relationship>& mainRelationships)
        : m_package(package),
          m_packageRelationships(std::move(packageRelationships)),
          m_mainRelationships(mainRelationships) {}

    // The part of the store item, parsed once; null when the package has none.
    XmlPart* Item(std::string_view id) {
        if (!m_found) {
            FindItems();
            m_found = true;
        }
        const auto item = m_items.find(AsciiLowered(id));
        if (item == m_items.end()) {
            return nullptr;
        }
        auto& part = m_parts[item->second];
        if (!part.xml) {
            const std::optional<std::uint64_t> index = m_package.Find(item->second, true);
            if (!index) {
                return nullptr;
            }
            part.index = *index;
            part.xml = std::make_unique<XmlPart>(m_package.Name(*index), m_package.Read(*index));
        }
        return part.xml.get();
    }

    // Whether the node is yet to be converted; it is not again.
    bool FirstTime(const BoundNode& node) {
        const void* const key = node.element
                                    ? static_cast<const void*>(node.element.internal_object())
                                    : static_cast<const void*>(node.attribute.internal_object());
        return m_done.insert(key).second;
    }
    void Changed(const XmlPart& part) { m_changed.insert(&part); }

    void AddChanged(ChangedParts& changed) const {
        for (const auto& [name, part] : m_parts) {
            if (part.xml && m_changed.contains(part.xml.get())) {
                changed.Put(part.index, *part.xml);
            }
        }
    }

  private:
    void FindItems() {
        if (const auto core = TargetOf(m_packageRelationships, "metadata/core-properties")) {
            m_items["{6c3c8bc8-f283-45ae-878a-bab7291924a1}"] = *core;
        }
        if (const auto app = TargetOf(m_packageRelationships, "extended-properties")) {
            m_items["{6668398d-a668-4e3e-a5eb-62b293d839f1}"] = *app;
        }
        for (const Relationship& item : m_mainRelationships) {
            if (item.type != "customXml") {
                continue;
            }
            const auto props =
                TargetOf(ReadRelationships(m_package, item.target), "customXmlProps");
            const std::optional<std::uint64_t> index =
                props ? m_package.Find(*props, true) : std::nullopt;
            if (!index) {
                continue;
            }
            const XmlPart properties(*props, m_package.Read(*index));
            for (const pugi::xml_attribute a : properties.root().attributes()) {
                if (LocalName(a.name()) == "itemID") {
                    m_items.emplace(AsciiLowered(a.value()), item.target);
                }
            }
        }
    }

    struct Part {
        std::uint64_t index = 0;
        std::unique_ptr<XmlPart> xml;
    };
    ZipPackage& m_package;
    std::vector<Relationship> m_packageRelationships;
    const std::vector<Relationship>& m_mainRelationships;
    bool m_found = false;
    std::map<std::string, std::string> m_items;  // part name by lower-case item id
    std::map<std::string, Part> m_parts;         // by name
    std::set<const void*> m_done;
    std::set<const XmlPart*> m_changed;
};

// ---- Stories ----

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Converts the paragraphs of one story part.
class StoryConverter {
  public:
    StoryConverter(XmlPart& part, const WordNames& names, WordStyles& styles,
                   const ThemeFonts& theme, const FontTable& fontTable,
                   const DocumentConversion& conversion, ProblemLog& problems, DataStore& store)
        : m_part(part),
          w(names),
          m_styles(styles),
          m_theme(theme),
          m_fontTable(fontTable),
          m_conversion(conversion),
          m_problems(problems),
          m_store(store) {}

    // Returns whether any text changed.
    bool Convert() {
        std::vector<pugi::xml_node> paragraphs;
        VisitNodes(m_part.root(), [&](pugi::xml_node node) {
            if (IsNamed(node, w.p)) {
                paragraphs.push_back(node);
            }
            return true;
        });
        // What a bound control shows is read before its runs change.
        const std::vector<Binding> bindings = CollectBindings(paragraphs);
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            ConvertParagraph(paragraphs[i], i + 1);
        }
        for (const Binding& binding : bindings) {
            ConvertBound(binding);
        }
        return m_changed;
    }

  private:
    enum class Kind { text, deleted, code };
    // Where a piece of the paragraph's text is held.
    struct Holder {
        pugi::xml_node run;
        pugi::xml_node element;  // w:t, w:delText or w:sym
        std::size_t runIndex;    // in m_runs
    };
    // What decides, for each run that holds text, which of its fonts a character is in.
    struct RunInfo {
        RunFonts fonts;
        SlotRules rules;
    };

    // A plain text content control whose text is bound to a node of the data store, with the
    // fonts of the text it shows and where it is.
    struct Binding {
        std::string store;
        std::string xpath;
        std::string mappings;
        RunInfo info;
        std::size_t paragraph = 0;
    };

    RunFonts ParagraphFonts(pugi::xml_node paragraph) {
        const pugi::xml_node pPr = paragraph.child(w.pPr.c_str());
        const pugi::xml_attribute pStyle = pPr.child(w.pStyle.c_str()).attribute(w.val.c_str());
        RunFonts fonts = m_styles.Style(pStyle ? pStyle.value() : m_styles.defaultParagraph());
        fonts.Inherit(m_styles.defaults());
        return fonts;
    }

    std::vector<Binding> CollectBindings(const std::vector<pugi::xml_node>& paragraphs) {
        std::vector<pugi::xml_node> controls;
        VisitNodes(m_part.root(), [&](pugi::xml_node node) {
            if (IsNamed(node, w.sdt)) {
                const pugi::xml_node pr = node.child(w.sdtPr.c_str());
                if (pr.child(w.dataBinding.c_str()) && pr.child(w.plainText.c_str())) {
                    controls.push_back(node);
                }
            }
            return node.type() == pugi::node_element;
        });
        std::vector<Binding> bindings;
        std::vector<pugi::xml_node> where;  // each binding's paragraph
        for (const pugi::xml_node control : controls) {
            const pugi::xml_node pr = control.child(w.sdtPr.c_str());
            // The text is read in the fonts of its first run, or of the control's own run
            // properties when it shows none.
            pugi::xml_node run;
            pugi::xml_node inner;
            VisitNodes(control.child(w.sdtContent.c_str()), [&](pugi::xml_node node) {
                if (!inner && IsNamed(node, w.p)) {
                    inner = node;
                }
                if (!run && IsNamed(node, w.r) && node.child(w.t.c_str())) {
                    run = node;
                }
                return !run && node.type() == pugi::node_element;
            });
            pugi::xml_node paragraph = run ? run : control;
            while (paragraph && !IsNamed(paragraph, w.p)) {
                paragraph = paragraph.parent();
            }
            if (!paragraph) {
                paragraph = inner;
            }
            const pugi::xml_node binding = pr.child(w.dataBinding.c_str());
            bindings.push_back({binding.attribute(w.storeItemID.c_str()).value(),
                                binding.attribute(w.xpath.c_str()).value(),
                                binding.attribute(w.prefixMappings.c_str()).value(),
                                InfoOf(run ? run.child(w.rPr.c_str()) : pr.child(w.rPr.c_str()),
                                       ParagraphFonts(paragraph)),
                                1});
            where.push_back(paragraph);
        }
        // The paragraphs' numbers, looked up only for those that hold a bound control.
        std::map<pugi::xml_node, std::size_t> numbers;
        for (const pugi::xml_node paragraph : where) {
            numbers.emplace(paragraph, 1);
        }
        for (std::size_t i = 0; i < paragraphs.size() && !numbers.empty(); ++i) {
            if (const auto found = numbers.find(paragraphs[i]); found != numbers.end()) {
                found->second = i + 1;
            }
        }
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            bindings[i].paragraph = numbers[where[i]];
        }
        return bindings;
    }

    void ConvertBound(const Binding& binding) {
        XmlPart* const data = m_store.Item(binding.store);
        if (!data) {
            return;
        }
        bool unsupported = false;
        const BoundNode node =
            SelectBound(data->root().parent(), binding.xpath, binding.mappings, unsupported);
        if (unsupported) {
            m_problems.Leave("the data in " + data->name() + " that a content control in " +
                             m_part.name() + ", paragraph " + std::to_string(binding.paragraph) +
                             ", shows (" + binding.xpath + ")");
            return;
        }
        if ((!node.element && !node.attribute) || !m_store.FirstTime(node)) {
            return;
        }
        const std::u32string text =
            DecodeText(node.element ? node.element.text().get() : node.attribute.value());
        const std::u32string converted = ConvertAside(text, binding.info, binding.paragraph);
        if (converted == text) {
            return;
        }
        const std::string bytes = EncodeText(converted);
        if (node.element) {
            node.element.text().set(bytes.c_str());
        } else {
            pugi::xml_attribute attribute = node.attribute;
            attribute.set_value(bytes.c_str());
        }
        m_store.Changed(*data);
    }

    std::array<const Scheme*, kSlotCount> SourcesOf(const RunInfo& info) const {
        std::array<const Scheme*, kSlotCount> takes{};
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            const std::string name = info.fonts.names[s].value_or("");
            takes[s] = m_conversion.SourceOf(name, m_fontTable.IsSymbol(name));
        }
        return takes;
    }

    // Text held outside the paragraph's runs (a control's bound data, a form field's default)
    // converted as if it were in a run of the paragraph with the info's fonts.
    std::u32string ConvertAside(std::u32string text, const RunInfo& info, std::size_t paragraph) {
        BudgetCharge charge;
        charge.Add(kPieceMemory + text.size() * kPieceCharacterMemory, m_part.name());
        const std::array<const Scheme*, kSlotCount> takes = SourcesOf(info);
        std::vector<TextPiece> pieces(1);
        pieces[0].text = std::move(text);
        for (const char32_t c : pieces[0].text) {
            pieces[0].source.push_back(takes[SlotOf(c, info.rules)]);
        }
        return TextOf(
            ConvertPiecesInto(m_problems, m_part.name(), paragraph, m_conversion, pieces)[0]);
    }

    void ConvertParagraph(pugi::xml_node paragraph, std::size_t number) {
        m_pieces.clear();
        m_holders.clear();
        m_charge.Release();
        m_runs.clear();
        m_pendingBreak = false;
        m_lastKind = Kind::text;

        const RunFonts paragraphFonts = ParagraphFonts(paragraph);

        // Runs sit in hyperlinks, insertions, fields, content controls and the like; a paragraph
        // within (a text box's) is a story of its own.
        ReadFields(paragraph, paragraphFonts, number);
        VisitNodes(paragraph, [&](pugi::xml_node node) {
            if (IsNamed(node, w.r)) {
                CollectRun(node, paragraphFonts, true);
                return false;
            }
            return node.type() == pugi::node_element && !IsNamed(node, w.p) &&
                   !IsNamed(node, w.pPr);
        });
        if (m_pieces.empty()) {
            return;
        }
        const std::vector<std::vector<Segment>> results =
            ConvertPiecesInto(m_problems, m_part.name(), number, m_conversion, m_pieces);
        m_problems.Count(m_pieces);

        for (std::size_t first = 0; first < m_holders.size();) {
            std::size_t end = first + 1;
            while (end < m_holders.size() && m_holders[end].run == m_holders[first].run) {
                ++end;
            }
            ApplyToRun(first, end, results);
            first = end;
        }
    }

    // The stretch of a field's code that Word shows: a MACROBUTTON's display text, after the
    // macro's name, and a QUOTE's text, quoted or up to its first switch, which updating the field
    // puts back in its result. Nothing of any other field.
    static std::pair<std::size_t, std::size_t> ShownStretch(std::u32string_view code) {
        std::size_t i = 0;
        const auto skipSpaces = [&] {
            while (i < code.size() && (code[i] == ' ' || code[i] == '\t')) {
                ++i;
            }
        };
        const auto word = [&] {
            std::u32string read;
            while (i < code.size() && code[i] != ' ' && code[i] != '\t') {
                read.push_back(code[i] >= 'a' && code[i] <= 'z' ? code[i] - 'a' + 'A' : code[i]);
                ++i;
            }
            return read;
        };
        skipSpaces();
        const std::u32string keyword = word();
        skipSpaces();
        if (keyword == U"MACROBUTTON") {
            word();
            skipSpaces();
            return {i, code.size()};
        }
        if (keyword == U"QUOTE") {
            if (i < code.size() && code[i] == '"') {
                const std::size_t close = code.find('"', i + 1);
                return {i + 1, close == std::u32string_view::npos ? code.size() : close};
            }
            const std::size_t switches = code.find(U" \\", i);
            return {i, switches == std::u32string_view::npos ? code.size() : switches};
        }
        return {0, 0};
    }

    // A field whose code is an attribute (w:fldSimple): what Word shows of the code is converted
    // in the fonts of the field's result.
    void ConvertSimpleField(pugi::xml_node field, const RunFonts& paragraphFonts,
                            std::size_t number) {
        pugi::xml_attribute instruction = field.attribute(w.instr.c_str());
        const std::u32string code = DecodeText(instruction.value());
        const auto [begin, end] = ShownStretch(code);
        if (begin >= end) {
            return;
        }
        const pugi::xml_node run = field.child(w.r.c_str());
        const std::u32string shown = code.substr(begin, end - begin);
        const std::u32string converted =
            ConvertAside(shown, InfoOf(run.child(w.rPr.c_str()), paragraphFonts), number);
        if (converted != shown) {
            instruction.set_value(
                EncodeText(code.substr(0, begin) + converted + code.substr(end)).c_str());
            m_changed = true;
        }
    }

    // The fields of the paragraph: the stretch of each field code element that Word shows, for
    // CollectRun, and a text form field's default (w:ffData), converted in the fonts of the
    // field's result, which takes it when the form is reset, or of the field's start.
    void ReadFields(pugi::xml_node paragraph, const RunFonts& paragraphFonts, std::size_t number) {
        m_shownCode.clear();
        struct Field {
            std::vector<pugi::xml_node> code;
            bool separated = false;
            pugi::xml_attribute formDefault;
            pugi::xml_node start;
        };
        std::vector<Field> open;
        const auto convertDefault = [&](Field& field, pugi::xml_node run) {
            if (!field.formDefault) {
                return;
            }
            const std::u32string text = DecodeText(field.formDefault.value());
            const std::u32string converted =
                ConvertAside(text, InfoOf(run.child(w.rPr.c_str()), paragraphFonts), number);
            if (converted != text) {
                field.formDefault.set_value(EncodeText(converted).c_str());
                m_changed = true;
            }
            field.formDefault = pugi::xml_attribute();
        };
        const auto endCode = [&](Field& field) {
            field.separated = true;
            std::u32string code;
            for (const pugi::xml_node element : field.code) {
                code += DecodeText(element.text().get());
            }
            m_charge.Add(code.size() * sizeof(char32_t), m_part.name());
            const auto [begin, end] = ShownStretch(code);
            std::size_t at = 0;
            for (const pugi::xml_node element : field.code) {
                const std::size_t length = DecodeText(element.text().get()).size();
                const std::size_t from = std::max(begin, at);
                const std::size_t to = std::min(end, at + length);
                if (from < to) {
                    m_shownCode[element] = {from - at, to - at};
                }
                at += length;
            }
        };
        const auto readRun = [&](pugi::xml_node run) {
            for (const pugi::xml_node child : run.children()) {
                if (IsNamed(child, w.fldChar)) {
                    const std::string_view type = child.attribute(w.fldCharType.c_str()).value();
                    if (type == "begin") {
                        Field field;
                        field.formDefault = child.child(w.ffData.c_str())
                                                .child(w.textInput.c_str())
                                                .child(w.formDefault.c_str())
                                                .attribute(w.val.c_str());
                        field.start = run;
                        m_charge.Add(sizeof(Field), m_part.name());
                        open.push_back(std::move(field));
                    } else if (type == "separate" && !open.empty() && !open.back().separated) {
                        endCode(open.back());
                    } else if (type == "end" && !open.empty()) {
                        if (!open.back().separated) {
                            endCode(open.back());
                        }
                        convertDefault(open.back(), open.back().start);
                        open.pop_back();
                    }
                } else if (IsNamed(child, w.instrText) && !open.empty() && !open.back().separated) {
                    m_charge.Add(sizeof(pugi::xml_node), m_part.name());
                    open.back().code.push_back(child);
                } else if (IsNamed(child, w.t) && !open.empty() && open.back().separated) {
                    convertDefault(open.back(), run);
                }
            }
        };
        VisitNodes(paragraph, [&](pugi::xml_node node) {
            if (IsNamed(node, w.r)) {
                readRun(node);
                return false;
            }
            if (IsNamed(node, w.fldSimple)) {
                ConvertSimpleField(node, paragraphFonts, number);
            }
            return node.type() == pugi::node_element && !IsNamed(node, w.p) &&
                   !IsNamed(node, w.pPr);
        });
        for (Field& field : open) {
            convertDefault(field, field.start);
        }
    }

    void AddPiece(pugi::xml_node run, pugi::xml_node element, Kind kind, TextPiece piece) {
        m_charge.Add(kPieceMemory + piece.text.size() * kPieceCharacterMemory, m_part.name());
        piece.breakBefore = m_pendingBreak || kind != m_lastKind;
        m_pendingBreak = false;
        m_lastKind = kind;
        m_pieces.push_back(std::move(piece));
        m_holders.push_back({run, element, m_runs.size() - 1});
    }

    RunInfo InfoOf(pugi::xml_node rPr, const RunFonts& paragraphFonts) const {
        RunInfo info;
        info.fonts = ReadRunFonts(rPr, w, m_theme);
        const pugi::xml_attribute rStyle = rPr.child(w.rStyle.c_str()).attribute(w.val.c_str());
        info.fonts.Inherit(m_styles.Style(rStyle ? rStyle.value() : m_styles.defaultCharacter()));
        info.fonts.Inherit(paragraphFonts);
        const auto& names = info.fonts.names;
        info.rules.complex = info.fonts.complex.value_or(false);
        info.rules.eastAsiaHint = info.fonts.eastAsiaHint.value_or(false);
        info.rules.chinese = IsChineseLanguage(info.fonts.eastAsiaLanguage.value_or(""));
        info.rules.chineseCharset = m_fontTable.IsChinese(names[eastAsiaSlot].value_or(""));
        info.rules.asciiThroughout =
            AsciiThroughout(names[asciiSlot], names[highAnsiSlot], names[eastAsiaSlot]);
        return info;
    }

    // The runs of a ruby (w:ruby, in a run of its own) are collected after the run that holds
    // it: first the annotation (w:rt), then the text it annotates (w:rubyBase), each its own
    // stretch that no pattern spans. A ruby within a ruby is not looked into.
    void CollectRun(pugi::xml_node run, const RunFonts& paragraphFonts, bool rubyAllowed) {
        const pugi::xml_node rPr = run.child(w.rPr.c_str());
        m_runs.push_back(InfoOf(rPr, paragraphFonts));
        const RunInfo& info = m_runs.back();
        const std::array<const Scheme*, kSlotCount> takes = SourcesOf(info);
        const SlotRules rules = info.rules;

        std::vector<pugi::xml_node> rubies;
        for (const pugi::xml_node child : run.children()) {
            if (child.type() != pugi::node_element || IsNamed(child, w.rPr)) {
                continue;
            }
            const bool deleted = IsNamed(child, w.delText);
            if (deleted || IsNamed(child, w.t)) {
                TextPiece piece;
                piece.text = DecodeText(child.text().get());
                piece.source.resize(piece.text.size());
                for (std::size_t c = 0; c < piece.text.size(); ++c) {
                    piece.source[c] = takes[SlotOf(piece.text[c], rules)];
                }
                AddPiece(run, child, deleted ? Kind::deleted : Kind::text, std::move(piece));
            } else if (const auto shown = m_shownCode.find(child); shown != m_shownCode.end()) {
                // A field code, of which only what Word shows is converted, and no pattern runs
                // into or out of it.
                TextPiece piece;
                piece.text = DecodeText(child.text().get());
                piece.source.resize(piece.text.size());
                for (std::size_t c = shown->second.first; c < shown->second.second; ++c) {
                    piece.source[c] = takes[SlotOf(piece.text[c], rules)];
                }
                m_pendingBreak = true;
                AddPiece(run, child, Kind::code, std::move(piece));
                m_pendingBreak = true;
            } else if (IsNamed(child, w.sym) && m_conversion.FromFonts()) {
                AddPiece(run, child, Kind::text, SymbolPiece(child));
            } else if (IsNamed(child, w.ruby) && rubyAllowed) {
                rubies.push_back(child);
            } else if (!IsNamed(child, w.lastRenderedPageBreak) && !IsNamed(child, w.softHyphen)) {
                // A tab, a break, a field character or code, a note's mark, a drawing.
                m_pendingBreak = true;
            }
        }
        for (const pugi::xml_node ruby : rubies) {
            for (const pugi::xml_node part : ruby.children()) {
                if (!IsNamed(part, w.rt) && !IsNamed(part, w.rubyBase)) {
                    continue;
                }
                m_pendingBreak = true;
                VisitNodes(part, [&](pugi::xml_node node) {
                    if (IsNamed(node, w.r)) {
                        CollectRun(node, paragraphFonts, false);
                        return false;
                    }
                    return node.type() == pugi::node_element && !IsNamed(node, w.p);
                });
            }
            m_pendingBreak = true;
        }
    }

    // A symbol inserted from a font: its code is the font's byte, or U+F000 plus the byte.
    TextPiece SymbolPiece(pugi::xml_node sym) const {
        const std::string_view hex = sym.attribute(w.character.c_str()).value();
        char32_t code = 0;
        for (const char c : hex) {
            const int digit = HexDigit(c);
            if (digit < 0 || code > 0xFFFFF) {
                return {U"\uFFFD", {nullptr}};
            }
            code = code * 16 + static_cast<char32_t>(digit);
        }
        if (hex.empty()) {
            return {U"\uFFFD", {nullptr}};
        }
        return {std::u32string(1, code < 0x100 ? 0xF000 + code : code),
                {m_conversion.SourceOf(sym.attribute(w.fontAttribute.c_str()).value())}};
    }

    void SetText(pugi::xml_node element, std::u32string_view text) const {
        const std::string bytes = EncodeText(text);
        element.text().set(bytes.c_str());
        // Word drops the spaces at either end of a w:t that does not ask to keep them.
        if (!bytes.empty() && (IsXmlSpace(bytes.front()) || IsXmlSpace(bytes.back())) &&
            !element.attribute("xml:space")) {
            element.append_attribute("xml:space") = "preserve";
        }
    }

    using Slots = std::array<bool, kSlotCount>;

    // The fonts of a run to set to the new font so that Word shows its converted text in it.
    // From a font, all four: none of them may stay the old font. From the typed scheme or
    // Unicode, the slots the new text is in, the ASCII and high ANSI fonts together as Word's
    // font dialog sets them (its "Latin text" font; LibreOffice reads only the ASCII one); the
    // run holds only converted text, so no character of it moves to a font it was not in. Setting
    // one may move a character to another slot (the East Asian font set to "Times New Roman"
    // moves everything to the ASCII font), so the slots are chosen again until none moves.
    Slots SlotsFor(const RunInfo& run, std::u32string_view text) const {
        Slots set{};
        if (m_conversion.FromFonts()) {
            set.fill(true);
            return set;
        }
        // Into a script that Word shows in the complex script font: that font, the run marked
        // w:cs (SetFonts), so that Word takes it for every character of the run.
        if (IntoComplexScript()) {
            set[complexSlot] = true;
            return set;
        }
        const std::string newFont = AsciiLowered(m_conversion.newFont);
        for (;;) {
            std::array<std::optional<std::string_view>, kSlotCount> names;
            for (std::size_t s = 0; s < kSlotCount; ++s) {
                if (set[s]) {
                    names[s] = m_conversion.newFont;
                } else if (run.fonts.names[s]) {
                    names[s] = *run.fonts.names[s];
                }
            }
            SlotRules rules = run.rules;
            rules.asciiThroughout =
                AsciiThroughout(names[asciiSlot], names[highAnsiSlot], names[eastAsiaSlot]);
            bool moved = false;
            const auto mark = [&](FontSlot slot) {
                if (!set[slot] && !(names[slot] && AsciiLowered(*names[slot]) == newFont)) {
                    set[slot] = true;
                    moved = true;
                }
            };
            for (const char32_t c : text) {
                const FontSlot slot = SlotOf(c, rules);
                if (slot == asciiSlot || slot == highAnsiSlot) {
                    mark(asciiSlot);
                    mark(highAnsiSlot);
                } else {
                    mark(slot);
                }
            }
            if (!moved) {
                return set;
            }
        }
    }

    const ScriptTable* IntoComplexScript() const {
        const ScriptTable* const script = m_conversion.to().script;
        return script && script->complexScript ? script : nullptr;
    }

    // A run of text in a complex script: w:cs, and the script's language in w:lang w:bidi, where
    // the schema puts them in w:rPr (w:cs before w:em, w:lang, w:eastAsianLayout, w:specVanish
    // and w:oMath; w:lang before the last three).
    void MarkComplexScript(pugi::xml_node rPr, const ScriptTable& script) const {
        const std::string& prefix = w.elementPrefix;
        auto before = [&](std::initializer_list<const char*> names) {
            for (const pugi::xml_node child : rPr.children()) {
                for (const char* name : names) {
                    if (std::string_view(child.name()) == prefix + name) {
                        return child;
                    }
                }
            }
            return pugi::xml_node();
        };
        if (!rPr.child(w.cs.c_str())) {
            const pugi::xml_node next =
                before({"em", "lang", "eastAsianLayout", "specVanish", "oMath"});
            next ? rPr.insert_child_before(w.cs.c_str(), next) : rPr.append_child(w.cs.c_str());
        }
        pugi::xml_node lang = rPr.child(w.lang.c_str());
        if (!lang) {
            const pugi::xml_node next = before({"eastAsianLayout", "specVanish", "oMath"});
            lang = next ? rPr.insert_child_before(w.lang.c_str(), next)
                        : rPr.append_child(w.lang.c_str());
        }
        pugi::xml_attribute mark = lang.attribute(w.bidi.c_str());
        if (!mark) {
            mark = lang.append_attribute(w.bidi.c_str());
        }
        mark.set_value(std::string(script.language).c_str());
    }

    void SetFonts(pugi::xml_node run, const RunInfo& info, const Slots& slots) const {
        if (std::none_of(std::begin(slots), std::end(slots), [](bool set) { return set; })) {
            return;
        }
        pugi::xml_node rPr = run.child(w.rPr.c_str());
        if (!rPr) {
            rPr = run.prepend_child(w.rPr.c_str());
        }
        pugi::xml_node rFonts = rPr.child(w.rFonts.c_str());
        if (!rFonts) {
            // The schema puts w:rFonts first, after the character style if there is one.
            const pugi::xml_node rStyle = rPr.child(w.rStyle.c_str());
            rFonts = rStyle ? rPr.insert_child_after(w.rFonts.c_str(), rStyle)
                            : rPr.prepend_child(w.rFonts.c_str());
        }
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            if (!slots[s]) {
                continue;
            }
            rFonts.remove_attribute(w.slotTheme[s].c_str());
            pugi::xml_attribute name = rFonts.attribute(w.slot[s].c_str());
            if (!name) {
                name = rFonts.append_attribute(w.slot[s].c_str());
            }
            name.set_value(m_conversion.newFont.c_str());
        }
        if (const ScriptTable* const script = IntoComplexScript()) {
            MarkComplexScript(rPr, *script);
            AddComplexTwins(rPr, info.fonts);
        }
    }

    // The look of a run marked w:cs is the twins': each property that the run has, itself or by
    // its styles, gets its twin beside it in the run, unless the twin is there at the same level
    // or one nearer the run.
    void AddComplexTwins(pugi::xml_node rPr, const RunFonts& fonts) const {
        for (std::size_t k = 0; k < kLookCount; ++k) {
            const RunFonts::Look& look = fonts.look[k];
            if (!look.value || look.twin) {
                continue;
            }
            pugi::xml_node twin = InsertRunProperty(rPr, w.lookTwin[k]);
            if (!look.value->empty()) {
                twin.append_attribute(w.val.c_str()) = look.value->c_str();
            }
        }
    }

    // A new property of a run, where the schema's sequence of w:rPr puts it: after the last of the
    // properties that come before it.
    pugi::xml_node InsertRunProperty(pugi::xml_node rPr, const std::string& name) const {
        static constexpr std::string_view kOrder[] = {"rStyle",
                                                      "rFonts",
                                                      "b",
                                                      "bCs",
                                                      "i",
                                                      "iCs",
                                                      "caps",
                                                      "smallCaps",
                                                      "strike",
                                                      "dstrike",
                                                      "outline",
                                                      "shadow",
                                                      "emboss",
                                                      "imprint",
                                                      "noProof",
                                                      "snapToGrid",
                                                      "vanish",
                                                      "webHidden",
                                                      "color",
                                                      "spacing",
                                                      "w",
                                                      "kern",
                                                      "position",
                                                      "sz",
                                                      "szCs",
                                                      "highlight",
                                                      "u",
                                                      "effect",
                                                      "bdr",
                                                      "shd",
                                                      "fitText",
                                                      "vertAlign",
                                                      "rtl",
                                                      "cs",
                                                      "em",
                                                      "lang",
                                                      "eastAsianLayout",
                                                      "specVanish",
                                                      "oMath"};
        const auto placeOf = [&](std::string_view element) -> std::optional<std::size_t> {
            if (!element.starts_with(w.elementPrefix)) {
                return std::nullopt;
            }
            element.remove_prefix(w.elementPrefix.size());
            const auto found = std::find(std::begin(kOrder), std::end(kOrder), element);
            return found == std::end(kOrder)
                       ? std::nullopt
                       : std::optional<std::size_t>(found - std::begin(kOrder));
        };
        const std::size_t place = placeOf(name).value_or(std::size(kOrder));
        pugi::xml_node after;
        for (const pugi::xml_node child : rPr.children()) {
            const std::optional<std::size_t> at = placeOf(child.name());
            if (at && *at < place) {
                after = child;
            }
        }
        return after ? rPr.insert_child_after(name.c_str(), after)
                     : rPr.prepend_child(name.c_str());
    }

    // A converted w:sym becomes text in the run's new font.
    pugi::xml_node TextElementFor(pugi::xml_node element) const {
        if (!IsNamed(element, w.sym)) {
            return element;
        }
        const pugi::xml_node text = element.parent().insert_child_before(w.t.c_str(), element);
        element.parent().remove_child(element);
        return text;
    }

    // Whether the run holds nothing but its properties and the text of holders [first, end).
    bool HoldsOnlyItsText(pugi::xml_node run, std::size_t first, std::size_t end) const {
        std::size_t texts = 0;
        for (const pugi::xml_node child : run.children()) {
            if (child.type() == pugi::node_element && !IsNamed(child, w.rPr)) {
                ++texts;
            }
        }
        return texts == end - first;
    }

    void ApplyToRun(std::size_t first, std::size_t end,
                    const std::vector<std::vector<Segment>>& results) {
        bool anyConverted = false;
        bool anyKept = false;
        for (std::size_t i = first; i < end; ++i) {
            for (const Segment& segment : results[i]) {
                (segment.converted ? anyConverted : anyKept) = true;
            }
        }
        if (!anyConverted) {
            return;
        }
        m_changed = true;
        pugi::xml_node run = m_holders[first].run;
        if (!anyKept) {
            std::vector<std::u32string> texts(end - first);
            std::u32string all;
            for (std::size_t i = first; i < end; ++i) {
                for (const Segment& segment : results[i]) {
                    texts[i - first] += segment.text;
                }
                all += texts[i - first];
            }
            // A pattern that began in an earlier run took all of this one's text.
            if (all.empty() && HoldsOnlyItsText(run, first, end)) {
                run.parent().remove_child(run);
                return;
            }
            for (std::size_t i = first; i < end; ++i) {
                // A w:t whose text a pattern that began before it took (across a soft hyphen, a
                // bookmark) goes; one that was empty before stays.
                if (texts[i - first].empty() && !m_pieces[i].text.empty()) {
                    run.remove_child(m_holders[i].element);
                    continue;
                }
                SetText(TextElementFor(m_holders[i].element), texts[i - first]);
            }
            const RunInfo& info = m_runs[m_holders[first].runIndex];
            SetFonts(run, info, SlotsFor(info, all));
            return;
        }
        SplitRun(run, first, end, results);
    }

    // Part of the run's text is converted: the run becomes several, each all converted or all
    // kept, with the run's properties and the new font for the converted ones. Whatever else the
    // run holds (tabs, breaks, drawings) moves along in its place. Converted text that came to
    // nothing (a pattern that began in an earlier run took it) leaves no run behind.
    void SplitRun(pugi::xml_node run, std::size_t first, std::size_t end,
                  const std::vector<std::vector<Segment>>& results) {
        pugi::xml_node parent = run.parent();
        const pugi::xml_node rPr = run.child(w.rPr.c_str());
        pugi::xml_node current;
        bool currentConverted = false;
        std::vector<std::pair<pugi::xml_node, std::u32string>> converted;
        const auto target = [&](bool isConverted) {
            if (current && currentConverted == isConverted) {
                return current;
            }
            current = parent.insert_child_before(run.name(), run);
            for (const pugi::xml_attribute attribute : run.attributes()) {
                current.append_attribute(attribute.name()) = attribute.value();
            }
            if (rPr) {
                current.append_copy(rPr);
            }
            if (isConverted) {
                converted.emplace_back(current, std::u32string());
            }
            currentConverted = isConverted;
            return current;
        };
        std::size_t piece = first;
        for (pugi::xml_node child = run.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child == rPr) {
                // copied into each new run
            } else if (piece < end && child == m_holders[piece].element) {
                const bool symbol = IsNamed(child, w.sym);
                for (const Segment& segment : results[piece]) {
                    if (symbol && !segment.converted) {
                        target(false).append_move(child);
                        continue;
                    }
                    if (segment.converted && segment.text.empty()) {
                        continue;
                    }
                    pugi::xml_node text =
                        target(segment.converted).append_child(symbol ? w.t.c_str() : child.name());
                    if (!symbol) {
                        for (const pugi::xml_attribute attribute : child.attributes()) {
                            text.append_attribute(attribute.name()) = attribute.value();
                        }
                    }
                    SetText(text, segment.text);
                    if (segment.converted) {
                        converted.back().second += segment.text;
                    }
                }
                ++piece;
            } else {
                target(current ? currentConverted : false).append_move(child);
            }
            child = next;
        }
        parent.remove_child(run);
        const RunInfo& info = m_runs[m_holders[first].runIndex];
        for (const auto& [node, text] : converted) {
            SetFonts(node, info, SlotsFor(info, text));
        }
    }

    XmlPart& m_part;
    const WordNames& w;
    WordStyles& m_styles;
    const ThemeFonts& m_theme;
    const FontTable& m_fontTable;
    const DocumentConversion& m_conversion;
    BudgetCharge m_charge;  // for the paragraph being converted
    ProblemLog& m_problems;
    DataStore& m_store;

    std::vector<TextPiece> m_pieces;
    std::vector<Holder> m_holders;
    std::vector<RunInfo> m_runs;
    // For each field code element of the paragraph that Word shows some of, the stretch it shows.
    std::map<pugi::xml_node, std::pair<std::size_t, std::size_t>> m_shownCode;
    bool m_pendingBreak = false;
    Kind m_lastKind = Kind::text;
    bool m_changed = false;
};

// What the text of a document part is read with: its theme, styles and font table, each the
// one its own relationships name, else the main document's.
struct PartFormatting {
    ThemeFonts theme;
    WordStyles styles;
    FontTable fonts;
};

void ReadFormatting(ZipPackage& package, const std::vector<Relationship>& relationships,
                    PartFormatting& formatting) {
    const auto read = [&](std::string_view type, auto&& use) {
        if (const std::optional<std::string> name = TargetOf(relationships, type)) {
            if (const std::optional<std::uint64_t> index = package.Find(*name, true)) {
                use(XmlPart(*name, package.Read(*index)));
            }
        }
    };
    read("theme", [&](const XmlPart& part) { formatting.theme = ThemeFonts(part); });
    read("styles",
         [&](const XmlPart& part) { formatting.styles = WordStyles(part, formatting.theme); });
    read("fontTable", [&](const XmlPart& part) { formatting.fonts = FontTable(part); });
}

bool IsWordPackageName(std::string_view name) {
    const std::string lowered = AsciiLowered(name);
    return lowered.ends_with(".docx") || lowered.ends_with(".docm") || lowered.ends_with(".dotx") ||
           lowered.ends_with(".dotm");
}

// What a story holds whole, as a document of its own, is not converted: a document inserted
// whole (w:altChunk, often a .docx or HTML) and an embedded Word document, as a package or as an
// OLE object (o:OLEObject ProgID="Word.Document.8").
void LeaveEmbedded(ZipPackage& package, const XmlPart& part, ProblemLog& problems) {
    const std::vector<Relationship> relationships = ReadRelationships(package, part.name());
    std::set<std::string> wordObjects;
    if (std::any_of(relationships.begin(), relationships.end(),
                    [](const Relationship& r) { return r.type == "oleObject"; })) {
        VisitNodes(part.root(), [&](pugi::xml_node node) {
            if (LocalName(node.name()) == "OLEObject" &&
                std::string_view(node.attribute("ProgID").value()).starts_with("Word.")) {
                for (const pugi::xml_attribute attribute : node.attributes()) {
                    if (LocalName(attribute.name()) == "id") {
                        wordObjects.insert(attribute.value());
                    }
                }
            }
            return node.type() == pugi::node_element;
        });
    }
    for (const Relationship& relationship : relationships) {
        if (relationship.type == "aFChunk") {
            problems.Leave(relationship.target + ", a document inserted whole into " + part.name());
        } else if ((relationship.type == "package" && IsWordPackageName(relationship.target)) ||
                   (relationship.type == "oleObject" && wordObjects.contains(relationship.id))) {
            problems.Leave(relationship.target + ", a Word document embedded in " + part.name());
        }
    }
}

class Wordprocessing final : public PackageFormat {
    void ConvertParts(ZipPackage& package, const DocumentConversion& conversion,
                      ProblemLog& problems, ChangedParts& changed) const override {
        const std::optional<std::string> main =
            TargetOf(ReadRelationships(package, ""), "officeDocument");
        const std::optional<std::uint64_t> mainIndex =
            main ? package.Find(*main, true) : std::nullopt;
        if (!mainIndex) {
            throw DocumentError("is not a Word document: the ZIP archive holds no " +
                                main.value_or("word/document.xml"));
        }
        const std::vector<Relationship> relationships = ReadRelationships(package, *main);
        DataStore store(package, ReadRelationships(package, ""), relationships);
        PartFormatting formatting;
        ReadFormatting(package, relationships, formatting);
        // Which text is converted may depend on a font that only a table style gives it.
        if (conversion.ByFont()) {
            for (const WordStyles::TableFonts& table : formatting.styles.tableFonts()) {
                if (std::any_of(table.fonts.begin(), table.fonts.end(), [&](const std::string& f) {
                        return conversion.SourceOf(f, formatting.fonts.IsSymbol(f)) != nullptr;
                    })) {
                    problems.Leave("the fonts of the table style " + table.style + " in " +
                                   TargetOf(relationships, "styles").value_or("word/styles.xml"));
                }
            }
        }

        std::vector<std::uint64_t> stories{*mainIndex};
        std::unordered_set<std::uint64_t> isStory{*mainIndex};  // for a package of many parts
        for (const Relationship& relationship : relationships) {
            if (std::find(std::begin(kStoryTypes), std::end(kStoryTypes), relationship.type) ==
                std::end(kStoryTypes)) {
                continue;
            }
            const std::optional<std::uint64_t> index = package.Find(relationship.target, true);
            if (index && isStory.insert(*index).second) {
                stories.push_back(*index);
            }
        }

        const auto convert = [&](std::uint64_t index, PartFormatting& with) {
            const std::string name = package.Name(index);
            XmlPart part(name, package.Read(index));
            const std::optional<WordNames> names = EditedWordNamesOf(part);
            if (!names) {
                if (index == *mainIndex) {
                    throw DocumentError("is not a Word document: " + name +
                                        " is not WordprocessingML");
                }
                return;
            }
            StoryConverter story(part, *names, with.styles, with.theme, with.fonts, conversion,
                                 problems, store);
            if (story.Convert()) {
                changed.Put(index, part);
            }
            LeaveEmbedded(package, part, problems);
        };
        for (const std::uint64_t index : stories) {
            convert(index, formatting);
        }

        // The glossary (the building blocks: AutoText, Quick Parts, cover pages) is
        // WordprocessingML of its own, with styles and a font table of its own.
        if (const std::optional<std::string> glossary =
                TargetOf(relationships, "glossaryDocument")) {
            const std::optional<std::uint64_t> index = package.Find(*glossary, true);
            if (index && !isStory.contains(*index)) {
                PartFormatting own = formatting;
                ReadFormatting(package, ReadRelationships(package, *glossary), own);
                convert(*index, own);
            }
        }
        store.AddChanged(changed);
    }
};

}  // namespace

const DocumentFormat& WordprocessingFormat() {
    static const Wordprocessing format;
    return format;
}

}  // namespace akkharin::document
