#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>
#include <utility>

#include "akkharin/text_file.h"
#include "file_error.h"
#include "raw_file.h"
#include "unicode/text_bytes.h"

namespace akkharin {

TextReader::TextReader(std::unique_ptr<RawFile> file, std::string path)
    : m_file(std::move(file)), m_path(std::move(path)), m_buffer(kTextStreamBufferSize) {}

TextReader::~TextReader() {
    try {
        Close();
    } catch (...) {
        // Only reached while the stream is abandoned; an earlier failure is the one reported.
    }
}

void TextReader::Refill() {
    m_begin = 0;
    m_end = 0;
    const std::ptrdiff_t n = m_file->Read(m_buffer);
    if (n < 0) {
        throw FileError(FileError::generic, m_path);
    }
    if (n == 0) {
        m_ended = true;
        return;
    }
    m_end = static_cast<std::size_t>(n);
    // Nothing after the first 0x1A is ever looked at, and the file is not read again.
    if (const void* stop = std::memchr(m_buffer.data(), kEndOfInput, m_end)) {
        m_end = static_cast<std::size_t>(static_cast<const char*>(stop) - m_buffer.data());
        m_ended = true;
    }
}

bool TextReader::ReadLine(std::string& line) {
    // Most lines lie whole in the buffer: one search for the LF, one copy.
    if (!m_pendingCr) {
        const char* const start = m_buffer.data() + m_begin;
        if (const void* lf = std::memchr(start, kLf, m_end - m_begin)) {
            auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            m_begin += length + 1;
            if (length > 0 && start[length - 1] == kCr) {
                --length;
            }
            line.clear();
            line.append(start, length);
            return true;
        }
    }
    return ReadLineAcrossRefills(line);
}

bool TextReader::ReadLineAcrossRefills(std::string& line) {
    line.clear();
    if (!m_file) {
        throw FileError(FileError::generic, m_path);
    }
    bool found = false;
    for (;;) {
        if (m_begin == m_end) {
            if (!m_ended) {
                Refill();
            }
            if (m_begin == m_end) {
                // The input is exhausted. A CR at its very end has no LF to pair with and is kept.
                if (std::exchange(m_pendingCr, false)) {
                    line.push_back(kCr);
                    return true;
                }
                return found;
            }
        }
        // The CR that ended the previous buffer: dropped if this one starts with its LF.
        if (std::exchange(m_pendingCr, false)) {
            if (m_buffer[m_begin] == kLf) {
                ++m_begin;
                return true;
            }
            line.push_back(kCr);
        }
        found = true;
        const char* start = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        if (const void* lf = std::memchr(start, kLf, available)) {
            std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            m_begin += length + 1;
            if (length > 0 && start[length - 1] == kCr) {
                --length;
            }
            line.append(start, length);
            return true;
        }
        std::size_t length = available;
        if (start[length - 1] == kCr) {
            m_pendingCr = true;
            --length;
        }
        line.append(start, length);
        m_begin = m_end;
    }
}

void TextReader::Close() {
    if (!m_file) {
        return;
    }
    // What is still buffered is never handed out once the stream is closed.
    m_begin = 0;
    m_end = 0;
    const std::unique_ptr<RawFile> file = std::move(m_file);
    if (!file->Close()) {
        throw FileError(FileError::diskFull, m_path);
    }
}

TextWriter::TextWriter(std::unique_ptr<RawFile> file, std::string path)
    : m_file(std::move(file)), m_path(std::move(path)), m_buffer(kTextStreamBufferSize) {}

TextWriter::~TextWriter() {
    FlushAndClose();
}

void TextWriter::Write(std::string_view text) {
    if (!m_file) {
        throw FileError(FileError::diskFull, m_path);
    }
    while (!text.empty()) {
        const void* lf = std::memchr(text.data(), kLf, text.size());
        if (!lf) {
            Append(text);
            return;
        }
        const auto plain = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        Append(text.substr(0, plain));
        Append("\r\n");
        text.remove_prefix(plain + 1);
    }
}

void TextWriter::WriteLine(std::string_view line) {
    if (!line.empty() && std::memchr(line.data(), kLf, line.size())) {
        Write(line);
        Append("\r\n");
        return;
    }
    WriteLineWithoutLf(line);
}

void TextWriter::WriteLineWithoutLf(std::string_view line) {
    assert(line.empty() || !std::memchr(line.data(), kLf, line.size()));
    if (!m_file) {
        throw FileError(FileError::diskFull, m_path);
    }
    // A line with its CR LF that fits in what is left of the buffer, short of filling it, is
    // copied straight in; a longer one goes piece by piece, writing out each full buffer.
    if (line.size() + 2 < m_buffer.size() - m_used) {
        char* const end = m_buffer.data() + m_used;
        std::memcpy(end, line.data(), line.size());
        end[line.size()] = kCr;
        end[line.size() + 1] = kLf;
        m_used += line.size() + 2;
        return;
    }
    Append(line);
    Append("\r\n");
}

void TextWriter::Append(std::string_view bytes) {
    // Most pieces are short lines that fit in what is left of the buffer.
    if (bytes.size() < m_buffer.size() - m_used) {
        std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
        m_used += bytes.size();
        return;
    }
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), m_buffer.size() - m_used);
        std::memcpy(m_buffer.data() + m_used, bytes.data(), n);
        m_used += n;
        bytes.remove_prefix(n);
        if (m_used == m_buffer.size()) {
            Flush();
        }
    }
}

// A buffer that failed to go out is dropped, not offered again: part of it may already be in the
// file, and writing it a second time would put bytes there that were never meant to follow.
void TextWriter::Flush() {
    const std::size_t n = std::exchange(m_used, 0);
    if (n > 0 && !m_file->Write(std::span<const char>(m_buffer.data(), n))) {
        throw FileError(FileError::diskFull, m_path);
    }
}

void TextWriter::Empty() {
    if (!m_file) {
        throw FileError(FileError::diskFull, m_path);
    }
    m_used = 0;
    if (!m_file->Truncate()) {
        throw FileError(FileError::diskFull, m_path);
    }
}

bool TextWriter::FlushAndClose() noexcept {
    if (!m_file) {
        return true;
    }
    const std::unique_ptr<RawFile> file = std::move(m_file);
    const std::size_t n = std::exchange(m_used, 0);
    const bool written = n == 0 || file->Write(std::span<const char>(m_buffer.data(), n));
    const bool closed = file->Close();
    return written && closed;
}

void TextWriter::Close() {
    if (!FlushAndClose()) {
        throw FileError(FileError::diskFull, m_path);
    }
}

std::unique_ptr<TextReader> OpenTextReader(const std::string& path, std::string* reason) {
    OpenedFile opened = OpenFileForReading(path);
    if (!opened.file) {
        if (reason) {
            *reason = std::move(opened.reason);
        }
        return nullptr;
    }
    return std::make_unique<TextReader>(std::move(opened.file), AbsolutePath(path));
}

std::unique_ptr<TextWriter> OpenTextWriter(const std::string& path, std::string* reason) {
    OpenedFile opened = OpenFileForWriting(path);
    if (!opened.file) {
        if (reason) {
            *reason = std::move(opened.reason);
        }
        return nullptr;
    }
    return std::make_unique<TextWriter>(std::move(opened.file), AbsolutePath(path));
}

}  // namespace akkharin
