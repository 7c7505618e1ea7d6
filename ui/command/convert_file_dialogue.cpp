#include "convert_file_dialogue.h"

#include <memory>
#include <optional>
#include <string>

#include "akkharin/text_file.h"
#include "file_name_checks.h"

namespace akkharin {

namespace {

constexpr const char* kWrongExtension = "The file to import must have the '.txt' file extention!";

std::string OpenFailureMessage(const std::string& path) {
    return "Unable to open file:\n\n" + path +
           "\r\rMake certain that the file is not opened in your word processor."
           "\r\rIf the file is open in your word processor, the file is locked by the word "
           "processor.";
}

}  // namespace

void RunConvertFileDialogue(ConvertDialogueUser& user, ConvertDialogueFiles& files,
                            TargetFont& chosenFont) {
    user.ShowMessage("First, we select the file we wish to convert.");
    const std::string filter = "Text Files (*.txt)|*.txt||";

    const std::optional<std::string> inputPath = user.PickInputFile(filter);
    if (!inputPath) {
        return;
    }
    if (!HasTextFileExtension(*inputPath)) {
        user.ShowMessage(kWrongExtension);
        return;
    }
    // Held from here to the end, so that no spelling of the same file can be opened as the output.
    const std::unique_ptr<TextReader> input = files.OpenInput(*inputPath);
    if (!input) {
        user.ShowMessage(OpenFailureMessage(*inputPath));
        return;
    }

    user.ShowMessage("Now we must enter a filename for the new file we will create");
    const std::optional<std::string> outputPath = user.PickOutputFile(filter);
    if (!outputPath) {
        return;
    }
    if (!HasTextFileExtension(*outputPath)) {
        user.ShowMessage(kWrongExtension);
        return;
    }
    if (AreSameFileName(*inputPath, *outputPath)) {
        user.ShowMessage("The input file and the output file must have different names.");
        return;
    }
    // Declared after the input so that every way out closes the output first.
    const std::unique_ptr<TextWriter> output = files.OpenOutput(*outputPath);
    if (!output) {
        user.ShowMessage(OpenFailureMessage(*outputPath));
        return;
    }

    const std::optional<TargetFont> font = user.ChooseFont();
    if (!font) {
        return;
    }
    chosenFont = *font;
    // Emptied only now: a user who cancels the font dialog has not lost the file they picked.
    output->Empty();

    ConvertTextFile(*input, *output, chosenFont);
    // Both stay held while this shows: the output is complete on disk only once it is closed.
    user.ShowMessage("Finished Translating!");
    input->Close();
    output->Close();
}

void RunConvertFileDialogue(ConvertDialogueUser& user, TargetFont& chosenFont) {
    DiskFiles files;
    RunConvertFileDialogue(user, files, chosenFont);
}

}  // namespace akkharin
