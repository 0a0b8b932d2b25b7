/*
 * Tests the image codec: decoding PNG and JPEG to 8-bit RGBA, encoding PNG, reading a PNG's size,
 * and refusing damaged input with a reason. A small PNG writer turns a PngInput into file bytes,
 * and ExpectedRgba works out from the same samples what the decoder must return, so the two sides
 * meet only in the comparison. The writer's helpers also build files with a wrong header, checksum
 * or length. JPEG input comes from fixture files, which are compared within a tolerance or cut and
 * patched in memory.
 */
#include "engine/ImageCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using engine::ImageRgba;

// ---- A small PNG writer for building test inputs ------------------------------------------
// It stores the image data uncompressed (deflate "stored" blocks) so that any colour type,
// bit depth and interlacing can be produced, and broken files can be made on purpose.

uint32_t Crc32(const std::string& data) {
    // The CRC that PNG chunks carry, done bit by bit: it starts from all ones and is inverted at
    // the end. For the four letters "IEND" it gives AE426082, the ending of an ordinary PNG.
    uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned, because a negative char would be sign-extended and spoil the upper bits of
    // crc.
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// Highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void PutBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers type and data. A chunk is thus 12 bytes
// longer than its data, and an empty IEND is exactly 12 bytes, a number the tests below use for
// their offsets.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    PutBe32(out, static_cast<uint32_t>(data.size()));
    std::string body = type + data;
    out += body;
    PutBe32(out, Crc32(body));
    return out;
}

// Wraps raw bytes as a valid zlib stream without compressing them, so a byte of the image stays at
// a known place in the file and can be patched.
std::string ZlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    // The body runs at least once, so empty input still gets its final block.
    do {
        // A stored block keeps its length in 16 bits, so longer data is split at 65535.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        // Bit 0 marks the last block and the next two bits, both 0, mean stored. The length
        // follows with its lowest byte first, then its complement: 20 bytes give 14 00 EB FF.
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // The Adler-32 sum that ends the stream. Here a starts at 1, and unlike the block lengths the
    // result is written highest byte first.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(out, (b << 16) | a);
    return out;
}

int ChannelsOf(int colorType) {
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    // A palette pixel is one index, although it turns into three colours later.
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

struct PngInput {
    int Width = 0, Height = 0;
    int ColorType = 6, BitDepth = 8;
    bool Interlaced = false;
    // The values are as stored at BitDepth, not scaled, so with 2 bits they run from 0 to 3. For
    // colour type 3 they are palette indexes and must have an entry in Palette.
    std::vector<uint16_t> Samples; // Width * Height * channels, row-major
    std::string Palette;           // RGB triples (colour type 3)
    // One alpha byte for each palette entry with colour type 3, but 2-byte samples naming the
    // transparent colour with types 0 and 2.
    std::string Trns;              // tRNS chunk data, if any
    // Must be complete chunks, with length and CRC, as Chunk makes them; the bytes go in
    // unchanged.
    std::string Extra;             // further chunks, placed before IDAT
};

// Returns the 13 bytes of an IHDR chunk and checks nothing, so the tests can also ask for sizes
// and depths that a decoder must refuse.
std::string IhdrData(uint32_t w, uint32_t h, int depth, int colorType, int interlace) {
    std::string d;
    PutBe32(d, w);
    PutBe32(d, h);
    d += static_cast<char>(depth);
    d += static_cast<char>(colorType);
    // The compression and filter methods, for which PNG defines only 0.
    d += '\0';
    d += '\0';
    d += static_cast<char>(interlace);
    return d;
}

// Lays out the samples as PNG rows, each a filter byte and then its pixels. An interlaced image
// becomes seven smaller images, one after the other.
std::string ScanlineData(const PngInput& in) {
    const int channels = ChannelsOf(in.ColorType);
    // Writes one row from the pixels x0, x0 + dx and so on. The bit buffer is local, so a new row
    // starts on a byte border, as PNG requires.
    auto appendRow = [&](std::string& raw, int y, int x0, int dx) {
        raw += '\0'; // filter type None
        int bits = 0, acc = 0;
        for (int x = x0; x < in.Width; x += dx) {
            for (int c = 0; c < channels; ++c) {
                const uint16_t v = in.Samples[(size_t(y) * in.Width + x) * channels + c];
                if (in.BitDepth == 16) {
                    raw += static_cast<char>(v >> 8);
                    raw += static_cast<char>(v & 0xFF);
                } else if (in.BitDepth == 8) {
                    raw += static_cast<char>(v);
                } else {
                    // Small samples are packed from the high bits down: at depth 2 the values 1,
                    // 2, 3, 0 make 01101100. Depths 1, 2 and 4 divide 8, so bits hits 8 exactly.
                    acc = (acc << in.BitDepth) | v;
                    bits += in.BitDepth;
                    if (bits == 8) {
                        raw += static_cast<char>(acc);
                        acc = bits = 0;
                    }
                }
            }
        }
        // A part-filled last byte is shifted up so that its unused bits are the low ones: 13
        // one-bit pixels leave 5 bits, moved up by 3.
        if (bits > 0) raw += static_cast<char>(acc << (8 - bits));
    };
    std::string raw;
    if (!in.Interlaced) {
        for (int y = 0; y < in.Height; ++y) appendRow(raw, y, 0, 1);
        return raw;
    }
    // PNG's interlacing passes as first x, first y, step in x and step in y. A 1 by 1 image has a
    // pixel in the first pass alone.
    const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : pass) {
        // Without this a narrow image would get filter bytes for rows that have no pixels, and the
        // decoder would read them as image data. Passes that start below the image need no check,
        // as their loop does not run.
        if (p[0] >= in.Width) continue; // empty pass: no rows at all
        for (int y = p[1]; y < in.Height; y += p[3]) appendRow(raw, y, p[0], p[2]);
    }
    return raw;
}

