#include "opendocument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document_error.h"
#include "scripts/script_tables.h"
#include "shown_text.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

constexpr std::string_view kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kStyleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view kTextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kFoNamespace =
    "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr std::string_view kSvgNamespace =
    "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view kMetaNamespace = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";

// The fields that show a property of the document (text:title shows meta.xml's dc:title), which
// LibreOffice fills from meta.xml as it opens the document: the field's text by its name after
// "text:", and the property's namespace and name.
struct DocumentField {
    std::string_view field;
    std::string_view propertyNamespace;
    std::string_view property;
};
constexpr DocumentField kDocumentFields[] = {
    {"title", kDcNamespace, "title"},
    {"subject", kDcNamespace, "subject"},
    {"description", kDcNamespace, "description"},
    {"creator", kDcNamespace, "creator"},
    {"initial-creator", kMetaNamespace, "initial-creator"},
    {"user-defined", kMetaNamespace, "user-defined"},  // the one whose meta:name is text:name
};

constexpr std::string_view kTextMimeTypes[] = {
    "application/vnd.oasis.opendocument.text",
    "application/vnd.oasis.opendocument.text-template",
};

// The names of one part, spelt with the prefixes its root element binds.
struct OdfNames {
    explicit OdfNames(pugi::xml_node root) {
        const auto prefix = [root](std::string_view uri) {
            return NamespacePrefix(root, {uri}).value_or(std::string(kUnboundPrefix));
        };
        const auto attributePrefix = [root](std::string_view uri) {
            return AttributePrefix(root, {uri}).value_or(std::string(kUnboundPrefix));
        };
        const std::string office = prefix(kOfficeNamespace);
        const std::string style = prefix(kStyleNamespace);
        const std::string text = prefix(kTextNamespace);
        const std::string styleA = attributePrefix(kStyleNamespace);
        const std::string textA = attributePrefix(kTextNamespace);
        const std::string fo = attributePrefix(kFoNamespace);
        const std::string svg = attributePrefix(kSvgNamespace);
        fontFaceDecls = office + "font-face-decls";
        styles = office + "styles";
        automaticStyles = office + "automatic-styles";
        scripts = office + "scripts";
        annotationEnd = office + "annotation-end";
        fontFace = style + "font-face";
        styleElement = style + "style";
        defaultStyle = style + "default-style";
        textProperties = style + "text-properties";
        styleName = styleA + "name";
        family = styleA + "family";
        parentStyleName = styleA + "parent-style-name";
        fontName = styleA + "font-name";
        fontCharset = styleA + "font-charset";
        svgFontFamily = svg + "font-family";
        foFontFamily = fo + "font-family";
        look = {fo + "font-size", fo + "font-weight", fo + "font-style"};
        lookComplex = {styleA + "font-size-complex", styleA + "font-weight-complex",
                       styleA + "font-style-complex"};
        p = text + "p";
        h = text + "h";
        span = text + "span";
        a = text + "a";
        meta = text + "meta";
        ruby = text + "ruby";
        rubyBase = text + "ruby-base";
        rubyText = text + "ruby-text";
        textStyleName = textA + "style-name";
        textName = textA + "name";
        textPrefix = text;
        stylePrefix = styleA;
    }

    std::string fontFaceDecls, styles, automaticStyles, scripts, annotationEnd;
    std::string fontFace, styleElement, defaultStyle, textProperties, styleName, family;
    std::string parentStyleName, fontName, fontCharset, svgFontFamily, foFontFamily;
    std::string p, h, span, a, meta, ruby, rubyBase, rubyText, textStyleName, textName, textPrefix;
    std::string stylePrefix;  // of attributes
    // The size, weight and slant of text, and of text in a complex script.
    std::array<std::string, 3> look, lookComplex;
};

// The document's properties (meta.xml), read the first time a field asks for one. Each property
// is converted once, however many fields show it.
class MetaData {
  public:
    explicit MetaData(ZipPackage& package) : m_package(package) {}

