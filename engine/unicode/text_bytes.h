#pragma once

// The bytes that shape a text file: a line ends in LF, or CR LF as Windows writes it, and a Ctrl-Z
// is where a DOS editor marked the end of the text.

namespace akkharin {

inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr char kEndOfInput = '\x1A';

}  // namespace akkharin