std::string BuildPng(const PngInput& in) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += Chunk("IHDR", IhdrData(in.Width, in.Height, in.BitDepth, in.ColorType, in.Interlaced ? 1 : 0));
    // The order matters: PLTE has to come before tRNS, and both before IDAT.
    if (!in.Palette.empty()) png += Chunk("PLTE", in.Palette);
    if (!in.Trns.empty()) png += Chunk("tRNS", in.Trns);
    png += in.Extra;
    png += Chunk("IDAT", ZlibStored(ScanlineData(in)));
    png += Chunk("IEND", "");
    return png;
}

// What every decoder must produce for PngInput: 8-bit RGBA, tRNS applied, 16-bit rounded.
std::vector<uint8_t> ExpectedRgba(const PngInput& in) {
    const int channels = ChannelsOf(in.ColorType);
    const int maxValue = (1 << in.BitDepth) - 1;
    auto to8 = [&](uint16_t v) -> uint8_t {
        // At 16 bits this rounds to the nearest step of 257: 928 gives 4, while its high byte
        // alone would give 3. Smaller depths are stretched to the full range, so 2 out of 3
        // becomes 170.
        return static_cast<uint8_t>(in.BitDepth == 16 ? (v + 128) / 257 : v * 255 / maxValue);
    };
    auto trnsSample = [&](int i) {
        // Through uint8_t first, because a char above 7F may be negative and would fill the upper
        // byte with ones.
        return uint16_t((uint8_t(in.Trns[2 * i]) << 8) | uint8_t(in.Trns[2 * i + 1]));
    };
    std::vector<uint8_t> out;
    for (int i = 0; i < in.Width * in.Height; ++i) {
        const uint16_t* s = &in.Samples[size_t(i) * channels];
        uint8_t r, g, b, a = 255;
        if (in.ColorType == 3) {
            r = in.Palette[s[0] * 3];
            g = in.Palette[s[0] * 3 + 1];
            b = in.Palette[s[0] * 3 + 2];
            // tRNS may be shorter than the palette; entries beyond its end keep the alpha of 255
            // set above.
            if (s[0] < in.Trns.size()) a = in.Trns[s[0]];
        } else if (in.ColorType == 0 || in.ColorType == 4) {
            r = g = b = to8(s[0]);
            if (in.ColorType == 4) a = to8(s[1]);
            // Compared before scaling: two 16-bit values may round to the same 8-bit grey, but
            // only the exact one is transparent.
            if (in.ColorType == 0 && !in.Trns.empty() && s[0] == trnsSample(0)) a = 0;
        } else {
            r = to8(s[0]);
            g = to8(s[1]);
            b = to8(s[2]);
            if (in.ColorType == 6) a = to8(s[3]);
            // The pixel vanishes only if its red, green and blue samples all match.
            if (in.ColorType == 2 && !in.Trns.empty() && s[0] == trnsSample(0) && s[1] == trnsSample(1) &&
                s[2] == trnsSample(2))
                a = 0;
        }
        out.insert(out.end(), {r, g, b, a});
    }
    return out;
}

