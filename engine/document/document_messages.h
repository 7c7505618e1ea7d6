#pragma once

// What a document's conversion says, in the words of the command line (text/messages.h).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "convert_document.h"
#include "text/messages.h"

namespace akkharin::document {

// The schemes that text was converted from, the most characters first.
std::vector<std::pair<std::size_t, const Scheme*>> MostConvertedFirst(
    const std::map<const Scheme*, std::size_t>& convertedFrom);

// Says the warnings of a finished conversion of the document named name through say: the places
// written ambiguously, the characters replaced and, from every font, what was converted from each
// ("converted 412 characters from LeedsBit PaliTranslit and 56 from CSX"). Throws
// Error, saying nothing, when a character could not be written.
void SayDocumentReport(const DocumentOptions& options, const std::string& name,
                       const DocumentReport& report, const Say& say,
                       const ControlNames& controls = {});

}  // namespace akkharin::document
