#include "document_messages.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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
        return "converted nothing: no text is in one of the fonts";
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
                       const DocumentReport& report, const Say& say, const ControlNames& controls) {
    if (report.unknown) {
        throw ConversionFailure(
            CannotWriteMessage(Place(name, *report.unknown),
                               DescribeUnit(SourceOf(options, *report.unknown), options.conversion,
                                            report.unknown->problem.character),
                               *options.to, controls));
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
    if (report.replaced > 0) {
        say(ReplacedMessage(name, report.replaced, *options.to));
    }
    if (options.sources == SourceFonts::any) {
        say(name + ": " + Summary(report));
    }
}

}  // namespace akkharin::document
