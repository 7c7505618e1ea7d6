#include <windows.h>

#include "akkharin_app.h"

namespace {

// The one application object, alive for the whole process.
akkharin::CAkkharinApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return theApp.Run(instance);
}
