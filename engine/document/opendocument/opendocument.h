#pragma once

#include "document_format.h"

namespace akkharin::document {

// Converts the text of an OpenDocument text package (.odt): the body of content.xml with its
// tables, frames, notes and annotations, and the headers and footers of styles.xml. A character's
// font is found as LibreOffice finds it: the styles of the spans around it, innermost first, then
// the paragraph's style, each with its parents, then the default paragraph style. Converted text
// is put in a span of an automatic style that gives it the new font and nothing else, so that it
// keeps every other property of the text around it.
const DocumentFormat& OpenDocumentFormat();

}  // namespace akkharin::document
