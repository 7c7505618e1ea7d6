#pragma once

#include "document_format.h"

namespace akkharin::document {

// Converts the text of every story of a WordprocessingML package (.docx, .docm): the body,
// headers, footers, footnotes, endnotes, comments and the glossary, with their tables, text boxes
// and ruby. A character's font is found as Word finds it: the run's own properties, its character
// style, the paragraph's style, each with the styles it is based on, then the document's
// defaults, theme fonts resolved, and of the run's four fonts the one Word shows the character in
// (font_slot.h); a w:sym names its own font. Converted text gets the new font as the run's own
// property, a run split where only part of its text is converted; a run whose text does not
// change is not touched.
const DocumentFormat& WordprocessingFormat();

}  // namespace akkharin::document
