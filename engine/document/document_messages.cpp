#include "document_messages.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "shown_text.h"
#include "unicode_text.h"

namespace akkharin::document {

namespace {

std::string Place(const std::string& name, const PlacedProblem& where) {
    return name + ": " + where.part + ", paragraph " + std::to_string(where.paragraph);
}

// What a problem's character was in: its own font when each font was read by its table.
const Scheme& SourceOf(const DocumentOptions& options, const PlacedProblem& where) {
    return where.source ? *where.source : *options.from;
}

// "converted 412 characters from LeedsBit PaliTranslit and 56 from CSX".
std::string Summary(const DocumentReport& report) {
    const auto counts = MostConvertedFirst(report.convertedFrom);
    if (counts.empty()) {
        return "nothing converted: no text is in one of the fonts, nor does its text read as typed "
               "Pali (--from FONT --all-text reads all of it as one font)";
    }
    std::string text = "converted ";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        text += i == 0 ? "" : i + 1 == counts.size() ? " and " : ", ";
        text += std::to_string(counts[i].first) +
                (i == 0 ? counts[i].first == 1 ? " character" : " characters" : "") + " from " +
                std::string(counts[i].second->displayName);
    }
    return text;
}

// "PLACE: ā (U+0101) is no character of LeedsBit PaliTranslit; it is kept as it is, in the new
// font with its word". What an old font's text holds beside its bytes (a real ā typed later,
// a letter of another code page) cannot be converted, but is no reason to stop.
std::string UnheldMessage(const std::string& place, const PlacedProblem& unheld) {
    // A control character is named by its code point alone, lest it act on the terminal.
    std::string letter;
    if (IsShownCharacter(unheld.problem.character)) {
        AppendUtf8(letter, unheld.problem.character);
        letter += " (" + CodePoint(unheld.problem.character) + ")";
    } else {
        letter = CodePoint(unheld.problem.character);
    }
    return place + ": " + letter + " is no character of " +
           std::string(unheld.source->displayName) +
           "; it is kept as it is, in the new font with its word";
}

}  // namespace

std::vector<std::pair<std::size_t, const Scheme*>> MostConvertedFirst(
    const std::map<const Scheme*, std::size_t>& convertedFrom) {
    std::vector<std::pair<std::size_t, const Scheme*>> counts;
    for (const auto& [scheme, count] : convertedFrom) {
        counts.emplace_back(count, scheme);
    }
    std::sort(std::begin(counts), std::end(counts), std::greater{});
    return counts;
}

void SayDocumentReport(const DocumentOptions& options, const std::string& name,
                       const DocumentReport& report, const Say& sayAsIs,
                       const ControlNames& controls) {
    const auto say = [&sayAsIs](const std::string& message) { sayAsIs(ShownMessage(message)); };
    if (report.unknown) {
        const PlacedProblem& unknown = *report.unknown;
        const Scheme& source = SourceOf(options, unknown);
        const char32_t character =
            CharacterOfUnit(source, options.conversion, unknown.problem.character);
        throw Error(
            ErrorKind::unknownCharacter,
            CannotWriteMessage(Place(name, unknown),
                               DescribeUnit(source, options.conversion, unknown.problem.character),
                               *options.to, controls),
            ErrorPlace::InParagraph(unknown.part, unknown.paragraph, character));
    }
    for (std::size_t i = 0; i < report.ambiguous.size() && i < kMostWarningsShown; ++i) {
        say(AmbiguousMessage(
            Place(name, report.ambiguous[i]),
            DescribeLetter(SourceOf(options, report.ambiguous[i]), options.conversion,
                           report.ambiguous[i].problem.character)));
    }
    if (report.ambiguous.size() > kMostWarningsShown) {
        say(MoreAmbiguousMessage(name, report.ambiguous.size()));
    }
    for (std::size_t i = 0; i < report.unheld.size() && i < kMostWarningsShown; ++i) {
        say(UnheldMessage(Place(name, report.unheld[i]), report.unheld[i]));
    }
    const std::size_t unheldTold = std::min(report.unheld.size(), kMostWarningsShown);
    if (report.unheldCount > unheldTold) {
        say(name + ": " + std::to_string(report.unheldCount - unheldTold) +
            " more characters that are no characters of their fonts");
    }
    if (!report.left.empty()) {
        std::string left = name + ": left as it was, not converted: ";
        for (std::size_t i = 0; i < report.left.size(); ++i) {
            left += (i == 0 ? "" : "; ") + report.left[i];
        }
        if (report.moreLeft > 0) {
            left += "; and " + std::to_string(report.moreLeft) + " more";
        }
        say(left);
    }
    if (report.replaced > 0) {
        say(ReplacedMessage(name, report.replaced, *options.to));
    }
    if (report.leftInRoman.words > 0) {
        say(name + ": " + LeftInRomanMessage(report.leftInRoman));
    }
    if (options.sources == SourceFonts::any) {
        if (report.readAsTyped) {
            say(name + ": no text is in one of the fonts; read as " +
                std::string(report.readAsTyped->scheme->name) + ", which its text is" +
                (report.readAsTyped->sure ? "" : " likely") + " in (" +
                report.readAsTyped->evidence + ")");
        }
        say(name + ": " + Summary(report));
    }
}

}  // namespace akkharin::document
