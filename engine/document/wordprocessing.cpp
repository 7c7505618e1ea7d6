/*
 * Rewrites the text of a Word package that is set in fonts the given conversion takes, and puts
 * the converted text in the conversion's new font. Control follows the package's relationships to
 * the main part, loads the theme and then the styles that refer to it, and goes through the main
 * part and its headers, footers, notes and comments one by one. In each paragraph the text is
 * gathered into pieces, with a parallel list of the elements that hold them, converted as a whole
 * into segments, and written back run by run. A character's font is settled level by level, the
 * nearest level that names one winning. The resolved styles are shared by all the parts, and only
 * parts whose text changed are returned.
 */
#include "wordprocessing.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document_error.h"
#include "xml_part.h"

namespace akkharin::document {

namespace {

// Transitional and Strict Office Open XML spell every namespace differently.
constexpr std::string_view kRelationshipTypePrefixes[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
};
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// WordNamesOf passes these two entries by index, so a further entry would have no effect until it
// is passed there too.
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
    // The -1 lets callers tell a character that is no hex digit from the digit 0.
    return -1;
}

// A relationship's target is a URI: relative to the folder of the part that holds the
// relationship unless it starts with '/', and with %XX escapes.
std::string ResolveTarget(std::string_view source, std::string_view target) {
    // Escapes are decoded before the path is split, so an escaped slash or dot acts like a plain
    // one. With source "word/document.xml", the target "../media/a%20b.png" becomes "media/a
    // b.png", and "/word/styles.xml" becomes "word/styles.xml".
    std::string decoded;
    for (std::size_t i = 0; i < target.size(); ++i) {
        // A '%' without two hex digits after it, as in "100%", is kept as an ordinary character.
        if (target[i] == '%' && i + 2 < target.size() && HexDigit(target[i + 1]) >= 0 &&
            HexDigit(target[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexDigit(target[i + 1]) * 16 + HexDigit(target[i + 2])));
            i += 2;
        } else {
            decoded.push_back(target[i]);
        }
    }
    // These are views into decoded and source, so neither may change until the segments have been
    // joined.
    std::vector<std::string_view> segments;
    const auto addSegments = [&segments](std::string_view path) {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            if (segment == "..") {
                // A ".." that would climb above the root of the package is dropped.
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
        // The source's file name is cut off, leaving its folder. A source without a slash, such as
        // the empty name that stands for the package, adds no segments, so the target counts from
        // the root.
        const std::size_t slash = source.rfind('/');
        addSegments(slash == std::string_view::npos ? std::string_view() : source.substr(0, slash));
    }
    addSegments(decoded);
    std::string part;
    // The result has no leading slash, which is the form in which part names are looked up in the
    // package.
    for (const std::string_view segment : segments) {
        part += part.empty() ? "" : "/";
        part += segment;
    }
    return part;
}

// "word/document.xml" keeps its relationships in "word/_rels/document.xml.rels"; the package's
// own are in "_rels/.rels".
std::string RelationshipsPartOf(const std::string& part) {
    // The empty part name stands for the package: folder and name are both empty, which leaves
    // "_rels/.rels".
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + name + ".rels";
}

struct Relationship {
    std::string type;  // the last word of the type: "styles", "header"
    std::string target;
};

std::vector<Relationship> ReadRelationships(ZipPackage& package, const std::string& part) {
    const std::string name = RelationshipsPartOf(part);
    const std::optional<std::uint64_t> index = package.Find(name, true);
    // A part need not have relationships, so a missing .rels part gives an empty list and is no
    // error.
    if (!index) {
        return {};
    }
    const XmlPart xml(name, package.Read(*index));
    // When no prefix is found for the namespace, the plain name "Relationship" is tried.
    const std::string element =
        NamespacePrefix(xml.root(), {kRelationshipsNamespace}).value_or("") + "Relationship";
    std::vector<Relationship> relationships;
    for (const pugi::xml_node child : xml.root().children(element.c_str())) {
        // An external target is an address outside the package, such as a hyperlink's, and must
        // not be resolved as a part name.
        if (std::string_view(child.attribute("TargetMode").value()) == "External") {
            continue;
        }
        const std::string_view type = child.attribute("Type").value();
        // Both spellings are cut down to the same last word, so callers compare with "styles" or
        // "theme" whichever the file uses. A type with neither prefix is left out of the list.
        for (const std::string_view prefix : kRelationshipTypePrefixes) {
            if (type.starts_with(prefix)) {
                relationships.push_back({std::string(type.substr(prefix.size())),
                                         ResolveTarget(part, child.attribute("Target").value())});
            }
        }
    }
    return relationships;
}

// ---- Names ----

enum Slot : std::size_t { asciiSlot, highAnsiSlot, eastAsiaSlot, complexSlot, kSlotCount };

// The element and attribute names of WordprocessingML as one part spells them.
struct WordNames {
    explicit WordNames(const std::string& w)
        : p(w + "p"),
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
          lastRenderedPageBreak(w + "lastRenderedPageBreak"),
          softHyphen(w + "softHyphen"),
          style(w + "style"),
          docDefaults(w + "docDefaults"),
          rPrDefault(w + "rPrDefault"),
          val(w + "val"),
          font(w + "font"),
          character(w + "char"),
          hint(w + "hint"),
          styleId(w + "styleId"),
          type(w + "type"),
          isDefault(w + "default"),
          basedOn(w + "basedOn"),
          slot{w + "ascii", w + "hAnsi", w + "eastAsia", w + "cs"},
          slotTheme{w + "asciiTheme", w + "hAnsiTheme", w + "eastAsiaTheme", w + "cstheme"} {}

    // The full names are built once per part and kept as strings, because pugixml looks names up
    // by C string. The prefix is put in front as it stands, so it has to bring its own colon.
    std::string p, r, t, delText, sym, rPr, pPr, rFonts, rStyle, pStyle, rtl, cs;
    std::string lastRenderedPageBreak, softHyphen;
    std::string style, docDefaults, rPrDefault;
    std::string val, font, character, hint, styleId, type, isDefault, basedOn;
    // Both arrays are indexed by Slot, so their initializers must stay in the order of that enum.
    // The attribute in slot[complexSlot] is spelled like the element cs; one is read from
    // w:rFonts, the other from w:rPr.
    std::array<std::string, kSlotCount> slot;
    std::array<std::string, kSlotCount> slotTheme;
};

std::optional<WordNames> WordNamesOf(const XmlPart& part) {
    // The prefix is looked up for each part, since two parts of one package may use different
    // ones. An empty result means that the part is not treated as WordprocessingML.
    const std::optional<std::string> prefix =
        NamespacePrefix(part.root(), {kWordNamespaces[0], kWordNamespaces[1]});
    return prefix ? std::optional<WordNames>(std::in_place, *prefix) : std::nullopt;
}

// ---- Fonts ----

// The theme's fonts, named in runs as "minorHAnsi", "majorBidi" and so on.
class ThemeFonts {
  public:
    // A theme without fonts: Font then gives nothing for any name, and the plain font names are
    // used.
    ThemeFonts() = default;
    explicit ThemeFonts(const XmlPart& theme) {
        const std::optional<std::string> a =
            NamespacePrefix(theme.root(), {kDrawingNamespaces[0], kDrawingNamespaces[1]});
        if (!a) {
            return;
        }
        // pugixml returns null nodes for missing elements, and lookups on those give null again,
        // so an incomplete theme just leaves its fonts unset.
        const pugi::xml_node scheme =
            theme.root().child((*a + "themeElements").c_str()).child((*a + "fontScheme").c_str());
        const char* scripts[] = {"latin", "ea", "cs"};
        // The first index is 0 for minor and 1 for major, the second follows the order of scripts;
        // Font relies on both.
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
        // "minor" and "major" both have five letters. "majorBidi" leaves "Bidi" and reads
        // m_fonts[1][2], while "minorHAnsi" and "minorAscii" both end at the Latin font,
        // m_fonts[0][0].
        const std::string_view script = name.substr(5);
        const std::size_t which = script == "EastAsia" ? 1 : script == "Bidi" ? 2 : 0;
        return m_fonts[major][which];
    }

  private:
    std::optional<std::string> m_fonts[2][3];  // minor, major; latin, east Asian, complex
};

bool OnOff(pugi::xml_node toggle, const WordNames& w) {
    // A toggle without a value is on: the missing attribute reads as an empty string, which is
    // none of the three words for off.
    const std::string_view value = toggle.attribute(w.val.c_str()).value();
    return !(value == "0" || value == "false" || value == "off");
}

// The fonts that one level of formatting (a run's own properties, a style, the defaults) gives,
// each slot unset where the level says nothing.
struct RunFonts {
    std::array<std::optional<std::string>, kSlotCount> names;
    std::optional<bool> complex;  // set as complex script, by w:cs or w:rtl

    // Fills only what is still unset, so levels must be applied from the nearest to the farthest.
    // If a run sets just the ascii slot and its style sets ascii and hAnsi, the run keeps its own
    // ascii font and takes hAnsi from the style.
    void Inherit(const RunFonts& from) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            if (!names[s]) {
                names[s] = from.names[s];
            }
        }
        if (!complex) {
            complex = from.complex;
        }
    }
};

