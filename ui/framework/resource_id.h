#pragma once

#include <windows.h>

namespace akkharin {

// MAKEINTRESOURCEA without its C cast: a resource number passed where a name is expected.
inline LPCSTR ResourceNumber(unsigned id) {
    return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}

}  // namespace akkharin
