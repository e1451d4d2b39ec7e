// Reads picture files back for tests: a PNG as indices (palette images)
// or RGB bytes, an animated GIF as its whole frames with their delays.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Decodes picture files with libpng and giflib into plain vectors that a test can compare
// directly. Both readers return by value and set ok last, so a file that cannot be opened or
// decoded comes back with ok false and nothing else filled in. PNG rows end up back to back in one
// buffer, while GIF images are drawn one after another onto a canvas that is copied out after
// each.
struct ReadPicture {
    bool ok = false;
    int width = 0, height = 0;
    int colourType = -1;
    int bitDepth = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;  // palette images
    std::vector<std::uint8_t> data;  // an index a pixel (palette) or R, G, B
};

// A libpng error jumps back to the setjmp below. rows is declared before it so that its destructor
// still runs, and a fresh ReadPicture is returned because r may be half filled by then.
inline ReadPicture readPng(const std::string& path) {
    ReadPicture r;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return r;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return ReadPicture{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    r.width = static_cast<int>(png_get_image_width(png, info));
    r.height = static_cast<int>(png_get_image_height(png, info));
    r.colourType = png_get_color_type(png, info);
    // Must be read before png_read_update_info, which would report 8 once the packing transform
    // applies.
    r.bitDepth = png_get_bit_depth(png, info);
    if (r.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int k = 0; k < count; ++k) r.palette.push_back({colours[k].red, colours[k].green, colours[k].blue});
    }
    // Spreads pixels of under 8 bits to a byte each. It has to come before the update so that
    // rowBytes counts unpacked bytes: 33 pixels of 4 bits take 17 bytes in the file but 33 here.
    png_set_packing(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    r.data.resize(rowBytes * static_cast<std::size_t>(r.height));
    rows.resize(static_cast<std::size_t>(r.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = r.data.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    r.ok = true;
    return r;
}

struct ReadGif {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::vector<std::uint8_t>> frames;  // whole frames, composed as a viewer shows them
    std::vector<int> delays;                        // hundredths of a second
    bool loops = false;                             // the looping application extension
};

inline ReadGif readGif(const std::string& path) {
    ReadGif r;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return r;
    if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap) {
        DGifCloseFile(gif, &err);
        return r;
    }
    r.width = gif->SWidth;
    r.height = gif->SHeight;
    for (int k = 0; k < gif->SColorMap->ColorCount; ++k) {
        const GifColorType c = gif->SColorMap->Colors[k];
        r.palette.push_back({c.Red, c.Green, c.Blue});
    }
    // Carries over from image to image: each one overwrites its own rectangle and the rest keeps
    // the frame before. A one-pixel image at left 36, top 10 on a width of 37 lands at 10 * 37 +
    // 36 = 406.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
                r.loops = true;
        }
        // An image without a graphics control block gets delay 0, which keeps delays and frames
        // the same length.
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        r.delays.push_back(gcb.DelayTime);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(r.width) +
                       static_cast<std::size_t>(d.Left + x)] =
                    image.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.Width) +
                                     static_cast<std::size_t>(x)];
        r.frames.push_back(canvas);
    }
    DGifCloseFile(gif, &err);
    r.ok = true;
    return r;
}
