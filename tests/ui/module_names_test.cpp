/*
 * Checks how the application name and the help file's path are cut from an executable's path. The
 * name runs from the last separator to the last dot after it; the help path keeps the folder and
 * has .HLP in place of the extension, or appended if there is none.
 */
#include "framework/module_names.h"

#include <gtest/gtest.h>

namespace akkharin {
namespace {

struct NamesCase {
    const char* name;
    // A backslash, a slash or a drive's colon ends the folder part.
    const char* exePath;
    const char* appName;
    const char* helpPath;
};

TEST(ModuleNames, ComeFromTheExecutablesPath) {
    const NamesCase cases[] = {
        {"program's own file", R"(C:\Program Files\Akkharin\Akkharin.exe)", "Akkharin",
         R"(C:\Program Files\Akkharin\Akkharin.HLP)"},
        {"renamed, upper-case extension", R"(C:\Tools\PALI.EXE)", "PALI", R"(C:\Tools\PALI.HLP)"},
        {"only the last extension goes", R"(C:\x\akkharin.v2.exe)", "akkharin.v2",
         R"(C:\x\akkharin.v2.HLP)"},
        {"dot in a folder is no extension", R"(C:\my.tools\Akkharin)", "Akkharin",
         R"(C:\my.tools\Akkharin.HLP)"},
        {"forward slashes", "Z:/work/build/Akkharin.exe", "Akkharin", "Z:/work/build/Akkharin.HLP"},
        {"drive-relative", "C:Akkharin.exe", "Akkharin", "C:Akkharin.HLP"},
        {"name only", "Akkharin.exe", "Akkharin", "Akkharin.HLP"},
    };
    for (const NamesCase& c : cases) {
        EXPECT_EQ(ApplicationNameFromPath(c.exePath), c.appName) << c.name;
        EXPECT_EQ(HelpPathFromPath(c.exePath), c.helpPath) << c.name;
    }
}

}  // namespace
}  // namespace akkharin