    // The property that the field shows, or nothing.
    pugi::xml_node Property(const DocumentField& field, std::string_view userName) {
        if (!m_read) {
            m_read = true;
            if (const std::optional<std::uint64_t> index = m_package.Find("meta.xml", false)) {
                m_index = *index;
                m_part = std::make_unique<XmlPart>("meta.xml", m_package.Read(*index));
            }
        }
        if (!m_part) {
            return {};
        }
        const std::optional<std::string> office =
            NamespacePrefix(m_part->root(), {kOfficeNamespace});
        const std::optional<std::string> prefix =
            NamespacePrefix(m_part->root(), {field.propertyNamespace});
        const std::optional<std::string> meta = AttributePrefix(m_part->root(), {kMetaNamespace});
        if (!office || !prefix) {
            return {};
        }
        const std::string name = *prefix + std::string(field.property);
        for (const pugi::xml_node property :
             m_part->root().child((*office + "meta").c_str()).children(name.c_str())) {
            if (field.field != "user-defined" ||
                (meta && property.attribute((*meta + "name").c_str()).value() == userName)) {
                return property;
            }
        }
        return {};
    }

    // What each property was and became, once it is converted.
    std::map<pugi::xml_node, std::pair<std::u32string, std::u32string>>& converted() {
        return m_converted;
    }
    void Changed() { m_changed = true; }

    void AddChanged(ChangedParts& changed) const {
        if (m_changed) {
            changed.Put(m_index, *m_part);
        }
    }

  private:
    ZipPackage& m_package;
    bool m_read = false;
    bool m_changed = false;
    std::uint64_t m_index = 0;
    std::unique_ptr<XmlPart> m_part;
    std::map<pugi::xml_node, std::pair<std::u32string, std::u32string>> m_converted;
};

// Elements inside a paragraph that mark a place and hold no text: a pattern runs on across them.
constexpr std::string_view kTextMarkers[] = {
    "bookmark",
    "bookmark-start",
    "bookmark-end",
    "reference-mark",
    "reference-mark-start",
    "reference-mark-end",
    "soft-page-break",
    "change",
    "change-start",
    "change-end",
    "toc-mark",
    "toc-mark-start",
    "toc-mark-end",
    "alphabetical-index-mark",
    "alphabetical-index-mark-start",
    "alphabetical-index-mark-end",
    "user-index-mark",
    "user-index-mark-start",
    "user-index-mark-end",
};