struct FormatCase {
    const char* Name;
    int ColorType, BitDepth, Width, Height;
    bool Interlaced, WithTrns;
    // Has a default, so the cases can leave it out.
    bool WithColourChunks = false;
};

// Builds the samples for a case from a fixed seed, so a failing case fails the same way on the
// next run.
PngInput MakeInput(const FormatCase& c) {
    PngInput in;
    in.Width = c.Width;
    in.Height = c.Height;
    in.ColorType = c.ColorType;
    in.BitDepth = c.BitDepth;
    in.Interlaced = c.Interlaced;
    const int channels = ChannelsOf(c.ColorType);
    const uint32_t maxValue = (1u << c.BitDepth) - 1;
    uint32_t seed = 12345;
    // The comma runs the step first and then returns the new seed without its low 8 bits, which
    // repeat after short cycles in this kind of generator.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < c.Width * c.Height * channels; ++i) {
        // At 16 bits the value is rebuilt below as a multiple of 257, plus 157 for even i. The
        // largest, 255 * 257 + 157, would be 65692, hence the limit of 65535.
        uint32_t v = next() % (maxValue + 1);
        // 16-bit samples just below a multiple of 257 tell rounding from truncation.
        if (c.BitDepth == 16) v = std::min<uint32_t>(65535, (v % 256) * 257 + (i % 2 ? 0 : 257 - 100));
        in.Samples.push_back(static_cast<uint16_t>(v));
    }
    if (c.ColorType == 3) {
        // One entry for each possible index, so no sample can point past the palette: 4 entries at
        // depth 2, 256 at depth 8. Large results are cut to a byte, which does no harm because
        // ExpectedRgba reads the same stored bytes.
        for (uint32_t i = 0; i <= maxValue; ++i) in.Palette += {char(i * 40), char(255 - i * 7), char(i * 3 + 1)};
        if (c.WithTrns) in.Trns = std::string("\x00\x80", 2); // entries 2.. stay opaque
    } else if (c.WithTrns) {
        // Transparent colour = the first pixel's colour; every third pixel is made that colour.
        for (int ch = 0; ch < channels; ++ch) {
            // Two bytes a sample whatever the depth: a 4-bit grey of 9 is written 00 09.
            in.Trns += static_cast<char>(in.Samples[ch] >> 8);
            in.Trns += static_cast<char>(in.Samples[ch] & 0xFF);
        }
        // Pixels 0, 3, 6 and so on take the colour, so the match is also met away from the first
        // pixel.
        for (int i = 0; i < c.Width * c.Height; i += 3)
            for (int ch = 0; ch < channels; ++ch) in.Samples[size_t(i) * channels + ch] = in.Samples[ch];
    }
    if (c.WithColourChunks) // gamma 1.0 and an sRGB intent: both must be ignored, not applied
        in.Extra = Chunk("gAMA", std::string("\x00\x01\x86\xA0", 4)) + Chunk("sRGB", std::string(1, '\0'));
    return in;
}

class PngFormats : public ::testing::TestWithParam<FormatCase> {};

// Runs once for each case listed below: samples are made, written as a PNG, decoded and compared
// with the separately computed pixels.
TEST_P(PngFormats, ExpandToRgba8) {
    const PngInput in = MakeInput(GetParam());
    std::string error;
    auto image = engine::DecodePng(BuildPng(in), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Width, in.Width);
    EXPECT_EQ(image->Height, in.Height);
    EXPECT_EQ(image->Pixels, ExpectedRgba(in));
}