// A null rPr is allowed and gives a level that says nothing.
RunFonts ReadRunFonts(pugi::xml_node rPr, const WordNames& w, const ThemeFonts& theme) {
    RunFonts fonts;
    if (const pugi::xml_node rFonts = rPr.child(w.rFonts.c_str())) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            // A theme font, where one is named, is used instead of the plain name beside it.
            if (const pugi::xml_attribute themed = rFonts.attribute(w.slotTheme[s].c_str())) {
                // The theme may have no font for this name; the slot then stays unset and the
                // plain attribute below gets its turn.
                fonts.names[s] = theme.Font(themed.value());
            }
            if (!fonts.names[s]) {
                if (const pugi::xml_attribute plain = rFonts.attribute(w.slot[s].c_str())) {
                    fonts.names[s] = plain.value();
                }
            }
        }
    }
    // Either toggle being on makes the run complex. One that is present but off, with the other
    // absent, gives an explicit false, which differs from unset: it stops Inherit from taking true
    // from a style.
    for (const std::string* toggle : {&w.cs, &w.rtl}) {
        if (const pugi::xml_node node = rPr.child(toggle->c_str())) {
            fonts.complex = fonts.complex.value_or(false) || OnOff(node, w);
        }
    }
    return fonts;
}

// Which font of a run Word sets a character in.
Slot SlotOf(char32_t c, bool complex, bool eastAsiaHint) {
    // Complex script decides for the whole run, plain ASCII letters included.
    if (complex) {
        return complexSlot;
    }
    // This comes before the hint is looked at, so w:hint moves only characters from U+0080 up.
    if (c < 0x80) {
        return asciiSlot;
    }
    const bool eastAsian = (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
                           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
                           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
                           c >= 0x20000;
    // U+4E2D takes the East Asian font in any run that is not complex. U+00E9 takes the hAnsi
    // font, or the East Asian one if the run carries the hint.
    return eastAsian || eastAsiaHint ? eastAsiaSlot : highAnsiSlot;
}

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
        // Inheritance is not worked out here, because a style may come before the one it is based
        // on; Style does that on first request.
        for (const pugi::xml_node style : part.root().children(w.style.c_str())) {
            const std::string id = style.attribute(w.styleId.c_str()).value();
            const std::string_view type = style.attribute(w.type.c_str()).value();
            const std::string_view isDefault = style.attribute(w.isDefault.c_str()).value();
            // Only the paragraph and character defaults are kept, as no other kind is asked for.
            // If several styles of one type claim to be the default, the last one counts.
            if (isDefault == "1" || isDefault == "true" || isDefault == "on") {
                if (type == "paragraph") {
                    m_defaultParagraph = id;
                } else if (type == "character") {
                    m_defaultCharacter = id;
                }
            }
            // A repeated id reuses the entry, so the later style replaces the earlier one's base
            // and fonts.
            Entry& entry = m_styles[id];
            entry.basedOn = style.child(w.basedOn.c_str()).attribute(w.val.c_str()).value();
            entry.fonts = ReadRunFonts(style.child(w.rPr.c_str()), w, theme);
        }
    }

    const RunFonts& defaults() const { return m_defaults; }
    const std::string& defaultParagraph() const { return m_defaultParagraph; }
    const std::string& defaultCharacter() const { return m_defaultCharacter; }

    // The style's fonts with those it inherits; nothing for a style that is not there. A chain
    // of styles that comes back on itself ends where it does.
    const RunFonts& Style(const std::string& id) {
        // Static, because the function returns a reference that must outlive the call.
        static const RunFonts kNone;
        Entry* const style = Find(id);
        if (!style) {
            return kNone;
        }
        // Climbs towards the root, collecting styles not yet worked out, until there is no further
        // base, a finished style is met, or the chain returns to one already on it. A style that
        // is already resolved leaves the chain empty and is returned at once.
        std::vector<Entry*> chain;
        Entry* entry = style;
        while (entry && !entry->resolved && !entry->visiting) {
            entry->visiting = true;
            chain.push_back(entry);
            entry = Find(entry->basedOn);
        }
        // Only a finished style can serve as the starting base. When the climb ended on a loop,
        // entry is still unresolved and must not be inherited from.
        const RunFonts* base = entry && entry->resolved ? &entry->fonts : nullptr;
        // Goes from the root back down, so each style inherits from a base that is already
        // complete. For C based on B based on A the chain is C, B, A, and B takes from A before C
        // takes from B. If A and B are based on each other and A is asked for first, B keeps just
        // its own fonts and A inherits them.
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
    struct Entry {
        std::string basedOn;
        RunFonts fonts;
        // Stays set after the climb; once resolved is true as well, it no longer matters.
        bool visiting = false;
        bool resolved = false;
    };
    Entry* Find(const std::string& id) {
        const auto found = m_styles.find(id);
        return found == m_styles.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, Entry> m_styles;  // its entries never move
    RunFonts m_defaults;
    std::string m_defaultParagraph;
    std::string m_defaultCharacter;
};

// ---- Stories ----

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Converts the paragraphs of one story part.
class StoryConverter {
  public:
    StoryConverter(XmlPart& part, const WordNames& names, WordStyles& styles,
                   const ThemeFonts& theme, const DocumentConversion& conversion,
                   ProblemLog& problems)
        : m_part(part),
          w(names),
          m_styles(styles),
          m_theme(theme),
          m_conversion(conversion),
          m_problems(problems) {}

    // Returns whether any text changed.
    bool Convert() {
        // The paragraphs are listed before any is converted, because conversion inserts, moves and
        // removes nodes. The handles of paragraphs inside a drawing stay valid when their run is
        // split, since pugixml moves such nodes without copying them.
        std::vector<pugi::xml_node> paragraphs;
        VisitNodes(m_part.root(), [&](pugi::xml_node node) {
            if (IsNamed(node, w.p)) {
                paragraphs.push_back(node);
            }
            return true;
        });
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            // Problems are logged under this number, which counts from 1 and includes nested
            // paragraphs and those without text.
            ConvertParagraph(paragraphs[i], i + 1);
        }
        return m_changed;
    }

  private:
    enum class Kind { text, deleted };
    // Where a piece of the paragraph's text is held.
    struct Holder {
        pugi::xml_node run;
        pugi::xml_node element;  // w:t, w:delText or w:sym
    };

    void ConvertParagraph(pugi::xml_node paragraph, std::size_t number) {
        // Nothing carries over between paragraphs: text on either side of a paragraph's end must
        // not be joined.
        m_pieces.clear();
        m_holders.clear();
        m_pendingBreak = false;
        m_lastKind = Kind::text;

        const pugi::xml_node pPr = paragraph.child(w.pPr.c_str());
        // Only a paragraph that names no style gets the default one. If it names a style that does
        // not exist, just the document defaults apply.
        const pugi::xml_attribute pStyle = pPr.child(w.pStyle.c_str()).attribute(w.val.c_str());
        RunFonts paragraphFonts =
            m_styles.Style(pStyle ? pStyle.value() : m_styles.defaultParagraph());
        // The document defaults are the farthest level, so they come after the paragraph style and
        // its bases.
        paragraphFonts.Inherit(m_styles.defaults());

        // Runs sit in hyperlinks, insertions, fields, content controls and the like; a paragraph
        // within (a text box's) is a story of its own.
        VisitNodes(paragraph, [&](pugi::xml_node node) {
            if (IsNamed(node, w.r)) {
                CollectRun(node, paragraphFonts);
                return false;
            }
            return node.type() == pugi::node_element && !IsNamed(node, w.p) &&
                   !IsNamed(node, w.pPr);
        });
        if (m_pieces.empty()) {
            return;
        }
        std::vector<ConversionProblem> problems;
        // The paragraph's pieces are converted together, not run by run, so text spread over
        // several runs is seen in context. Results, pieces and holders share one index: results[i]
        // replaces the text held by m_holders[i].
        const std::vector<std::vector<Segment>> results =
            ConvertPieces(m_conversion.converter, m_pieces, problems);
        m_problems.Add(m_part.name(), number, problems);

        // Holders of one run are neighbours, because CollectRun adds them in one go. With holders
        // in runs A, A, B the ranges are 0 to 2 and 2 to 3. A run must be handled in a single
        // call, since splitting it removes the run and its old elements.
        for (std::size_t first = 0; first < m_holders.size();) {
            std::size_t end = first + 1;
            while (end < m_holders.size() && m_holders[end].run == m_holders[first].run) {
                ++end;
            }
            ApplyToRun(first, end, results);
            first = end;
        }
    }

    void AddPiece(pugi::xml_node run, pugi::xml_node element, Kind kind, TextPiece piece) {
        // A piece is cut off from the one before it when something stood between them or when one
        // is deleted text and the other is not. The pending flag survives the end of a run, so a
        // tab alone in its own run still separates the text around it.
        piece.breakBefore = m_pendingBreak || kind != m_lastKind;
        m_pendingBreak = false;
        m_lastKind = kind;
        m_pieces.push_back(std::move(piece));
        m_holders.push_back({run, element});
    }

    void CollectRun(pugi::xml_node run, const RunFonts& paragraphFonts) {
        const pugi::xml_node rPr = run.child(w.rPr.c_str());
        RunFonts fonts = ReadRunFonts(rPr, w, m_theme);
        const pugi::xml_attribute rStyle = rPr.child(w.rStyle.c_str()).attribute(w.val.c_str());
        // The levels are applied in order: the run's own fonts, its character style or the default
        // one, then the paragraph's fonts, which already include the document defaults.
        fonts.Inherit(m_styles.Style(rStyle ? rStyle.value() : m_styles.defaultCharacter()));
        fonts.Inherit(paragraphFonts);
        // The conversion is asked once per slot, and each character then just looks up its slot. A
        // slot that no level sets is asked about with an empty font name.
        std::array<bool, kSlotCount> takes{};
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            takes[s] = m_conversion.Takes(fonts.names[s].value_or(""));
        }
        const bool complex = fonts.complex.value_or(false);
        const bool eastAsiaHint =
            std::string_view(rPr.child(w.rFonts.c_str()).attribute(w.hint.c_str()).value()) ==
            "eastAsia";

        for (const pugi::xml_node child : run.children()) {
            if (child.type() != pugi::node_element || IsNamed(child, w.rPr)) {
                continue;
            }
            const bool deleted = IsNamed(child, w.delText);
            if (deleted || IsNamed(child, w.t)) {
                TextPiece piece;
                piece.text = DecodeText(child.text().get());
                piece.selected.resize(piece.text.size());
                for (std::size_t c = 0; c < piece.text.size(); ++c) {
                    piece.selected[c] = takes[SlotOf(piece.text[c], complex, eastAsiaHint)];
                }
                AddPiece(run, child, deleted ? Kind::deleted : Kind::text, std::move(piece));
            } else if (IsNamed(child, w.sym) && m_conversion.converter.from().IsFont()) {
                // Symbols are pieces only when the conversion starts from a font. Otherwise a
                // w:sym falls through to the last branch and counts as a break.
                AddPiece(run, child, Kind::text, SymbolPiece(child));
            } else if (!IsNamed(child, w.lastRenderedPageBreak) && !IsNamed(child, w.softHyphen)) {
                // A tab, a break, a field character or code, a note's mark, a drawing.
                m_pendingBreak = true;
            }
        }
    }

    // A symbol inserted from a font: its code is the font's byte, or U+F000 plus the byte.
    TextPiece SymbolPiece(pugi::xml_node sym) const {
        const std::string_view hex = sym.attribute(w.character.c_str()).value();
        char32_t code = 0;
        for (const char c : hex) {
            const int digit = HexDigit(c);
            // The size is checked before the next digit is added, so a long attribute cannot
            // overflow the code. An unreadable code still gives a piece, marked as not selected,
            // which keeps the indexes in step.
            if (digit < 0 || code > 0xFFFFF) {
                return {U"\uFFFD", {false}};
            }
            code = code * 16 + static_cast<char32_t>(digit);
        }
        if (hex.empty()) {
            return {U"\uFFFD", {false}};
        }
        // "41" and "F041" both give U+F041. Whether it is selected depends on the symbol's own
        // w:font, not on the fonts of the run.
        return {std::u32string(1, code < 0x100 ? 0xF000 + code : code),
                {m_conversion.Takes(sym.attribute(w.font.c_str()).value())}};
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

    void SetFonts(pugi::xml_node run) const {
        pugi::xml_node rPr = run.child(w.rPr.c_str());
        if (!rPr) {
            // The schema wants the properties before the run's content, so new ones go in front.
            rPr = run.prepend_child(w.rPr.c_str());
        }
        pugi::xml_node rFonts = rPr.child(w.rFonts.c_str());
        if (!rFonts) {
            // The schema puts w:rFonts first, after the character style if there is one.
            const pugi::xml_node rStyle = rPr.child(w.rStyle.c_str());
            rFonts = rStyle ? rPr.insert_child_after(w.rFonts.c_str(), rStyle)
                            : rPr.prepend_child(w.rFonts.c_str());
        }
        // All four slots get the new font, because a converted character may belong to another
        // slot than the one it came from: an ASCII letter can become a character beyond U+007F.
        // The theme attributes have to go, as they would win over the plain names set here.
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            rFonts.remove_attribute(w.slotTheme[s].c_str());
            pugi::xml_attribute name = rFonts.attribute(w.slot[s].c_str());
            if (!name) {
                name = rFonts.append_attribute(w.slot[s].c_str());
            }
            name.set_value(m_conversion.newFont.c_str());
        }
    }

    // A converted w:sym becomes text in the run's new font.
    pugi::xml_node TextElementFor(pugi::xml_node element) const {
        if (!IsNamed(element, w.sym)) {
            return element;
        }
        // The new element is inserted before the old one is removed, because the old one marks the
        // place. Afterwards the holder's handle is dead, so callers must go on with the returned
        // node.
        const pugi::xml_node text = element.parent().insert_child_before(w.t.c_str(), element);
        element.parent().remove_child(element);
        return text;
    }

    void ApplyToRun(std::size_t first, std::size_t end,
                    const std::vector<std::vector<Segment>>& results) {
        // There are three outcomes: nothing converted leaves the run untouched, everything
        // converted rewrites it in place, and a mixture splits it. A piece without segments counts
        // for neither side.
        bool anyConverted = false;
        bool anyKept = false;
        for (std::size_t i = first; i < end; ++i) {
            for (const Segment& segment : results[i]) {
                (segment.converted ? anyConverted : anyKept) = true;
            }
        }
        // Returning before m_changed is set keeps a part without conversions out of the result.
        if (!anyConverted) {
            return;
        }
        m_changed = true;
        const pugi::xml_node run = m_holders[first].run;
        if (!anyKept) {
            for (std::size_t i = first; i < end; ++i) {
                std::u32string text;
                for (const Segment& segment : results[i]) {
                    text += segment.text;
                }
                SetText(TextElementFor(m_holders[i].element), text);
            }
            SetFonts(run);
            return;
        }
        SplitRun(run, first, end, results);
    }

    // Part of the run's text is converted: the run becomes several, each all converted or all
    // kept, with the run's properties and the new font for the converted ones. Whatever else the
    // run holds (tabs, breaks, drawings) moves along in its place.
    void SplitRun(pugi::xml_node run, std::size_t first, std::size_t end,
                  const std::vector<std::vector<Segment>>& results) {
        pugi::xml_node parent = run.parent();
        const pugi::xml_node rPr = run.child(w.rPr.c_str());
        pugi::xml_node current;
        bool currentConverted = false;
        // Gives the new run to write to, opening another one only when the text switches between
        // converted and kept. New runs go before the old one, which stays until the end as a place
        // marker and as the source of attributes and properties.
        const auto target = [&](bool converted) {
            if (current && currentConverted == converted) {
                return current;
            }
            current = parent.insert_child_before(run.name(), run);
            for (const pugi::xml_attribute attribute : run.attributes()) {
                current.append_attribute(attribute.name()) = attribute.value();
            }
            if (rPr) {
                // The copy must exist before SetFonts is called, which would otherwise create
                // empty properties and lose bold, size and the rest.
                current.append_copy(rPr);
            }
            if (converted) {
                SetFonts(current);
            }
            currentConverted = converted;
            return current;
        };
        std::size_t piece = first;
        // A run with kept "ab", converted "cd", a tab and kept "ef" becomes three runs: "ab", then
        // "cd" with the tab, then "ef".
        for (pugi::xml_node child = run.first_child(); child;) {
            // Read before the child is moved, because afterwards its next sibling would be looked
            // for in the new run.
            const pugi::xml_node next = child.next_sibling();
            if (child == rPr) {
                // copied into each new run
            } else if (piece < end && child == m_holders[piece].element) {
                // Holders are in the order of the run's children, so comparing with the next one
                // is enough to find each text element.
                const bool symbol = IsNamed(child, w.sym);
                for (const Segment& segment : results[piece]) {
                    if (symbol && !segment.converted) {
                        target(false).append_move(child);
                        continue;
                    }
                    // Text keeps its element name, so deleted text stays in w:delText, while a
                    // converted symbol becomes w:t.
                    pugi::xml_node text =
                        target(segment.converted).append_child(symbol ? w.t.c_str() : child.name());
                    if (!symbol) {
                        // The attributes are copied before SetText runs, so that it sees an
                        // xml:space already there and does not add a second one.
                        for (const pugi::xml_attribute attribute : child.attributes()) {
                            text.append_attribute(attribute.name()) = attribute.value();
                        }
                    }
                    SetText(text, segment.text);
                }
                ++piece;
            } else {
                // Other content joins the run that is open. At the very start there is none, and a
                // run with the old fonts is opened.
                target(current ? currentConverted : false).append_move(child);
            }
            child = next;
        }
        // By now everything worth keeping has been moved or copied; only the old properties and
        // replaced text elements go with the run.
        parent.remove_child(run);
    }

    // All of these are references, so the objects passed in must outlive the converter. The styles
    // are not const because looking one up also resolves and stores it.
    XmlPart& m_part;
    const WordNames& w;
    WordStyles& m_styles;
    const ThemeFonts& m_theme;
    const DocumentConversion& m_conversion;
    ProblemLog& m_problems;

    // Filled together in AddPiece and always of equal length; an index into one is valid in the
    // other.
    std::vector<TextPiece> m_pieces;
    std::vector<Holder> m_holders;
    bool m_pendingBreak = false;
    Kind m_lastKind = Kind::text;
    bool m_changed = false;
};