// A family name as svg:font-family or fo:font-family give it: the first of a list, unquoted.
std::string FamilyName(std::string_view value) {
    const std::size_t comma = value.find(',');
    value = value.substr(0, comma);
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    while (!value.empty() && value.back() == ' ') {
        value.remove_suffix(1);
    }
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::string Key(std::string_view family, std::string_view name) {
    std::string key(family);
    key += '\n';
    key += name;
    return key;
}

// A font as a style gives it: the family, and whether the document marks it as a symbol font
// (style:font-charset="x-symbol" on its font face).
struct OdfFont {
    std::string family;
    bool symbol = false;
};

// The styles of a document as far as they give fonts.
class OdfStyles {
  public:
    struct Style {
        std::string parent;
        std::optional<OdfFont> font;
    };
    using Styles = std::unordered_map<std::string, Style>;  // by Key(family, name)

    void ReadFontFaces(const XmlPart& part) {
        const OdfNames names(part.root());
        for (const pugi::xml_node face :
             part.root().child(names.fontFaceDecls.c_str()).children(names.fontFace.c_str())) {
            m_faces[face.attribute(names.styleName.c_str()).value()] = {
                FamilyName(face.attribute(names.svgFontFamily.c_str()).value()),
                std::string_view(face.attribute(names.fontCharset.c_str()).value()) == "x-symbol"};
        }
    }

    // The common styles and the defaults, which only styles.xml holds.
    void ReadCommon(const XmlPart& part) {
        const OdfNames names(part.root());
        const pugi::xml_node styles = part.root().child(names.styles.c_str());
        Read(styles, names, m_common);
        for (const pugi::xml_node style : styles.children(names.defaultStyle.c_str())) {
            if (const std::optional<OdfFont> font = FontOf(style, names)) {
                m_defaults[style.attribute(names.family.c_str()).value()] = *font;
            }
        }
    }

    Styles ReadAutomatic(const XmlPart& part) const {
        const OdfNames names(part.root());
        Styles styles;
        Read(part.root().child(names.automaticStyles.c_str()), names, styles);
        return styles;
    }

    // The font that a style gives, itself or through its parents; automatic styles are the
    // part's own, and their parents are common styles.
    std::optional<OdfFont> Font(std::string_view family, std::string_view name,
                                const Styles& automatic) const {
        const std::string key = Key(family, name);
        auto found = automatic.find(key);
        if (found == automatic.end()) {
            found = m_common.find(key);
            if (found == m_common.end()) {
                return std::nullopt;
            }
        }
        // A chain of parents longer than any real one is a loop.
        for (int depth = 0; depth < 64; ++depth) {
            if (found->second.font) {
                return found->second.font;
            }
            if (found->second.parent.empty()) {
                break;
            }
            found = m_common.find(Key(family, found->second.parent));
            if (found == m_common.end()) {
                break;
            }
        }
        return std::nullopt;
    }

    std::optional<OdfFont> DefaultFont(std::string_view family) const {
        const auto found = m_defaults.find(std::string(family));
        return found == m_defaults.end() ? std::nullopt : std::optional<OdfFont>(found->second);
    }

    bool IsCommonName(std::string_view family, std::string_view name) const {
        return m_common.contains(Key(family, name));
    }

  private:
    std::optional<OdfFont> FontOf(pugi::xml_node style, const OdfNames& names) const {
        const pugi::xml_node properties = style.child(names.textProperties.c_str());
        if (const pugi::xml_attribute face = properties.attribute(names.fontName.c_str())) {
            const auto declared = m_faces.find(face.value());
            return declared == m_faces.end() ? OdfFont{face.value()} : declared->second;
        }
        if (const pugi::xml_attribute family = properties.attribute(names.foFontFamily.c_str())) {
            return OdfFont{
                FamilyName(family.value()),
                std::string_view(properties.attribute(names.fontCharset.c_str()).value()) ==
                    "x-symbol"};
        }
        return std::nullopt;
    }

    void Read(pugi::xml_node container, const OdfNames& names, Styles& into) const {
        for (const pugi::xml_node style : container.children(names.styleElement.c_str())) {
            into[Key(style.attribute(names.family.c_str()).value(),
                     style.attribute(names.styleName.c_str()).value())] = {
                style.attribute(names.parentStyleName.c_str()).value(), FontOf(style, names)};
        }
    }

    std::unordered_map<std::string, OdfFont> m_faces;  // by font face name
    Styles m_common;
    std::unordered_map<std::string, OdfFont> m_defaults;  // by family
};

// Makes the part's root bind the namespace to a prefix, its usual one if it is free, if it binds
// it to none that its attributes can take.
void Declare(pugi::xml_node root, std::string_view uri, std::string_view usual) {
    if (!AttributePrefix(root, {uri})) {
        DeclarePrefix(root, uri, usual);
    }
}

// The child of the root with the name, made where the schema puts it (after the last of the
// siblings that come before it) when there is none.
pugi::xml_node SectionOf(pugi::xml_node root, const std::string& name,
                         std::initializer_list<const std::string*> before) {
    if (const pugi::xml_node section = root.child(name.c_str())) {
        return section;
    }
    pugi::xml_node after;
    for (const std::string* sibling : before) {
        if (const pugi::xml_node found = root.child(sibling->c_str())) {
            after = found;
        }
    }
    return after ? root.insert_child_after(name.c_str(), after) : root.prepend_child(name.c_str());
}

// Converts the paragraphs of one part.
class PartConverter {
  public:
    PartConverter(XmlPart& part, const OdfStyles& styles, const DocumentConversion& conversion,
                  ProblemLog& problems, MetaData& meta)
        : m_part(part),
          m_names(part.root()),
          m_styles(styles),
          m_automatic(styles.ReadAutomatic(part)),
          m_conversion(conversion),
          m_problems(problems),
          m_meta(meta) {
        m_paragraphDefault = m_styles.DefaultFont("paragraph").value_or(OdfFont{});
    }

    bool Convert() {
        std::vector<pugi::xml_node> paragraphs;
        VisitNodes(m_part.root(), [&](pugi::xml_node node) {
            if (IsNamed(node, m_names.p) || IsNamed(node, m_names.h)) {
                paragraphs.push_back(node);
            }
            return true;
        });
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            ConvertParagraph(paragraphs[i], i + 1);
        }
        return m_changed;
    }

  private:
    OdfFont FontOfStyle(std::string_view family, pugi::xml_node node,
                        const OdfFont& otherwise) const {
        const pugi::xml_attribute name = node.attribute(m_names.textStyleName.c_str());
        if (!name) {
            return otherwise;
        }
        return m_styles.Font(family, name.value(), m_automatic).value_or(otherwise);
    }

    bool IsMarker(pugi::xml_node node) const {
        const std::string_view name = node.name();
        if (IsNamed(node, m_names.annotationEnd)) {
            return true;
        }
        if (!name.starts_with(m_names.textPrefix)) {
            return false;
        }
        return std::find(std::begin(kTextMarkers), std::end(kTextMarkers),
                         name.substr(m_names.textPrefix.size())) != std::end(kTextMarkers);
    }

    bool IsInline(pugi::xml_node node) const {
        return IsNamed(node, m_names.span) || IsNamed(node, m_names.a) ||
               IsNamed(node, m_names.meta);
    }

    // A ruby's text (text:ruby-base) and its annotation (text:ruby-text) are each a stretch of
    // their own that no pattern spans.
    bool IsRuby(pugi::xml_node node) const {
        return IsNamed(node, m_names.ruby) || IsNamed(node, m_names.rubyBase) ||
               IsNamed(node, m_names.rubyText);
    }

    const DocumentField* DocumentFieldOf(pugi::xml_node node) const {
        const std::string_view name = node.name();
        if (node.type() != pugi::node_element || !name.starts_with(m_names.textPrefix)) {
            return nullptr;
        }
        for (const DocumentField& field : kDocumentFields) {
            if (name.substr(m_names.textPrefix.size()) == field.field) {
                return &field;
            }
        }
        return nullptr;
    }

    struct FieldShown {
        pugi::xml_node node;
        const DocumentField* field;
        OdfFont font;
    };

    // A field that shows a property of the document shows what meta.xml holds, as LibreOffice
    // fills it in: the property is converted in the field's font, and the field's text becomes
    // what it shows, in the new font.
    void ConvertField(const FieldShown& shown, std::size_t number) {
        const Scheme* const source = m_conversion.SourceOf(shown.font.family, shown.font.symbol);
        if (!source) {
            return;
        }
        const pugi::xml_node property =
            m_meta.Property(*shown.field, shown.node.attribute(m_names.textName.c_str()).value());
        std::u32string text =
            DecodeText(property ? property.text().get() : shown.node.text().get());
        std::u32string converted;
        if (const auto done = m_meta.converted().find(property);
            property && done != m_meta.converted().end()) {
            text = done->second.first;
            converted = done->second.second;
        } else {
            BudgetCharge charge;
            charge.Add(kPieceMemory + text.size() * kPieceCharacterMemory, m_part.name());
            std::vector<TextPiece> pieces(1);
            pieces[0].text = text;
            pieces[0].source.assign(text.size(), source);
            converted += TextOf(
                ConvertPiecesInto(m_problems, m_part.name(), number, m_conversion, pieces)[0]);
            if (property) {
                m_meta.converted()[property] = {text, converted};
                if (converted != text) {
                    pugi::xml_node node = property;
                    node.text().set(EncodeText(converted).c_str());
                    m_meta.Changed();
                }
            }
        }
        if (converted == text && !m_conversion.FromFonts()) {
            return;
        }
        m_changed = true;
        pugi::xml_node field = shown.node;
        while (field.first_child()) {
            field.remove_child(field.first_child());
        }
        field.append_child(pugi::node_pcdata).set_value(EncodeText(converted).c_str());
        pugi::xml_node span = field.parent().insert_child_before(m_names.span.c_str(), field);
        span.append_attribute(m_names.textStyleName.c_str()) = ConvertedStyle().c_str();
        span.append_move(field);
    }

    void ConvertParagraph(pugi::xml_node paragraph, std::size_t number) {
        std::vector<FieldShown> fields;
        std::vector<TextPiece> pieces;
        BudgetCharge charge;
        std::vector<pugi::xml_node> holders;
        bool pendingBreak = false;

        // The font of the text at each level of spans, the paragraph's at the bottom.
        std::vector<OdfFont> fonts{FontOfStyle("paragraph", paragraph, m_paragraphDefault)};
        pugi::xml_node node = paragraph.first_child();
        while (node) {
            bool descend = false;
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                TextPiece piece;
                piece.text = DecodeText(node.value());
                piece.source.assign(piece.text.size(), m_conversion.SourceOf(fonts.back().family,
                                                                             fonts.back().symbol));
                piece.breakBefore = pendingBreak;
                pendingBreak = false;
                charge.Add(kPieceMemory + piece.text.size() * kPieceCharacterMemory, m_part.name());
                pieces.push_back(std::move(piece));
                holders.push_back(node);
            } else if (node.type() == pugi::node_element && (IsInline(node) || IsRuby(node))) {
                descend = node.first_child();
                pendingBreak = pendingBreak || IsRuby(node);
            } else if (const DocumentField* field = DocumentFieldOf(node)) {
                fields.push_back({node, field, fonts.back()});
                pendingBreak = true;
            } else if (node.type() == pugi::node_element && !IsMarker(node)) {
                // Spaces and tabs, line breaks, fields, notes, frames, annotations.
                pendingBreak = true;
            }
            if (descend) {
                // A ruby's own style (of the ruby family) places the annotation; the annotation's
                // text style may give it a font.
                const bool styled = IsInline(node) || IsNamed(node, m_names.rubyText);
                fonts.push_back(styled ? FontOfStyle("text", node, fonts.back()) : fonts.back());
                node = node.first_child();
                continue;
            }
            for (;;) {
                if (const pugi::xml_node next = node.next_sibling()) {
                    node = next;
                    break;
                }
                node = node.parent();
                if (node == paragraph) {
                    node = pugi::xml_node();
                    break;
                }
                pendingBreak = pendingBreak || IsRuby(node);
                fonts.pop_back();
            }
        }
        for (const FieldShown& field : fields) {
            ConvertField(field, number);
        }
        if (pieces.empty()) {
            return;
        }
        const std::vector<std::vector<Segment>> results =
            ConvertPiecesInto(m_problems, m_part.name(), number, m_conversion, pieces);
        m_problems.Count(pieces);
        for (std::size_t i = 0; i < holders.size(); ++i) {
            Apply(holders[i], results[i]);
        }
    }

    void Apply(pugi::xml_node text, const std::vector<Segment>& segments) {
        if (std::none_of(segments.begin(), segments.end(),
                         [](const Segment& s) { return s.converted; })) {
            return;
        }
        m_changed = true;
        pugi::xml_node parent = text.parent();
        if (std::all_of(std::begin(segments), std::end(segments),
                        [](const Segment& s) { return s.text.empty(); })) {
            // A pattern that began before took all of this text: a span left empty goes too.
            parent.remove_child(text);
            while (IsNamed(parent, m_names.span) && !parent.first_child()) {
                pugi::xml_node outer = parent.parent();
                outer.remove_child(parent);
                parent = outer;
            }
            return;
        }
        const std::string& style = ConvertedStyle();
        for (const Segment& segment : segments) {
            if (segment.text.empty()) {
                continue;
            }
            const std::string bytes = EncodeText(segment.text);
            if (segment.converted) {
                pugi::xml_node span = parent.insert_child_before(m_names.span.c_str(), text);
                span.append_attribute(m_names.textStyleName.c_str()) = style.c_str();
                span.append_child(pugi::node_pcdata).set_value(bytes.c_str());
            } else {
                parent.insert_child_before(pugi::node_pcdata, text).set_value(bytes.c_str());
            }
        }
        parent.remove_child(text);
    }

    // The automatic style that gives converted text its font, made in the part the first time
    // it is needed, with a font face declared for the font if the part has none.
    const std::string& ConvertedStyle() {
        if (!m_styleName.empty()) {
            return m_styleName;
        }
        pugi::xml_node root = m_part.root();
        Declare(root, kStyleNamespace, "style");
        Declare(root, kSvgNamespace, "svg");
        Declare(root, kTextNamespace, "text");
        m_names = OdfNames(root);
        const OdfNames& names = m_names;

        pugi::xml_node faces = SectionOf(root, names.fontFaceDecls, {&names.scripts});
        std::string faceName;
        std::unordered_set<std::string> faceNames;
        for (const pugi::xml_node face : faces.children(names.fontFace.c_str())) {
            faceNames.insert(face.attribute(names.styleName.c_str()).value());
            if (faceName.empty() &&
                FamilyName(face.attribute(names.svgFontFamily.c_str()).value()) ==
                    m_conversion.newFont) {
                faceName = face.attribute(names.styleName.c_str()).value();
            }
        }
        if (faceName.empty()) {
            faceName = m_conversion.newFont;
            for (int n = 1; faceNames.contains(faceName); ++n) {
                faceName = m_conversion.newFont + " " + std::to_string(n);
            }
            pugi::xml_node face = faces.append_child(names.fontFace.c_str());
            face.append_attribute(names.styleName.c_str()) = faceName.c_str();
            const bool quote = m_conversion.newFont.find_first_of(" ,") != std::string::npos;
            face.append_attribute(names.svgFontFamily.c_str()) =
                (quote ? "'" + m_conversion.newFont + "'" : m_conversion.newFont).c_str();
        }

        pugi::xml_node automatic = SectionOf(root, names.automaticStyles,
                                             {&names.scripts, &names.fontFaceDecls, &names.styles});
        std::unordered_set<std::string> taken;
        for (const pugi::xml_node existing : automatic.children(names.styleElement.c_str())) {
            taken.insert(existing.attribute(names.styleName.c_str()).value());
        }
        std::string name = "AkkharinT1";
        for (int n = 2; taken.contains(name) || m_styles.IsCommonName("text", name); ++n) {
            name = "AkkharinT" + std::to_string(n);
        }
        pugi::xml_node definition = automatic.append_child(names.styleElement.c_str());
        definition.append_attribute(names.styleName.c_str()) = name.c_str();
        definition.append_attribute(names.family.c_str()) = "text";
        pugi::xml_node properties = definition.append_child(names.textProperties.c_str());
        properties.append_attribute(names.fontName.c_str()) = faceName.c_str();
        // Into a script that word processors show in the complex text font: that font too, and
        // the script's language, as LibreOffice writes them.
        if (const ScriptTable* const script = m_conversion.to().script;
            script && script->complexScript) {
            properties.append_attribute((names.fontName + "-complex").c_str()) = faceName.c_str();
            const std::string_view language = script->language;
            const std::size_t dash = language.find('-');
            properties.append_attribute((names.stylePrefix + "language-complex").c_str()) =
                std::string(language.substr(0, dash)).c_str();
            if (dash != std::string_view::npos) {
                properties.append_attribute((names.stylePrefix + "country-complex").c_str()) =
                    std::string(language.substr(dash + 1)).c_str();
            }
        }
        m_styleName = name;
        return m_styleName;
    }

    XmlPart& m_part;
    OdfNames m_names;
    const OdfStyles& m_styles;
    OdfStyles::Styles m_automatic;
    const DocumentConversion& m_conversion;
    ProblemLog& m_problems;
    MetaData& m_meta;
    OdfFont m_paragraphDefault;
    std::string m_styleName;  // empty until text is converted
    bool m_changed = false;
};