// The values are name, colour type, bit depth, width, height, interlaced and tRNS. Sizes such as
// 13 pixels at 1 bit end a row inside a byte. The names become test names, so they must be unique
// and hold no spaces.
INSTANTIATE_TEST_SUITE_P(ImageCodec, PngFormats,
                         ::testing::Values(FormatCase{"Gray1", 0, 1, 13, 3, false, false},
                                           FormatCase{"Gray4Trns", 0, 4, 7, 5, false, true},
                                           FormatCase{"Gray8", 0, 8, 5, 4, false, false},
                                           FormatCase{"GrayAlpha8", 4, 8, 6, 3, false, false},
                                           FormatCase{"GrayAlpha16", 4, 16, 4, 4, false, false},
                                           FormatCase{"Rgb8", 2, 8, 9, 2, false, false},
                                           FormatCase{"Rgb8Trns", 2, 8, 9, 4, false, true},
                                           FormatCase{"Rgb16Trns", 2, 16, 5, 3, false, true},
                                           FormatCase{"Rgba16", 6, 16, 3, 7, false, false},
                                           FormatCase{"Palette2Trns", 3, 2, 11, 3, false, true},
                                           FormatCase{"Palette8", 3, 8, 4, 4, false, false},
                                           FormatCase{"Rgba8Interlaced", 6, 8, 11, 7, true, false},
                                           FormatCase{"Gray2Interlaced", 0, 2, 9, 5, true, false},
                                           FormatCase{"Rgba8InterlacedTiny", 6, 8, 1, 1, true, false},
                                           FormatCase{"Rgba8ColourChunks", 6, 8, 5, 5, false, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An image whose alpha runs through every value, with colour kept under alpha 0.
ImageRgba VariedAlphaImage(int w, int h) {
    ImageRgba image;
    image.Width = w;
    image.Height = h;
    uint32_t seed = 99;
    for (int i = 0; i < w * h; ++i) {
        seed = seed * 1664525u + 1013904223u;
        image.Pixels.push_back(static_cast<uint8_t>(seed >> 24));
        image.Pixels.push_back(static_cast<uint8_t>(seed >> 16));
        image.Pixels.push_back(static_cast<uint8_t>(seed >> 8));
        // Every third pixel is fully transparent and the others take the low byte of i, so alpha
        // 255 first turns up at pixel 257 or later, 255 being a multiple of 3. Small images cover
        // only a few values.
        image.Pixels.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : i));
    }
    // The first pixel gets a known colour under alpha 0, so an encoder that clears or
    // premultiplies hidden colour is caught even in the smallest image. It needs an image of at
    // least one pixel.
    const uint8_t corner[4] = {255, 128, 7, 0};
    std::copy(corner, corner + 4, image.Pixels.begin());
    return image;
}

TEST(ImageCodec, PngRoundTripIsBitExactAtEveryCompressionLevel) {
    const ImageRgba image = VariedAlphaImage(67, 33);
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string png = engine::EncodePng(image, level);
        ASSERT_FALSE(png.empty());
        // Standard 8-bit RGBA, not interlaced.
        ASSERT_GT(png.size(), 29u);
        // Offsets in the file: 8 bytes of signature, 4 of length and 4 of type put the width at 16
        // and the height at 20. Depth, colour type and interlacing are then at 24, 25 and 28.
        EXPECT_EQ(png[24], 8);
        EXPECT_EQ(png[25], 6);
        EXPECT_EQ(png[28], 0);
        EXPECT_EQ(engine::ReadPngSize(png), std::make_pair(67, 33));
        std::string error;
        auto back = engine::DecodePng(png, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->Width, 67);
        EXPECT_EQ(back->Height, 33);
        EXPECT_EQ(back->Pixels, image.Pixels);
    }
    // Leaving out the level means 6, and the same image gives the same bytes again.
    EXPECT_EQ(engine::EncodePng(image), engine::EncodePng(image, 6));
}