std::optional<std::string> TargetOf(const std::vector<Relationship>& relationships,
                                    std::string_view type) {
    // If several relationships have the type, the first one is used.
    for (const Relationship& relationship : relationships) {
        if (relationship.type == type) {
            return relationship.target;
        }
    }
    return std::nullopt;
}

}  // namespace

std::map<std::uint64_t, std::string> ConvertWordprocessing(ZipPackage& package,
                                                           const DocumentConversion& conversion,
                                                           ProblemLog& problems) {
    // The empty name selects the package's own relationships, and from there the main part is
    // found by type, so it need not be called "word/document.xml".
    const std::optional<std::string> main =
        TargetOf(ReadRelationships(package, ""), "officeDocument");
    const std::optional<std::uint64_t> mainIndex = main ? package.Find(*main, true) : std::nullopt;
    if (!mainIndex) {
        throw DocumentError("is not a Word document: the ZIP archive holds no " +
                            main.value_or("word/document.xml"));
    }
    const std::vector<Relationship> relationships = ReadRelationships(package, *main);

    // The theme has to be loaded before the styles, since theme names are turned into font names
    // while the styles are read. If either part is missing, the empty default stands in for it.
    ThemeFonts theme;
    if (const std::optional<std::string> name = TargetOf(relationships, "theme")) {
        if (const std::optional<std::uint64_t> index = package.Find(*name, true)) {
            theme = ThemeFonts(XmlPart(*name, package.Read(*index)));
        }
    }
    WordStyles styles;
    if (const std::optional<std::string> name = TargetOf(relationships, "styles")) {
        if (const std::optional<std::uint64_t> index = package.Find(*name, true)) {
            styles = WordStyles(XmlPart(*name, package.Read(*index)), theme);
        }
    }

    std::vector<std::uint64_t> stories{*mainIndex};
    for (const Relationship& relationship : relationships) {
        if (std::ranges::find(kStoryTypes, relationship.type) == std::end(kStoryTypes)) {
            continue;
        }
        const std::optional<std::uint64_t> index = package.Find(relationship.target, true);
        // Two relationships may lead to the same part. Listing it twice would convert it twice and
        // log its problems twice.
        if (index && std::ranges::find(stories, *index) == stories.end()) {
            stories.push_back(*index);
        }
    }

    std::map<std::uint64_t, std::string> replaced;
    for (const std::uint64_t index : stories) {
        const std::string name = package.Name(index);
        XmlPart part(name, package.Read(index));
        // Only the main part has to be WordprocessingML. Another part that is not is skipped and
        // stays as it is.
        const std::optional<WordNames> names = WordNamesOf(part);
        if (!names) {
            if (index == *mainIndex) {
                throw DocumentError("is not a Word document: " + name + " is not WordprocessingML");
            }
            continue;
        }
        StoryConverter story(part, *names, styles, theme, conversion, problems);
        if (story.Convert()) {
            // Keyed by the part's index in the package. Nothing is written to the package here;
            // that is left to the caller.
            replaced[index] = part.Serialize();
        }
    }
    return replaced;
}

}  // namespace akkharin::document
