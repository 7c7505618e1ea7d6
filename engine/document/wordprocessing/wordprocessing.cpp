#include "wordprocessing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "akkharin/ascii.h"
#include "data_store.h"
#include "document_error.h"
#include "font_table.h"
#include "relationships.h"
#include "story_converter.h"
#include "theme_fonts.h"
#include "word_names.h"
#include "word_styles.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

using namespace word;

// The parts that hold text a reader sees, by the type of relationship that leads to them.
constexpr std::string_view kStoryTypes[] = {"header", "footer", "footnotes", "endnotes",
                                            "comments"};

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

// Which text is converted may depend on a font that only a table style gives it, which is not
// read for the text in tables: such a style is named.
void LeaveTableStyleFonts(const PartFormatting& formatting,
                          const std::vector<Relationship>& relationships,
                          const DocumentConversion& conversion, ProblemLog& problems) {
    if (!conversion.ByFont()) {
        return;
    }
    for (const WordStyles::TableFonts& table : formatting.styles.tableFonts()) {
        if (std::any_of(table.fonts.begin(), table.fonts.end(), [&](const std::string& f) {
                return conversion.SourceOf(f, formatting.fonts.IsSymbol(f)) != nullptr;
            })) {
            problems.Leave("the fonts of the table style " + table.style + " in " +
                           TargetOf(relationships, "styles").value_or("word/styles.xml"));
        }
    }
}

// The story parts of the package: the main document first, then those its relationships lead
// to, each once.
struct Stories {
    std::vector<std::uint64_t> inOrder;
    std::unordered_set<std::uint64_t> all;  // for a package of many parts
};

Stories StoriesOf(ZipPackage& package, std::uint64_t main,
                  const std::vector<Relationship>& relationships) {
    Stories stories{{main}, {main}};
    for (const Relationship& relationship : relationships) {
        if (std::find(std::begin(kStoryTypes), std::end(kStoryTypes), relationship.type) ==
            std::end(kStoryTypes)) {
            continue;
        }
        const std::optional<std::uint64_t> index = package.Find(relationship.target, true);
        if (index && stories.all.insert(*index).second) {
            stories.inOrder.push_back(*index);
        }
    }
    return stories;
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
        LeaveTableStyleFonts(formatting, relationships, conversion, problems);
        const Stories stories = StoriesOf(package, *mainIndex, relationships);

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
            if (ConvertStory(part, *names, with.styles, with.theme, with.fonts, conversion,
                             problems, store)) {
                changed.Put(index, part);
            }
            LeaveEmbedded(package, part, problems);
        };
        for (const std::uint64_t index : stories.inOrder) {
            convert(index, formatting);
        }

        // The glossary (the building blocks: AutoText, Quick Parts, cover pages) is
        // WordprocessingML of its own, with styles and a font table of its own.
        if (const std::optional<std::string> glossary =
                TargetOf(relationships, "glossaryDocument")) {
            const std::optional<std::uint64_t> index = package.Find(*glossary, true);
            if (index && !stories.all.contains(*index)) {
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
