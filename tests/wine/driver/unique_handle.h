#pragma once

#include <windows.h>

#include "unique_resource.h"

namespace akkharin::wine {

struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel handle (process, thread, event, file) closed once. Calls answer a failure with null
// (CreateProcess, CreateEvent) or with INVALID_HANDLE_VALUE (CreateFile): neither holds anything.
using UniqueHandle = UniqueResource<HANDLE, CloseKernelHandle, nullptr, -1>;
using UniqueFile = UniqueHandle;

}  // namespace akkharin::wine
