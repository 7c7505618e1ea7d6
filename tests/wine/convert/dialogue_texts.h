/*
 * Holds the texts that the tests expect in the program's message boxes, so a change of wording in
 * the program has to be repeated here.
 */
#pragma once

#include <string>

namespace akkharin::wine {

// The program's own texts, exactly as it shows them.
inline constexpr char kAppName[] = "Akkharin";
inline constexpr char kFirstMessage[] = "First, we select the file we wish to convert.";
inline constexpr char kSecondMessage[] =
    "Now we must enter a filename for the new file we will create";
// Expected for a wrong output name as well, although it speaks of the file to import.
inline constexpr char kWrongExtension[] = "The file to import must have the '.txt' file extention!";
inline constexpr char kSameNames[] =
    "The input file and the output file must have different names.";
inline constexpr char kFinished[] = "Finished Translating!";

// The breaks differ on purpose of matching: \n\n before the path, \r\r after it.
inline std::string OpenFailureMessage(const std::string& path) {
    return "Unable to open file:\n\n" + path +
           "\r\rMake certain that the file is not opened in your word processor.\r\rIf the file "
           "is open in your word processor, the file is locked by the word processor.";
}

}  // namespace akkharin::wine
