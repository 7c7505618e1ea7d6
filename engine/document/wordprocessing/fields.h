#pragma once

#include <cstddef>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "word_names.h"
#include "xml_part.h"

namespace akkharin::document::word {

// The stretch of a field's code that Word shows: a MACROBUTTON's display text, after the
// macro's name, and a QUOTE's text, quoted or up to its first switch, which updating the field
// puts back in its result. Nothing of any other field.
std::pair<std::size_t, std::size_t> ShownStretch(std::u32string_view code);

// Text of a field that Word shows outside the paragraph's text: a text form field's default
// (w:ffData), which the field's result takes when the form is reset, to be read in the fonts of
// run (the field's result, or its start); or the code of a field that is an attribute
// (w:fldSimple).
struct FieldText {
    pugi::xml_attribute formDefault;
    pugi::xml_node run;
    pugi::xml_node simpleField;
};

struct ParagraphFields {
    // For each field code element that Word shows some of, the stretch it shows.
    std::map<pugi::xml_node, std::pair<std::size_t, std::size_t>> shownCode;
    std::vector<FieldText> outside;  // in the order of the paragraph
};

// The fields of the paragraph, what they hold charged to charge as the part's.
ParagraphFields ReadFields(pugi::xml_node paragraph, const WordNames& w, BudgetCharge& charge,
                           const std::string& part);

}  // namespace akkharin::document::word
