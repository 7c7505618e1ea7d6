#pragma once

#include <windows.h>

#include "unique_resource.h"

namespace akkharin::wine {

struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel handle (process, thread, event) closed once; null holds nothing.
using UniqueHandle = UniqueResource<HANDLE, CloseKernelHandle>;
// A file opened with CreateFile, which answers INVALID_HANDLE_VALUE (-1) on failure, not null.
using UniqueFile = UniqueResource<HANDLE, CloseKernelHandle, -1>;

}  // namespace akkharin::wine