TEST(ImageCodec, EncodePngRefusesInconsistentImages) {
    ImageRgba empty;
    EXPECT_EQ(engine::EncodePng(empty), "");
    ImageRgba wrongSize = VariedAlphaImage(4, 4);
    // 63 bytes where 4 * 4 * 4 = 64 are needed.
    wrongSize.Pixels.pop_back();
    EXPECT_EQ(engine::EncodePng(wrongSize), "");
    ImageRgba negative;
    // Two negative sides multiply to a positive 4, so 16 bytes fit the product. Only a check of
    // the sides themselves refuses this image.
    negative.Width = -2;
    negative.Height = -2;
    negative.Pixels.resize(16);
    EXPECT_EQ(engine::EncodePng(negative), "");
    ImageRgba tooWide;
    tooWide.Width = engine::MaxImageDimension + 1;
    tooWide.Height = 1;
    // The buffer has the right size, so the side limit is the only ground for refusal.
    tooWide.Pixels.resize(size_t(tooWide.Width) * 4);
    EXPECT_EQ(engine::EncodePng(tooWide), "");
}

TEST(ImageCodec, ReadPngSizeReadsOnlyAValidHeader) {
    const std::string png = engine::EncodePng(VariedAlphaImage(5, 3));
    EXPECT_EQ(engine::ReadPngSize(png), std::make_pair(5, 3));
    // 33 bytes are the signature's 8 and the IHDR chunk's 25. One byte less, as in the list below,
    // cuts into the CRC and is refused.
    EXPECT_EQ(engine::ReadPngSize(png.substr(0, 33)), std::make_pair(5, 3)); // header alone is enough

    // The header is reported as written, larger than the decode limit too.
    std::string huge = "\x89PNG\r\n\x1a\n" + Chunk("IHDR", IhdrData(20000, 30000, 8, 6, 0));
    EXPECT_EQ(engine::ReadPngSize(huge), std::make_pair(20000, 30000));

    std::string badCrc = png;
    // The CRC of IHDR fills bytes 29 to 32, so this changes the checksum and leaves the size
    // itself intact.
    badCrc[30] ^= 0x01;
    std::string badType = png;
    // The chunk type starts at byte 12, right after signature and length.
    badType[12] = 'X';
    const std::string zero = "\x89PNG\r\n\x1a\n" + Chunk("IHDR", IhdrData(0, 3, 8, 6, 0));
    // One more than the largest size PNG allows, and too large for a 32-bit int.
    const std::string outOfRange = "\x89PNG\r\n\x1a\n" + Chunk("IHDR", IhdrData(0x80000000u, 3, 8, 6, 0));
    for (const std::string& bad : {std::string(), std::string("garbage, not a picture at all"),
                                   png.substr(0, 8), png.substr(0, 32), badCrc, badType, zero, outOfRange})
        EXPECT_FALSE(engine::ReadPngSize(bad)) << bad.size();
}

