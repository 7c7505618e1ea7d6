/*
 * Copies pixels from the screen into an Image and writes images as BMP files. SaveScreenshot runs
 * the whole path: it raises and repaints the window, gives it time, captures its rectangle and
 * writes the file. The capture reads the screen and not the window, so whatever lies in front is
 * captured too. Image has packed RGB rows from the top, while bitmaps have padded BGR rows, so
 * both directions convert row by row. A failed capture gives an empty Image, which WriteBmp
 * refuses.
 */
#include "screenshot.h"

#include <filesystem>
#include <fstream>

#include "gdi.h"

namespace akkharin::wine {
namespace {

// DIB rows hold blue, green, red and are padded to four bytes.
int DibStride(int width) {
    // Rounds up to a multiple of four: 5 pixels take 15 bytes and are stored in 16.
    return (width * 3 + 3) & ~3;
}

}  // namespace

Image CaptureScreenRect(const RECT& rect) {
    Image image;
    image.width = rect.right - rect.left;
    image.height = rect.bottom - rect.top;
    if (image.width <= 0 || image.height <= 0) {
        return Image{};
    }

    const WindowDC screen = BorrowDC(nullptr);
    const MemoryDC memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = image.width;
    format.bmiHeader.biHeight = -image.height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory behind bits belongs to the bitmap, so it has to be copied out before the
    // bitmap goes at the end of the function.
    const GdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap.get() == nullptr || bits == nullptr) {
        return Image{};
    }
    {
        // The inner scope ends the selection straight after the copy, so the bitmap is out of the
        // DC before either is deleted.
        const Selection selected = Select(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, image.width, image.height, screen.get(), rect.left, rect.top,
               SRCCOPY | CAPTUREBLT);
    }
    // GDI may batch its drawing; the flush makes sure the copy has finished before the pixels are
    // read directly.
    GdiFlush();

    const int stride = DibStride(image.width);
    const auto* source = static_cast<const std::uint8_t*>(bits);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = source + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* out = image.rgb.data() + static_cast<std::ptrdiff_t>(y) * image.width * 3;
        for (int x = 0; x < image.width; ++x) {
            // Swaps blue and red; green stays in the middle.
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return image;
}

Image CaptureWindow(HWND window) {
    // If the call fails, the rectangle stays all zero and the capture comes back empty.
    RECT rect{};
    GetWindowRect(window, &rect);
    return CaptureScreenRect(rect);
}

bool WriteBmp(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    const int stride = DibStride(image.width);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = image.width;
    // A positive height means that the bottom row is stored first, so the loop below takes the
    // image's rows from the end.
    info.biHeight = image.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride) * image.height;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow both headers directly, at 14 + 40 = 54. A 5 by 2 image adds two rows of 16
    // bytes, 86 in all.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;

    // Starts zeroed, so the padding at the end of each row needs no separate step.
    std::vector<char> rows(info.biSizeImage);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in =
            image.rgb.data() + static_cast<std::ptrdiff_t>(image.height - 1 - y) * image.width * 3;
        char* out = rows.data() + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < image.width; ++x) {
            out[3 * x] = static_cast<char>(in[3 * x + 2]);
            out[3 * x + 1] = static_cast<char>(in[3 * x + 1]);
            out[3 * x + 2] = static_cast<char>(in[3 * x]);
        }
    }

    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    out.close();
    return static_cast<bool>(out);
}

bool SaveScreenshot(HWND window, const std::string& path) {
    // Puts the window in front of its neighbours without moving, resizing or activating it, so
    // that the focus stays where the test left it.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // The window's thread paints before it answers a message sent after the invalidation; the
    // X server may need a moment more to show it.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    Sleep(300);
    return WriteBmp(path, CaptureWindow(window));
}

}  // namespace akkharin::wine