bool IsEncryptedManifest(const XmlPart& manifest) {
    bool encrypted = false;
    VisitNodes(manifest.root(), [&](pugi::xml_node node) {
        const std::string_view name = node.name();
        encrypted = encrypted || name == "encryption-data" || name.ends_with(":encryption-data");
        return !encrypted;
    });
    return encrypted;
}

// A text document embedded in the document (an object of its own, "Object 1/", or a Word
// document as an OLE object) is not converted, and is named.
void LeaveEmbedded(const XmlPart& manifest, ProblemLog& problems) {
    for (const pugi::xml_node entry : manifest.root().children()) {
        std::string_view path;
        std::string_view type;
        for (const pugi::xml_attribute attribute : entry.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "full-path" || name.ends_with(":full-path")) {
                path = attribute.value();
            } else if (name == "media-type" || name.ends_with(":media-type")) {
                type = attribute.value();
            }
        }
        if (path.empty() || path == "/") {
            continue;
        }
        if (type == "application/vnd.oasis.opendocument.text") {
            problems.Leave(std::string(path) + ", a text document embedded in the document");
        } else if (type.find("wordprocessingml") != std::string_view::npos ||
                   type == "application/msword") {
            problems.Leave(std::string(path) + ", a Word document embedded in the document");
        }
    }
}

