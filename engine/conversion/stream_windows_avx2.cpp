// Built with -mavx2 on x86-64 alone; StreamConverter calls it only where the processor has AVX2.
#include "conversion/stream_windows_body.h"

namespace akkharin::stream_windows {

char* PlainWindowsAvx2(const Plain& plain, const char* in, std::size_t& at, std::size_t end,
                       char* out) {
    return ConvertPlainWindows<Avx2>(plain, in, at, end, out);
}

}  // namespace akkharin::stream_windows