TEST(ImageCodec, EveryTruncationOfAPngIsAnError) {
    const std::string png = BuildPng(MakeInput({"", 6, 8, 6, 5, false, false}));
    ASSERT_TRUE(engine::DecodePng(png));
    // Starts at 0, so empty input is covered as well, and a reason is demanded for every length.
    for (size_t n = 0; n < png.size(); ++n) {
        std::string error;
        EXPECT_FALSE(engine::DecodePng(png.substr(0, n), &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    std::string error;
    // Cuts exactly the 12 bytes of IEND. The pixels are complete at this point, yet the file still
    // counts as truncated.
    EXPECT_FALSE(engine::DecodePng(png.substr(0, png.size() - 12), &error)); // IEND missing
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST(ImageCodec, CorruptPngsAreErrorsWithAReason) {
    const PngInput in = MakeInput({"", 6, 8, 4, 4, false, false});
    const std::string good = BuildPng(in);
    const std::string signature = "\x89PNG\r\n\x1a\n";
    // Joined below to other headers, so that in those cases the header is what differs from a good
    // file.
    const std::string idat = Chunk("IDAT", ZlibStored(ScanlineData(in)));
    const std::string iend = Chunk("IEND", "");

    std::string badIdatCrc = good;
    // IEND takes the last 12 bytes, so the byte before it is the last one of IDAT's CRC.
    badIdatCrc[good.size() - 12 - 1] ^= 0x5A;
    std::string badPixels = good; // a filter type byte of 9 does not exist
    // Past the type (4), the zlib header (2) and the stored block's header (5) lies the first
    // image byte, the filter type of the first row. The CRC is not adjusted, yet the expected
    // reason is the filter, so the decoder must report that before the checksum.
    badPixels[good.find("IDAT") + 4 + 2 + 5] = 9;

    struct Case {
        const char* Name;
        std::string Bytes;
        // In the short IDAT case the zlib stream itself is whole, but it holds 20 of the 4 * 17 =
        // 68 bytes the header calls for.
        const char* Expect; // fragment of the error
    } cases[] = {
        {"empty", "", "empty"},
        {"garbage", "GIF89a not a png", "signature"},
        {"zero width", signature + Chunk("IHDR", IhdrData(0, 4, 8, 6, 0)) + idat + iend, "zero size"},
        {"over the limit", signature + Chunk("IHDR", IhdrData(9000, 4, 8, 6, 0)) + idat + iend, "limit"},
        // A header claiming the largest allowed size over a few bytes of data is refused before
        // 256 MB of pixels are allocated.
        {"large header, tiny data", signature + Chunk("IHDR", IhdrData(8192, 8192, 8, 6, 0)) + idat + iend,
         "too little image data"},
        {"bit depth 3", signature + Chunk("IHDR", IhdrData(4, 4, 3, 6, 0)) + idat + iend, "IHDR"},
        {"palette missing", signature + Chunk("IHDR", IhdrData(4, 4, 8, 3, 0)) + idat + iend, "PLTE"},
        {"IDAT checksum", badIdatCrc, "CRC"},
        {"bad filter byte", badPixels, "filter"},
        {"no IDAT", signature + Chunk("IHDR", IhdrData(4, 4, 8, 6, 0)) + iend, "IEND"},
        {"short IDAT",
         signature + Chunk("IHDR", IhdrData(4, 4, 8, 6, 0)) +
             Chunk("IDAT", ZlibStored(ScanlineData(in).substr(0, 20))) + iend,
         "image data"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::DecodePng(c.Bytes, &error)) << c.Name;
        EXPECT_NE(error.find(c.Expect), std::string::npos) << c.Name << ": " << error;
    }
}

// ---- JPEG and format sniffing -----------------------------------------------------------

std::string ReadFixture(const std::string& name) {
    // A fixture that cannot be opened gives an empty string and no error, so callers check for
    // that or see the decoding fail.
    std::ifstream in(std::string(GLIMMO_TEST_DATA_DIR) + "/imagecodec/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// JPEG is lossy, so the colours may be off by up to 12. Alpha must be exactly 255, as JPEG has
// none of its own.
void ExpectNear(const ImageRgba& image, int x, int y, int r, int g, int b) {
    const uint8_t* p = &image.Pixels[(size_t(y) * image.Width + x) * 4];
    EXPECT_NEAR(p[0], r, 12) << x << "," << y;
    EXPECT_NEAR(p[1], g, 12) << x << "," << y;
    EXPECT_NEAR(p[2], b, 12) << x << "," << y;
    EXPECT_EQ(p[3], 255) << x << "," << y;
}

// Fixtures: 16x8, left half (220,30,30), right half (30,60,220), quality 95, written with
// libjpeg's cjpeg-style defaults (one baseline, one progressive).
TEST(ImageCodec, JpegDecodesConcurrentlyOnFirstUse) {
    // Stands before the other JPEG tests, because gtest by default runs a suite in the order it is
    // written and only the first decoding can meet unfinished set-up.
    const std::string baseline = ReadFixture("red_blue_16x8.jpg");
    ASSERT_FALSE(baseline.empty());
    std::vector<std::optional<ImageRgba>> results(4);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so the references stay valid and each
    // thread writes only its own slot. The results are read after all joins.
    for (auto& r : results) threads.emplace_back([&r, &baseline] { r = engine::DecodeImage(baseline); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Pixels, results[0]->Pixels);
    }
}

TEST(ImageCodec, JpegFixturesDecodeToRgba) {
    for (const char* name : {"red_blue_16x8.jpg", "red_blue_16x8_progressive.jpg"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto image = engine::DecodeImage(ReadFixture(name), &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->Width, 16);
        ASSERT_EQ(image->Height, 8);
        ASSERT_EQ(image->Pixels.size(), 16u * 8u * 4u);
        // Both points keep well away from x = 8, where the halves meet and compression mixes their
        // colours.
        ExpectNear(*image, 2, 4, 220, 30, 30);
        ExpectNear(*image, 13, 4, 30, 60, 220);
    }
}

TEST(ImageCodec, BrokenJpegsAreErrors) {
    const std::string jpeg = ReadFixture("red_blue_16x8.jpg");
    ASSERT_FALSE(jpeg.empty());
    // FF C0 opens the baseline frame header. After the marker come 2 bytes of length and 1 of
    // precision, so the height is at offsets 5 and 6 and the width at 7 and 8.
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string oversized = jpeg; // frame width 60000
    // EA60 is 60000, highest byte first.
    oversized[sof + 7] = char(0xEA);
    oversized[sof + 8] = char(0x60);
    std::string zeroHeight = jpeg;
    zeroHeight[sof + 5] = zeroHeight[sof + 6] = 0;

    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Expect;
    } cases[] = {
        // libjpeg would fill the missing part with gray and call it a success.
        {"cut in the scan", jpeg.substr(0, jpeg.size() - 40), "truncated"},
        {"cut before the end marker", jpeg.substr(0, jpeg.size() - 2), "truncated"},
        {"cut in a header", jpeg.substr(0, 30), "truncated"},
        {"only the start marker", "\xFF\xD8\xFF", "truncated"},
        {"no frame", std::string("\xFF\xD8\xFF\xD9", 4), "no frame"},
        {"oversized", oversized, "limit"},
        {"zero height", zeroHeight, "zero size"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(c.Bytes, &error)) << c.Name;
        EXPECT_NE(error.find(c.Expect), std::string::npos) << c.Name << ": " << error;
    }
}

TEST(ImageCodec, DecodeImageSniffsTheFormat) {
    const ImageRgba image = VariedAlphaImage(3, 2);
    auto png = engine::DecodeImage(engine::EncodePng(image));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Pixels, image.Pixels);

    // Starts with old text to show that a successful call clears it.
    std::string error = "stale";
    EXPECT_TRUE(engine::DecodeImage(ReadFixture("red_blue_16x8.jpg"), &error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(engine::DecodeImage("GIF89a\x01\x00\x01\x00", &error));
    EXPECT_NE(error.find("unknown image format"), std::string::npos) << error;
    EXPECT_FALSE(engine::DecodeImage("", &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

TEST(ImageCodec, LoadImageFileReadsFilesAndNamesThePathOnFailure) {
    std::string error;
    auto image = engine::LoadImageFile(std::string(GLIMMO_TEST_DATA_DIR) + "/imagecodec/red_blue_16x8.jpg", &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Width, 16);

    const auto dir = std::filesystem::temp_directory_path() / ("glimmo_imagecodec_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::string pngPath = (dir / "picture.jpg").string(); // PNG bytes under a .jpg name
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(pngPath, std::ios::binary) << engine::EncodePng(VariedAlphaImage(2, 2));
    }
    EXPECT_TRUE(engine::LoadImageFile(pngPath, &error)) << error;
    const std::string brokenPath = (dir / "broken.png").string();
    {
        // 50 bytes keep the signature and the header but not the rest, so the failure comes from
        // decoding and not from opening.
        std::ofstream(brokenPath, std::ios::binary) << engine::EncodePng(VariedAlphaImage(2, 2)).substr(0, 50);
    }

    for (const std::string& bad : {(dir / "missing.png").string(), dir.string(), brokenPath}) {
        EXPECT_FALSE(engine::LoadImageFile(bad, &error)) << bad;
        // The path must be in the message whether the file is missing, is a folder or holds a
        // broken image.
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    // Reached even when a check fails, because the checks made since the folder was created do not
    // end the test.
    std::filesystem::remove_all(dir);
}

} // namespace