// Into a script that word processors show in the complex text font, that text takes its size,
// weight and slant from the properties for complex text: each style of the part that gives one
// for Western text gives the same for complex text, unless it gives that already. Returns whether
// the part changed.
bool AddComplexTwins(XmlPart& part) {
    pugi::xml_node root = part.root();
    std::vector<pugi::xml_node> properties;
    const std::string textProperties = OdfNames(root).textProperties;
    VisitNodes(root, [&](pugi::xml_node node) {
        if (IsNamed(node, textProperties)) {
            properties.push_back(node);
        }
        return node.type() == pugi::node_element;
    });
    if (properties.empty()) {
        return false;
    }
    Declare(root, kStyleNamespace, "style");
    const OdfNames names(root);
    bool changed = false;
    for (pugi::xml_node node : properties) {
        for (std::size_t k = 0; k < names.look.size(); ++k) {
            const pugi::xml_attribute western = node.attribute(names.look[k].c_str());
            if (western && !node.attribute(names.lookComplex[k].c_str())) {
                node.append_attribute(names.lookComplex[k].c_str()) = western.value();
                changed = true;
            }
        }
    }
    return changed;
}

class OpenDocument final : public PackageFormat {
    void ConvertParts(ZipPackage& package, const DocumentConversion& conversion,
                      ProblemLog& problems, ChangedParts& changed) const override {
        if (const std::optional<std::uint64_t> index = package.Find("mimetype", false)) {
            const std::string type = package.Read(*index);
            if (std::find(std::begin(kTextMimeTypes), std::end(kTextMimeTypes), type) ==
                std::end(kTextMimeTypes)) {
                throw DocumentError("is not an OpenDocument text: its mimetype is " +
                                    ShownText(type));
            }
        }
        if (const std::optional<std::uint64_t> index =
                package.Find("META-INF/manifest.xml", false)) {
            const XmlPart manifest("META-INF/manifest.xml", package.Read(*index));
            if (IsEncryptedManifest(manifest)) {
                throw DocumentError(kPasswordProtected);
            }
            LeaveEmbedded(manifest, problems);
        }
        const std::optional<std::uint64_t> contentIndex = package.Find("content.xml", false);
        if (!contentIndex) {
            throw DocumentError(
                "is not an OpenDocument text: the ZIP archive holds no content.xml");
        }
        const std::optional<std::uint64_t> stylesIndex = package.Find("styles.xml", false);

        std::optional<XmlPart> styles;
        if (stylesIndex) {
            styles.emplace("styles.xml", package.Read(*stylesIndex));
        }
        XmlPart content("content.xml", package.Read(*contentIndex));
        if (!NamespacePrefix(content.root(), {kOfficeNamespace})) {
            throw DocumentError("is not an OpenDocument text: content.xml is not OpenDocument");
        }

        OdfStyles fonts;
        if (styles) {
            fonts.ReadFontFaces(*styles);
            fonts.ReadCommon(*styles);
        }
        fonts.ReadFontFaces(content);

        MetaData meta(package);
        bool contentChanged = PartConverter(content, fonts, conversion, problems, meta).Convert();
        bool stylesChanged =
            styles && PartConverter(*styles, fonts, conversion, problems, meta).Convert();
        if (const ScriptTable* const script = conversion.to().script;
            script && script->complexScript && (contentChanged || stylesChanged)) {
            contentChanged = AddComplexTwins(content) || contentChanged;
            if (styles) {
                stylesChanged = AddComplexTwins(*styles) || stylesChanged;
            }
        }
        if (contentChanged) {
            changed.Put(*contentIndex, content);
        }
        if (stylesChanged) {
            changed.Put(*stylesIndex, *styles);
        }
        meta.AddChanged(changed);
    }
};

}  // namespace

const DocumentFormat& OpenDocumentFormat() {
    static const OpenDocument format;
    return format;
}

}  // namespace akkharin::document
