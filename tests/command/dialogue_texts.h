#pragma once

#include <string>

// The timeline entries of the dialogue, spelt out here letter for letter (the program's own typos
// included) so that a changed text fails the tests.
namespace akkharin::test::said {

inline const std::string kFirst = "message: First, we select the file we wish to convert.";
inline const std::string kPickInput = "pick input: Text Files (*.txt)|*.txt||";
inline const std::string kWrongExtension =
    "message: The file to import must have the '.txt' file extention!";
inline const std::string kSecond =
    "message: Now we must enter a filename for the new file we will create";
inline const std::string kPickOutput = "pick output: Text Files (*.txt)|*.txt||";
inline const std::string kSameNames =
    "message: The input file and the output file must have different names.";
inline const std::string kChooseFont = "choose font";
inline const std::string kFinished = "message: Finished Translating!";

inline std::string OpenFailure(const std::string& path) {
    return "message: Unable to open file:\n\n" + path +
           "\r\rMake certain that the file is not opened in your word processor.\r\rIf the file is "
           "open in your word processor, the file is locked by the word processor.";
}

}  // namespace akkharin::test::said
