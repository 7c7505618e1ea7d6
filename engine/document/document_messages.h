#pragma once

// What a document's conversion says, in the words of the command line (text/messages.h).

#include <string>

#include "convert_document.h"
#include "text/messages.h"

namespace akkharin::document {

// Says the warnings of a finished conversion of the document named name through say: the places
// written ambiguously, the characters replaced and, from every font, what was converted from each
// ("converted 412 characters from LeedsBit PaliTranslit and 56 from CSX"). Throws
// ConversionFailure, saying nothing, when a character could not be written.
void SayDocumentReport(const DocumentOptions& options, const std::string& name,
                       const DocumentReport& report, const Say& say);

}  // namespace akkharin::document
