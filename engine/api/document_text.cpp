// A document's first paragraphs as plain text: what a front end shows of a document before and
// after its conversion, and what tells whether text in no font is Pali in Unicode.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "document_error.h"
#include "door.h"
#include "zip_package.h"

namespace akkharin {

namespace {

std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The text of one paragraph, without the paragraphs nested in it (a text box, a note), which are
// paragraphs of their own; what is not shown (deleted text, a field's code) is left out.
void AppendParagraphText(const pugi::xml_node& node, bool openDocument, std::string& text) {
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // A Word document's text is only in w:t; an OpenDocument's is every text node.
            if (openDocument || LocalName(node) == "t") {
                text += child.value();
            }
            continue;
        }
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string_view name = LocalName(child);
        if (name == "p" || name == "h" || name == "delText" || name == "instrText" ||
            name == "note-citation" || name == "note") {
            continue;
        }
        if (name == "tab") {
            text += '\t';
        } else if (name == "br" || name == "cr" || name == "line-break") {
            text += '\n';
        } else if (openDocument && name == "s") {
            text.append(std::max(1, child.attribute("text:c").as_int(1)), ' ');
        } else {
            AppendParagraphText(child, openDocument, text);
        }
    }
}

// Every paragraph under node, in the order of the document, until most are found.
void CollectParagraphs(const pugi::xml_node& node, bool openDocument, std::size_t most,
                       std::size_t longest, std::vector<std::string>& paragraphs) {
    for (const pugi::xml_node child : node.children()) {
        if (paragraphs.size() >= most) {
            return;
        }
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string_view name = LocalName(child);
        if (name == "p" || (openDocument && name == "h")) {
            std::string text;
            AppendParagraphText(child, openDocument, text);
            if (text.find_first_not_of(" \t\n") != std::string::npos) {
                if (text.size() > longest) {
                    // Cut where a UTF-8 character begins.
                    std::size_t end = longest;
                    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                        --end;
                    }
                    text.resize(end);
                }
                paragraphs.push_back(std::move(text));
            }
        }
        CollectParagraphs(child, openDocument, most, longest, paragraphs);
    }
}

}  // namespace

std::vector<std::string> DocumentParagraphs(std::string_view input, const std::string& name,
                                            std::size_t most, std::size_t longest) {
    std::vector<std::string> paragraphs;
    try {
        document::ZipPackage package(input);
        const std::string extension = LowerExtension(name);
        const bool openDocument = extension == ".odt" || extension == ".ott";
        const std::optional<std::uint64_t> index =
            package.Find(openDocument ? "content.xml" : "word/document.xml", !openDocument);
        if (!index) {
            return paragraphs;
        }
        const std::string bytes = package.Read(*index);
        pugi::xml_document tree;
        if (!tree.load_buffer(bytes.data(), bytes.size(),
                              pugi::parse_default | pugi::parse_ws_pcdata)) {
            return paragraphs;
        }
        CollectParagraphs(tree.document_element(), openDocument, most, longest, paragraphs);
    } catch (const document::DocumentError&) {
        // A document that cannot be read shows nothing; its conversion says why.
    }
    return paragraphs;
}

}  // namespace akkharin
