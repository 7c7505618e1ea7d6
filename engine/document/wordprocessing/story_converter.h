#pragma once

#include "data_store.h"
#include "font_table.h"
#include "paragraph_text.h"
#include "theme_fonts.h"
#include "word_names.h"
#include "word_styles.h"
#include "xml_part.h"

namespace akkharin::document::word {

// Converts the paragraphs of one story part (the document, a header, the notes) and the data its
// bound controls show. Returns whether any text changed.
bool ConvertStory(XmlPart& part, const WordNames& names, WordStyles& styles,
                  const ThemeFonts& theme, const FontTable& fontTable,
                  const DocumentConversion& conversion, ProblemLog& problems, DataStore& store);

}  // namespace akkharin::document::word
