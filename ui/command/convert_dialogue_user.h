#pragma once

#include <optional>
#include <string>

#include "akkharin/fonts.h"

namespace akkharin {

// What the convert dialogue asks of the person at the screen. The Win32 side shows real message
// boxes, pickers and the font dialog; tests answer from a script.
class ConvertDialogueUser {
  public:
    virtual ~ConvertDialogueUser() = default;

    // A box with one OK button and the exclamation icon; returns once it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // The full path chosen, or nullopt for any end of the picker but OK.
    virtual std::optional<std::string> PickInputFile(const std::string& filter) = 0;
    virtual std::optional<std::string> PickOutputFile(const std::string& filter) = 0;
    // The code chosen with OK; nullopt on Cancel and when the dialog could not be created, since in
    // neither case does the dialog hold a code.
    virtual std::optional<TargetFont> ChooseFont() = 0;
};

}  // namespace akkharin
