#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dialog_units.h"

namespace akkharin::wine {

// One control of a dialog template, as the resource compiler wrote it.
struct TemplateItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    DialogRect rect;
    int id = 0;  // a classic template's 16-bit id is widened with its sign (0xFFFF is -1)
    std::string className;  // the predefined classes by name: "Button", "Static", ...
    std::string text;       // empty if the template gives a resource number instead
};

// A dialog template, classic or extended.
struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    DialogRect rect;
    bool hasMenu = false;
    std::string className;  // empty: the dialog class
    std::string caption;
    int pointSize = 0;  // font, when the style has DS_SETFONT
    int weight = 0;
    bool italic = false;
    int charset = 0;
    std::string typeface;
    std::vector<TemplateItem> items;
};

// Reads a template from its resource bytes; nothing if they are cut short or malformed.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes);

// Reads the template with the given number from the resources of a module file (a Windows path)
// without running it, or from module itself. Throws std::runtime_error if there is none.
DialogTemplate LoadDialogTemplate(const std::string& modulePath, int templateId);
DialogTemplate LoadDialogTemplate(HMODULE module, int templateId);

}  // namespace akkharin::wine
