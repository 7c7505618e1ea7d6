#include "story_converter.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fields.h"
#include "relationships.h"
#include "run_writer.h"

namespace akkharin::document::word {

namespace {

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
          m_writer(names, conversion),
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
    // CollectRun, and what they show outside the paragraph's text, converted in the fonts of the
    // run each names.
    void ReadFields(pugi::xml_node paragraph, const RunFonts& paragraphFonts, std::size_t number) {
        ParagraphFields fields = word::ReadFields(paragraph, w, m_charge, m_part.name());
        m_shownCode = std::move(fields.shownCode);
        for (const FieldText& text : fields.outside) {
            if (text.simpleField) {
                ConvertSimpleField(text.simpleField, paragraphFonts, number);
            } else {
                ConvertFormDefault(text.formDefault, text.run, paragraphFonts, number);
            }
        }
    }

    void ConvertFormDefault(pugi::xml_attribute value, pugi::xml_node run,
                            const RunFonts& paragraphFonts, std::size_t number) {
        const std::u32string text = DecodeText(value.value());
        const std::u32string converted =
            ConvertAside(text, InfoOf(run.child(w.rPr.c_str()), paragraphFonts), number);
        if (converted != text) {
            value.set_value(EncodeText(converted).c_str());
            m_changed = true;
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
                m_writer.SetText(TextElementFor(m_holders[i].element), texts[i - first]);
            }
            const RunInfo& info = m_runs[m_holders[first].runIndex];
            m_writer.SetFonts(run, info, m_writer.SlotsFor(info, all));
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
                    m_writer.SetText(text, segment.text);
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
            m_writer.SetFonts(node, info, m_writer.SlotsFor(info, text));
        }
    }

    XmlPart& m_part;
    const WordNames& w;
    WordStyles& m_styles;
    const ThemeFonts& m_theme;
    const FontTable& m_fontTable;
    const DocumentConversion& m_conversion;
    RunWriter m_writer;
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

}  // namespace

bool ConvertStory(XmlPart& part, const WordNames& names, WordStyles& styles,
                  const ThemeFonts& theme, const FontTable& fontTable,
                  const DocumentConversion& conversion, ProblemLog& problems, DataStore& store) {
    return StoryConverter(part, names, styles, theme, fontTable, conversion, problems, store)
        .Convert();
}

}  // namespace akkharin::document::word
