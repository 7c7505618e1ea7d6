#include "fields.h"

#include <algorithm>

#include "paragraph_text.h"

namespace akkharin::document::word {

// The stretch of a field's code that Word shows: a MACROBUTTON's display text, after the
// macro's name, and a QUOTE's text, quoted or up to its first switch, which updating the field
// puts back in its result. Nothing of any other field.
std::pair<std::size_t, std::size_t> ShownStretch(std::u32string_view code) {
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

namespace {

// A field of the paragraph that the reading is in.
struct Field {
    std::vector<pugi::xml_node> code;
    bool separated = false;
    pugi::xml_attribute formDefault;
    pugi::xml_node start;
};

class FieldReader {
  public:
    FieldReader(const WordNames& names, BudgetCharge& charge, const std::string& part)
        : w(names), m_charge(charge), m_part(part) {}

    ParagraphFields Read(pugi::xml_node paragraph) {
        VisitNodes(paragraph, [&](pugi::xml_node node) {
            if (IsNamed(node, w.r)) {
                ReadRun(node);
                return false;
            }
            if (IsNamed(node, w.fldSimple)) {
                Outside({{}, {}, node});
            }
            return node.type() == pugi::node_element && !IsNamed(node, w.p) &&
                   !IsNamed(node, w.pPr);
        });
        for (Field& field : m_open) {
            TakeDefault(field, field.start);
        }
        return std::move(m_fields);
    }

  private:
    void ReadRun(pugi::xml_node run) {
        for (const pugi::xml_node child : run.children()) {
            if (IsNamed(child, w.fldChar)) {
                ReadFieldCharacter(run, child);
            } else if (IsNamed(child, w.instrText) && !m_open.empty() && !m_open.back().separated) {
                m_charge.Add(sizeof(pugi::xml_node), m_part);
                m_open.back().code.push_back(child);
            } else if (IsNamed(child, w.t) && !m_open.empty() && m_open.back().separated) {
                TakeDefault(m_open.back(), run);
            }
        }
    }

    void ReadFieldCharacter(pugi::xml_node run, pugi::xml_node character) {
        const std::string_view type = character.attribute(w.fldCharType.c_str()).value();
        if (type == "begin") {
            Field field;
            field.formDefault = character.child(w.ffData.c_str())
                                    .child(w.textInput.c_str())
                                    .child(w.formDefault.c_str())
                                    .attribute(w.val.c_str());
            field.start = run;
            m_charge.Add(sizeof(Field), m_part);
            m_open.push_back(std::move(field));
        } else if (type == "separate" && !m_open.empty() && !m_open.back().separated) {
            EndCode(m_open.back());
        } else if (type == "end" && !m_open.empty()) {
            if (!m_open.back().separated) {
                EndCode(m_open.back());
            }
            TakeDefault(m_open.back(), m_open.back().start);
            m_open.pop_back();
        }
    }

    // A form field's default is read in the fonts of the first run of its result, or of its start.
    void TakeDefault(Field& field, pugi::xml_node run) {
        if (field.formDefault) {
            Outside({field.formDefault, run, {}});
            field.formDefault = pugi::xml_attribute();
        }
    }

    void Outside(const FieldText& text) {
        m_charge.Add(sizeof(FieldText), m_part);
        m_fields.outside.push_back(text);
    }

    void EndCode(Field& field) {
        field.separated = true;
        std::u32string code;
        for (const pugi::xml_node element : field.code) {
            code += DecodeText(element.text().get());
        }
        m_charge.Add(code.size() * sizeof(char32_t), m_part);
        const auto [begin, end] = ShownStretch(code);
        std::size_t at = 0;
        for (const pugi::xml_node element : field.code) {
            const std::size_t length = DecodeText(element.text().get()).size();
            const std::size_t from = std::max(begin, at);
            const std::size_t to = std::min(end, at + length);
            if (from < to) {
                m_fields.shownCode[element] = {from - at, to - at};
            }
            at += length;
        }
    }

    const WordNames& w;
    BudgetCharge& m_charge;
    const std::string& m_part;
    std::vector<Field> m_open;
    ParagraphFields m_fields;
};

}  // namespace

ParagraphFields ReadFields(pugi::xml_node paragraph, const WordNames& w, BudgetCharge& charge,
                           const std::string& part) {
    return FieldReader(w, charge, part).Read(paragraph);
}

}  // namespace akkharin::document::word
