#pragma once

// The controls that messages name, each as every front end spells it: one table
// (control_names.cpp), a row for each control and a column for each front end.

#include <string>

#include "akkharin/error.h"

namespace akkharin {

enum class Control {
    source,
    target,
    mDot,
    lineEnd,
    replaceUnknown,
    unicodeFont,
    onlyFont,
    allText,
    sinhalaZwj,
    devanagariZwj,
    bengaliVa,
    scriptFont,
    schemeList,
    detect
};

// The control as the front end spells it: "--from", "source=".
std::string NameOf(Control control, FrontEnd frontEnd);

// The control as OptionValues names it, for a program to tell which option failed: "mDot"; empty
// for the list of schemes, which is no option.
std::string OptionOf(Control control);

// The control given a value, "--from FONT" or "source=FONT".
std::string WithValue(Control control, FrontEnd frontEnd, const std::string& value);

}  // namespace akkharin
