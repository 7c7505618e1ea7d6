#pragma once

#include "akkharin/fonts.h"
#include "convert_dialogue_files.h"
#include "convert_dialogue_user.h"

namespace akkharin {

// The "Convert a File" command from its first message to its last. chosenFont is the main window's
// font code: it takes the code chosen in the font dialog and is left alone by a run that ends
// before that. A FileError from converting or closing is not caught here; both files are closed,
// the output first, before it reaches the caller.
void RunConvertFileDialogue(ConvertDialogueUser& user, ConvertDialogueFiles& files,
                            TargetFont& chosenFont);

// The same with the files on disk.
void RunConvertFileDialogue(ConvertDialogueUser& user, TargetFont& chosenFont);

}  // namespace akkharin
