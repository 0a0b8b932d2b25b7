#include "picture/PrimitiveDrawer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using engine::Vec2;

namespace {

// Writes alpha over the linear index span [lo, hi] with the plain setter's rule: the part on
// the array is filled, and any part off it lands on index 0.
void FillLinear(PixelBuffer& buf, int64_t lo, int64_t hi, uint8_t alpha) {
    if (lo > hi) return;
    const int64_t n = static_cast<int64_t>(buf.PixelCount());
    const int64_t w = buf.Width();
    if (lo < 0 || hi >= n) {
        buf.StoreAlpha(0, alpha);
        buf.MarkRows(0, 0);
    }
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, n - 1);
    if (lo > hi) return;
    uint8_t* a = buf.AlphaAt(static_cast<size_t>(lo));
    int delta = 0;
    const int64_t count = hi - lo + 1;
    if (alpha == 0) {
        for (int64_t k = 0; k < count; ++k) {
            delta += a[k * 4] != 0;
            a[k * 4] = 0;
        }
    } else {
        for (int64_t k = 0; k < count; ++k) {
            delta -= a[k * 4] == 0;
            a[k * 4] = alpha;
        }
    }
    buf.AddOpen(delta);
    buf.MarkRows(static_cast<int>(lo / w), static_cast<int>(hi / w));
}

// The lowering write without branches; returns 1 when the pixel became open.
inline int LowerAt(uint8_t* a, uint8_t value) {
    const uint8_t current = *a;
    const uint8_t lowered = value < current ? value : current;
    *a = lowered;
    return static_cast<int>(lowered == 0) & static_cast<int>(current != 0);
}

// A pixel read as one 32-bit word: the alpha byte (offset 3) sits at this shift.
constexpr int AlphaShift = std::endian::native == std::endian::little ? 24 : 0;
constexpr uint32_t AlphaMask = uint32_t{0xFF} << AlphaShift;

inline uint32_t LoadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StorePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Gives `count` consecutive pixels from rgba the alpha value; returns how many were open
// before. Whole words, so the loop runs several pixels a step.
int StoreRun(uint8_t* rgba, size_t count, uint8_t value) {
    const uint32_t put = uint32_t{value} << AlphaShift;
    int open = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint32_t px = LoadPixel(rgba + k * 4);
        open += (px & AlphaMask) == 0;
        StorePixel(rgba + k * 4, (px & ~AlphaMask) | put);
    }
    return open;
}

// Lowers the alpha of the cover pixels [c0, c1] of row `row` to 0 (columns already clipped).
void ZeroRowSpan(PixelBuffer& buf, int row, int c0, int c1) {
    if (c0 > c1) return;
    const size_t count = static_cast<size_t>(c1 - c0 + 1);
    uint8_t* rgba = buf.AlphaAt(static_cast<size_t>(row) * static_cast<size_t>(buf.Width()) + static_cast<size_t>(c0)) - 3;
    buf.AddOpen(static_cast<int>(count) - StoreRun(rgba, count, 0));
}

// The rim alphas of offsets (i0 + k, j) for k in [0, count) into out, computed exactly as
// PrimitiveDrawer::RimAlpha does, four offsets a step where SSE2 is at hand (out then needs
// room for count rounded up to four; the extra entries are scratch).
void RimAlphas(uint8_t* out, int64_t i0, int64_t count, int j, float maxRadius, float fade) {
    int64_t k = 0;
#if defined(__SSE2__)
    const float fj = static_cast<float>(j);
    const float f = fade > 0 ? fade : 0.f;
    const __m128 jj = _mm_set1_ps(fj * fj), base = _mm_set1_ps(maxRadius - f), width = _mm_set1_ps(f);
    const __m128 zero = _mm_setzero_ps(), full = _mm_set1_ps(255.f);
    const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
    for (; k + 4 <= count; k += 4) {
        const __m128 fi = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(i0 + k)), lanes));
        const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fi, fi), jj));
        const __m128 t = _mm_div_ps(_mm_sub_ps(d, base), width);
        // 0 unless t > 0 (NaN included), then t * 255 capped at 255, truncated.
        const __m128 v = _mm_and_ps(_mm_min_ps(_mm_mul_ps(t, full), full), _mm_cmpgt_ps(t, zero));
        const __m128i words = _mm_cvttps_epi32(v);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
        const int32_t four = _mm_cvtsi128_si32(bytes);
        std::memcpy(out + k, &four, 4);
    }
#endif
    for (; k < count; ++k) out[k] = PrimitiveDrawer::RimAlpha(static_cast<int>(i0 + k), j, maxRadius, fade);
}

// Lowers `count` pixels of a row to the given alphas: pixel k, at column first + k (first - k
// when Backward), to alpha[k] unless it is already lower. Returns the pixels opened.
template <bool Backward>
int LowerRun(uint8_t* row, int64_t first, const uint8_t* alpha, int64_t count) {
    int opened = 0;
    int64_t k = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF), none = _mm_setzero_si128();
    __m128i openedLanes = _mm_setzero_si128();
    for (; k + 4 <= count; k += 4) {
        int32_t four;
        std::memcpy(&four, alpha + k, 4);
        __m128i a = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), none), none);
        // Backward, the four pixels in memory order are columns first - k - 3 .. first - k.
        if constexpr (Backward) a = _mm_shuffle_epi32(a, _MM_SHUFFLE(0, 1, 2, 3));
        uint8_t* p = Backward ? row + (first - k - 3) * 4 : row + (first + k) * 4;
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i current = _mm_srli_epi32(px, 24);
        // Both hold bytes in 32-bit lanes, so the 16-bit minimum is the lanes' minimum.
        const __m128i next = _mm_min_epi16(a, current);
        openedLanes = _mm_sub_epi32(openedLanes,
                                    _mm_andnot_si128(_mm_cmpeq_epi32(current, none), _mm_cmpeq_epi32(next, none)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(px, colour), _mm_slli_epi32(next, 24)));
    }
    alignas(16) int32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), openedLanes);
    opened = sums[0] + sums[1] + sums[2] + sums[3];
#endif
    for (; k < count; ++k) opened += LowerAt(row + (Backward ? first - k : first + k) * 4 + 3, alpha[k]);
    return opened;
}

#if defined(__SSE2__)
// Lowers four consecutive pixels at p to the alphas in the lanes of a (memory order); adds
// the pixels it opened to the lanes of opened (as -1 each).
inline void LowerBlock(uint8_t* p, __m128i a, __m128i& opened) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF), none = _mm_setzero_si128();
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i current = _mm_srli_epi32(px, 24);
    // Both hold bytes in 32-bit lanes, so the 16-bit minimum is the lanes' minimum.
    const __m128i next = _mm_min_epi16(a, current);
    opened = _mm_add_epi32(opened, _mm_andnot_si128(_mm_cmpeq_epi32(current, none), _mm_cmpeq_epi32(next, none)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(px, colour), _mm_slli_epi32(next, 24)));
}
#endif

// Pixels a primitive opened, counted in vector lanes where SSE2 is at hand and summed once.
struct OpenTally {
    int Count = 0;
#if defined(__SSE2__)
    __m128i Lanes = _mm_setzero_si128(); // -1 per pixel opened
#endif
    int Total() const {
#if defined(__SSE2__)
        alignas(16) int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), Lanes);
        return Count - (sums[0] + sums[1] + sums[2] + sums[3]);
#else
        return Count;
#endif
    }
};

// One row offset j of a ring in all four quarters, every column on the cover: offset i in
// b .. b + n - 1 (alpha table[i * i + j * j]) at column x + i and x - i of the rows up and
// down (down null for the middle row), on a cover w pixels wide. Four offsets a step; a last
// short step takes the pixels beyond the run too, with alpha 255 (which changes nothing),
// where they are on the row, since an overlapping step would wait for the stores before it.
// The pixels opened are added to `opened`.
void LowerQuarters(uint8_t* up, uint8_t* down, int64_t x, int64_t b, int64_t n, int64_t w, const uint8_t* table,
                   int64_t jj, OpenTally& opened) {
    const int64_t end = b + n; // one past the last offset
    auto alphaAt = [&](int64_t i) -> int { return i < end ? table[i * i + jj] : 255; };
    int64_t i = b;
#if defined(__SSE2__)
    // A padded last step must stay on the row on both sides.
    const int64_t stepsEnd = x + end + 3 <= w && x - end - 2 >= 0 ? end : b + (n / 4) * 4;
    for (; i < stepsEnd; i += 4) {
        // Built in registers: bytes just stored would not forward to a wider load.
        const __m128i a = _mm_set_epi32(alphaAt(i + 3), alphaAt(i + 2), alphaAt(i + 1), alphaAt(i));
        const __m128i mirrored = _mm_shuffle_epi32(a, _MM_SHUFFLE(0, 1, 2, 3));
        const int64_t right = (x + i) * 4, left = (x - i - 3) * 4;
        LowerBlock(up + right, a, opened.Lanes);
        LowerBlock(up + left, mirrored, opened.Lanes);
        if (down) {
            LowerBlock(down + right, a, opened.Lanes);
            LowerBlock(down + left, mirrored, opened.Lanes);
        }
    }
#endif
    for (; i < end; ++i) {
        const auto v = static_cast<uint8_t>(alphaAt(i));
        const int64_t right = (x + i) * 4 + 3, left = (x - i) * 4 + 3;
        opened.Count += LowerAt(up + right, v) + LowerAt(up + left, v);
        if (down) opened.Count += LowerAt(down + right, v) + LowerAt(down + left, v);
    }
}

// The wipe's opacity for a dirt byte m at strength s: 255 - (m * s) div 255, the division
// done exactly by shifts (exact for every product of two bytes).
inline uint32_t StampAlpha(uint32_t m, uint32_t s) {
    const uint32_t x = m * s;
    return 255 - ((x + 1 + (x >> 8)) >> 8);
}

// Lowers `count` consecutive pixels from rgba to the wipe alpha of their dirt bytes (pixel k
// takes dirt[k]), four pixels a step where SSE2 is at hand. Returns the pixels opened;
// `reaches` is set when some stamp alpha is below 255, so the run may have changed pixels.
int StampRun(uint8_t* rgba, const uint8_t* dirt, size_t count, uint32_t strength, bool& reaches) {
    size_t k = 0;
    int opened = 0;
    uint32_t lowest = 255;
#if defined(__SSE2__)
    const __m128i st = _mm_set1_epi32(static_cast<int>(strength)), one = _mm_set1_epi32(1),
                  full = _mm_set1_epi32(255), colour = _mm_set1_epi32(0x00FFFFFF), none = _mm_setzero_si128();
    __m128i openedLanes = none, lowestLanes = full;
    for (; k + 4 <= count; k += 4) {
        int32_t four;
        std::memcpy(&four, dirt + k, 4);
        const __m128i m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), none), none);
        // m * s fits 16 bits and the lanes' upper halves are 0: the 16-bit product is exact.
        const __m128i x = _mm_mullo_epi16(m, st);
        const __m128i e = _mm_sub_epi32(full, _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, one), _mm_srli_epi32(x, 8)), 8));
        lowestLanes = _mm_min_epi16(lowestLanes, e);
        uint8_t* p = rgba + k * 4;
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i current = _mm_srli_epi32(px, 24);
        const __m128i next = _mm_min_epi16(e, current); // bytes in 32-bit lanes
        openedLanes = _mm_sub_epi32(openedLanes,
                                    _mm_andnot_si128(_mm_cmpeq_epi32(current, none), _mm_cmpeq_epi32(next, none)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(px, colour), _mm_slli_epi32(next, 24)));
    }
    alignas(16) int32_t sums[4], lows[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), openedLanes);
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), lowestLanes);
    opened = sums[0] + sums[1] + sums[2] + sums[3];
    lowest = static_cast<uint32_t>(std::min(std::min(lows[0], lows[1]), std::min(lows[2], lows[3])));
#endif
    for (; k < count; ++k) {
        const uint32_t e = StampAlpha(dirt[k], strength);
        lowest = std::min(lowest, e);
        opened += LowerAt(rgba + k * 4 + 3, static_cast<uint8_t>(e));
    }
    if (lowest < 255) reaches = true;
    return opened;
}

// The wipe stamp of pattern lines jFrom .. jTo-1, line j on cover column j + colOffset and
// position i on cover row rowShift + i; the pattern is read as rows: element (line j,
// position i) at rows[i * stride + (j - jBase)]. Every write keeps the smaller of the
// pixel's alpha and the stamp's, so the order of the writes does not change the result: each
// cover row is one run of consecutive linear indices, written front to back, and the parts
// of a run off the array (which the plain setter sends to index 0) reduce to one write of
// their strongest dirt.
void StampRows(PixelBuffer& buf, const uint8_t* rows, size_t stride, int jBase, int jFrom, int jTo, int64_t colOffset,
               int64_t rowShift, int s, int strength) {
    const int64_t w = buf.Width(), n = static_cast<int64_t>(buf.PixelCount());
    const int64_t count = jTo - jFrom;
    uint8_t* rgba = buf.AlphaAt(0) - 3;
    const uint32_t st = static_cast<uint32_t>(strength);
    int opened = 0;
    int touchedLo = INT_MAX, touchedHi = -1;
    uint8_t offArrayDirt = 0;
    bool anyOffArray = false;
    for (int i = 0; i < s; ++i) {
        // Pixel t of the row's run (linear index low + t) takes the dirt of line jFrom + t.
        const uint8_t* dirt = rows + static_cast<size_t>(i) * stride + (jFrom - jBase);
        const int64_t low = jFrom + colOffset + (rowShift + i) * w;
        const int64_t tIn = std::clamp<int64_t>(-low, 0, count), tOut = std::clamp<int64_t>(n - low, tIn, count);
        if (tIn > 0 || tOut < count) {
            anyOffArray = true;
            for (int64_t t = 0; t < tIn; ++t) offArrayDirt = std::max(offArrayDirt, dirt[t]);
            for (int64_t t = tOut; t < count; ++t) offArrayDirt = std::max(offArrayDirt, dirt[t]);
        }
        if (tIn >= tOut) continue;
        bool changed = false;
        opened += StampRun(rgba + static_cast<size_t>(low + tIn) * 4, dirt + tIn, static_cast<size_t>(tOut - tIn), st,
                           changed);
        if (changed) {
            touchedLo = std::min(touchedLo, static_cast<int>((low + tIn) / w));
            touchedHi = std::max(touchedHi, static_cast<int>((low + tOut - 1) / w));
        }
    }
    buf.AddOpen(opened);
    if (anyOffArray) {
        const uint8_t e = static_cast<uint8_t>(StampAlpha(offArrayDirt, st));
        if (e < *buf.AlphaAt(0)) {
            buf.StoreAlpha(0, e);
            touchedLo = std::min(touchedLo, 0);
            touchedHi = std::max(touchedHi, 0);
        }
    }
    if (touchedLo <= touchedHi) buf.MarkRows(touchedLo, touchedHi);
}

// Rows of a ring shorter than this (in offsets) take their alphas from the rim table; longer
// ones compute them four at a time.
constexpr int64_t ShortRing = 24;

// Rim alphas by squared distance for one (maxRadius, fadeSubRadius) pair, kept between
// calls: the slices of a growing hole, and every free tap of a level, share the pair. Exact
// for squared distances up to MaxSquare, where i*i + j*j is exact in a float.
constexpr int64_t MaxSquare = 1 << 22;
struct RimTable {
    uint32_t MaxBits = 0, FadeBits = 0;
    bool Valid = false;
    std::vector<uint8_t> BySquare;
};

uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

const uint8_t* RimTableFor(float maxRadius, float fade, int64_t maxSquare) {
    if (maxSquare < 0 || maxSquare > MaxSquare) return nullptr;
    // A few pairs at once: free and paid taps alternate.
    thread_local RimTable tables[4];
    thread_local unsigned next = 0;
    RimTable* found = nullptr;
    for (RimTable& t : tables)
        if (t.Valid && t.MaxBits == Bits(maxRadius) && t.FadeBits == Bits(fade)) found = &t;
    if (!found) {
        found = &tables[next++ % 4];
        found->MaxBits = Bits(maxRadius);
        found->FadeBits = Bits(fade);
        found->Valid = true;
        found->BySquare.clear();
    }
    RimTable& table = *found;
    const size_t need = static_cast<size_t>(maxSquare) + 1;
    for (size_t s = table.BySquare.size(); s < need; ++s)
        table.BySquare.push_back(PrimitiveDrawer::RimAlphaOfSquare(static_cast<float>(s), maxRadius, fade));
    return table.BySquare.data();
}

// The interval of x where a horizontal line at height py lies within distance rr of segment
// a-b. Doubles throughout: this only decides which samples are certainly in or out; samples
// near the edge are decided by the exact test.
bool CapsuleRow(double py, double ax, double ay, double bx, double by, double rr, double& lo, double& hi) {
    if (rr <= 0) return false;
    bool any = false;
    auto join = [&](double l, double h) {
        if (l > h) return;
        if (!any) {
            lo = l;
            hi = h;
            any = true;
        } else {
            lo = std::min(lo, l);
            hi = std::max(hi, h);
        }
    };
    auto disc = [&](double cx, double cy) {
        const double dy = py - cy;
        if (dy * dy <= rr * rr) {
            const double w = std::sqrt(rr * rr - dy * dy);
            join(cx - w, cx + w);
        }
    };
    disc(ax, ay);
    disc(bx, by);
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    if (l2 > 0) {
        const double len = std::sqrt(l2), ry = py - ay;
        double l = -HUGE_VAL, h = HUGE_VAL;
        // Projection inside the segment: 0 <= (x - ax) dx + ry dy <= l2.
        auto within = [&](double coef, double minV, double maxV) {
            // minV <= coef * u <= maxV with u = x - ax.
            if (coef == 0) {
                if (minV > 0 || maxV < 0) l = HUGE_VAL, h = -HUGE_VAL;
                return;
            }
            double u0 = minV / coef, u1 = maxV / coef;
            if (u0 > u1) std::swap(u0, u1);
            l = std::max(l, ax + u0);
            h = std::min(h, ax + u1);
        };
        within(dx, -ry * dy, l2 - ry * dy);
        // Distance to the line: |dx ry - dy u| <= rr len  <=>  dx ry - rr len <= dy u <= dx ry + rr len.
        within(dy, dx * ry - rr * len, dx * ry + rr * len);
        join(l, h);
    }
    return any;
}

// Index of the first sample >= v in a sorted list.
size_t FirstAtOrAbove(const std::vector<float>& xs, double v) {
    return static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), v, [](float s, double t) { return s < t; }) -
                               xs.begin());
}
// Index one past the last sample <= v.
size_t PastAtOrBelow(const std::vector<float>& xs, double v) {
    return static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), v, [](double t, float s) { return t < s; }) -
                               xs.begin());
}

} // namespace

// --- shared arithmetic --------------------------------------------------------------------

void PrimitiveDrawer::RingBounds(int i, float radius, float prevRadius, int& j0, int& j1) {
    const float fi = static_cast<float>(i);
    const float ii = fi * fi;
    const float pp = prevRadius > 0 ? prevRadius * prevRadius : 0.f;
    const float inner = std::sqrt(std::max(0.f, pp - std::min(ii, pp)));
    const float outer = std::sqrt(std::max(0.f, radius * radius - ii));
    j0 = static_cast<int>(inner);
    j1 = static_cast<int>(outer);
}

uint8_t PrimitiveDrawer::RimAlpha(int i, int j, float maxRadius, float fadeSubRadius) {
    const float fi = static_cast<float>(i), fj = static_cast<float>(j);
    return RimAlphaOfSquare(fi * fi + fj * fj, maxRadius, fadeSubRadius);
}

uint8_t PrimitiveDrawer::RimAlphaOfSquare(float squared, float maxRadius, float fadeSubRadius) {
    const float d = std::sqrt(squared);
    // A rim of zero (or negative) width is a hard edge: open inside, opaque outside.
    const float f = fadeSubRadius > 0 ? fadeSubRadius : 0.f;
    const float t = (d - (maxRadius - f)) / f;
    if (!(t > 0)) return 0;
    const float v = t * 255.f;
    if (!(v < 255.f)) return 255;
    return static_cast<uint8_t>(v);
}

bool PrimitiveDrawer::CapsuleHit(Vec2 p, Vec2 a, Vec2 b, float r, float lengthAB, float reach) {
    const float h = (p - a).Length();
    const float m = (p - b).Length();
    if (h <= r || m <= r) return true;
    if (m > reach || h > reach) return false;
    const float s = (h + m + lengthAB) * 0.5f;
    // Rounding can push s - L a hair below zero for points on the line through a and b; the
    // product is clamped so those points count as on the line instead of being skipped.
    const float q = s * (s - h) * (s - m) * (s - lengthAB);
    const float area = std::sqrt(std::max(0.f, q));
    return area <= lengthAB * r * 0.5f;
}

bool PrimitiveDrawer::CapsuleBox(const PixelBuffer& buf, Vec2 a, Vec2 b, float r, float& x0, float& x1, float& y0,
                                 float& y1) {
    if (buf.PixelCount() == 0) return false;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(r) || r < 0)
        return false;
    x0 = std::max(0.f, std::min(a.x, b.x) - r);
    x1 = std::min(static_cast<float>(buf.Width()), std::max(a.x, b.x) + r);
    y0 = std::max(0.f, std::min(a.y, b.y) - r);
    y1 = std::min(static_cast<float>(buf.Height()), std::max(a.y, b.y) + r);
    return x0 <= x1 && y0 <= y1;
}

// --- primitives ---------------------------------------------------------------------------

void PrimitiveDrawer::DrawSubCircle(PixelBuffer& buf, int x, int y, float radius, float prevRadius, float maxRadius,
                                    float fadeSubRadius) {
    const int w = buf.Width(), h = buf.Height();
    if (w == 0 || h == 0 || !(radius >= 0)) return;
    // Only offsets that put a column (x + i or x - i) on the cover matter; the lowering setter
    // drops the rest. This also bounds the work for a huge radius or a far-off centre.
    const int64_t xl = x, yl = y;
    const int64_t rMax = static_cast<int64_t>(std::min(radius, 1e9f));
    auto useful = [](int64_t c, int64_t size, int64_t limit, int64_t& lo, int64_t& hi) {
        // offsets i >= 0 with c + i or c - i in [0, size)
        int64_t l1 = std::max<int64_t>(0, -c), h1 = size - 1 - c;     // c + i
        int64_t l2 = std::max<int64_t>(0, c - size + 1), h2 = c;      // c - i
        lo = INT64_MAX;
        hi = -1;
        if (l1 <= h1) lo = std::min(lo, l1), hi = std::max(hi, h1);
        if (l2 <= h2) lo = std::min(lo, l2), hi = std::max(hi, h2);
        hi = std::min(hi, limit);
        return lo <= hi;
    };
    int64_t iLo, iHi, jLo, jHi;
    if (!useful(xl, w, rMax, iLo, iHi) || !useful(yl, h, rMax, jLo, jHi)) return;

    thread_local std::vector<int> lows, highs;
    thread_local std::vector<uint8_t> rimRow;
    const size_t count = static_cast<size_t>(iHi - iLo + 1);
    lows.resize(count);
    highs.resize(count);
    size_t done = 0;
#if defined(__SSE2__)
    // Four offsets a step, with the same float operations as RingBounds.
    if (radius < 1e9f && iHi < (int64_t{1} << 24)) {
        const float pp = prevRadius > 0 ? prevRadius * prevRadius : 0.f;
        const __m128 ppv = _mm_set1_ps(pp), rr = _mm_set1_ps(radius * radius), zero = _mm_setzero_ps();
        const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
        for (; done + 4 <= count; done += 4) {
            const __m128 fi =
                _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(iLo + static_cast<int64_t>(done))), lanes));
            const __m128 ii = _mm_mul_ps(fi, fi);
            const __m128 inner = _mm_sqrt_ps(_mm_max_ps(zero, _mm_sub_ps(ppv, _mm_min_ps(ii, ppv))));
            const __m128 outer = _mm_sqrt_ps(_mm_max_ps(zero, _mm_sub_ps(rr, ii)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lows.data() + done), _mm_cvttps_epi32(inner));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(highs.data() + done), _mm_cvttps_epi32(outer));
        }
    }
#endif
    for (size_t k = done; k < count; ++k)
        RingBounds(static_cast<int>(iLo + static_cast<int64_t>(k)), radius, prevRadius, lows[k], highs[k]);

    const int64_t iMaxUsed = iHi; // offsets i run up to iHi, rows j up to the first high bound
    const int64_t jMaxUsed = std::min<int64_t>(jHi, highs.front());
    const int64_t tableMax = iMaxUsed * iMaxUsed + jMaxUsed * jMaxUsed;
    const uint8_t* table = RimTableFor(maxRadius, fadeSubRadius, tableMax);
    auto rim = [&](int64_t i, int64_t j) {
        const int64_t sq = i * i + j * j;
        return table && sq <= tableMax ? table[sq]
                                       : RimAlpha(static_cast<int>(i), static_cast<int>(j), maxRadius, fadeSubRadius);
    };

    int touchedLo = h, touchedHi = -1;
    // Both bound lists fall as i grows, so the offsets i of one row j form one interval
    // [first with low <= j, last with high >= j].
    const int64_t jFrom = std::max<int64_t>(jLo, lows.back());
    const int64_t jTo = std::min<int64_t>(jHi, highs.front());
    if (jFrom > jTo) return;
    // As j grows, the first offset with low <= j, the end of those with high >= j and the
    // first offset whose rim alpha is not 0 all move towards the centre: walk them along.
    size_t first = static_cast<size_t>(
        std::partition_point(lows.begin(), lows.end(), [jFrom](int v) { return v > jFrom; }) - lows.begin());
    size_t past = static_cast<size_t>(
        std::partition_point(highs.begin(), highs.end(), [jFrom](int v) { return v >= jFrom; }) - highs.begin());
    int64_t izAll = iHi + 1; // first offset >= iLo with a non-zero alpha in row j
    {
        int64_t lo = iLo, hi = iHi + 1;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (rim(mid, jFrom) == 0) lo = mid + 1;
            else hi = mid;
        }
        izAll = lo;
    }
    OpenTally shortRows; // the pixels opened by the short rows, added once at the end
    for (int64_t j = jFrom; j <= jTo; ++j) {
        while (first > 0 && lows[first - 1] <= j) --first;
        while (past > 0 && highs[past - 1] < j) --past;
        if (first >= past) continue;
        const int64_t b = iLo + static_cast<int64_t>(first), a = iLo + static_cast<int64_t>(past) - 1;
        // The rows y + j and y - j (one row for j = 0), those on the cover.
        uint8_t* rowPtr[2] = {nullptr, nullptr};
        const int64_t rows[2] = {yl + j, yl - j};
        for (int side = 0; side < (j == 0 ? 1 : 2); ++side) {
            const int64_t row = rows[side];
            if (row < 0 || row >= h) continue;
            const int r = static_cast<int>(row);
            touchedLo = std::min(touchedLo, r);
            touchedHi = std::max(touchedHi, r);
            rowPtr[side] = buf.AlphaAt(static_cast<size_t>(r) * static_cast<size_t>(w)) - 3;
        }
        if (!rowPtr[0] && !rowPtr[1]) continue;
        // A short run in the middle of the cover (the thin ring of one frame of a growing hole):
        // offsets b..a of all four quarters in one pass, alphas from the table (0 inside the
        // open part), no clipping needed.
        if (table && a - b < ShortRing && xl - a >= 0 && xl + a <= w - 1 && rowPtr[0] && (j == 0 || rowPtr[1])) {
            LowerQuarters(rowPtr[0], j == 0 ? nullptr : rowPtr[1], xl, b, a - b + 1, w, table, j * j, shortRows);
            continue;
        }
        // The first offset with a non-zero alpha only moves towards the centre as j grows, so
        // rows that skipped this walk are caught up here.
        while (izAll > iLo && rim(izAll - 1, j) != 0) --izAll;
        const int64_t iz = std::clamp(izAll, b, a + 1); // a + 1 when the whole run is open
        if (iz > b) {
            for (int side = 0; side < 2; ++side) {
                if (!rowPtr[side]) continue;
                const int r = static_cast<int>(rows[side]);
                // Fully open part: columns x + b .. x + iz - 1 and x - iz + 1 .. x - b.
                ZeroRowSpan(buf, r, static_cast<int>(std::max<int64_t>(0, xl + b)),
                            static_cast<int>(std::min<int64_t>(w - 1, xl + iz - 1)));
                ZeroRowSpan(buf, r, static_cast<int>(std::max<int64_t>(0, xl - iz + 1)),
                            static_cast<int>(std::min<int64_t>(w - 1, xl - b)));
            }
        }
        // The rim: columns x + i and x - i for i in iz..a, each side clipped to the cover; the
        // alphas are computed once for the four quarters.
        const int64_t rFrom = std::max(iz, -xl), rTo = std::min(a, w - 1 - xl);        // x + i on the cover
        const int64_t lFrom = std::max(iz, xl - (w - 1)), lTo = std::min(a, xl);       // x - i on the cover
        const bool right = rFrom <= rTo, left = lFrom <= lTo;
        if (!right && !left) continue;
        const int64_t from = right && left ? std::min(rFrom, lFrom) : right ? rFrom : lFrom;
        const int64_t to = right && left ? std::max(rTo, lTo) : right ? rTo : lTo;
        rimRow.resize(static_cast<size_t>(to - from + 1) + 4);
        RimAlphas(rimRow.data(), from, to - from + 1, static_cast<int>(j), maxRadius, fadeSubRadius);
        int opened = 0;
        for (uint8_t* row : rowPtr) {
            if (!row) continue;
            if (right) opened += LowerRun<false>(row, xl + rFrom, rimRow.data() + (rFrom - from), rTo - rFrom + 1);
            if (left) opened += LowerRun<true>(row, xl - lFrom, rimRow.data() + (lFrom - from), lTo - lFrom + 1);
        }
        buf.AddOpen(opened);
    }
    buf.AddOpen(shortRows.Total());
    if (touchedLo <= touchedHi) buf.MarkRows(touchedLo, touchedHi);
}

void PrimitiveDrawer::DrawCapsule(PixelBuffer& buf, Vec2 a, Vec2 b, float r) {
    float x0, x1, y0, y1;
    if (!CapsuleBox(buf, a, b, r, x0, x1, y0, y1)) return;
    const int w = buf.Width(), h = buf.Height();
    const float lengthAB = (b - a).Length();
    const float reach = std::sqrt(lengthAB * lengthAB + r * r);

    // The sample positions, accumulated exactly as a step-by-step walk would.
    thread_local std::vector<float> xs;
    xs.clear();
    for (float px = x0; px <= x1; px += 1.0f) {
        if (static_cast<int>(px) >= w) break; // the right edge: no pixel there
        xs.push_back(px);
    }
    if (xs.empty()) return;
    // Samples normally step one pixel at a time, so a certain part of a row is one run of
    // pixels; where rounding made a step skip or repeat a pixel they are written one by one.
    thread_local std::vector<int> cols;
    cols.resize(xs.size());
    bool contiguous = true;
    for (size_t k = 0; k < xs.size(); ++k) {
        cols[k] = static_cast<int>(xs[k]);
        if (k > 0 && cols[k] != cols[k - 1] + 1) contiguous = false;
    }
    // Samples closer than this to the edge are decided by the exact test.
    constexpr double Margin = 0.5;
    int touchedLo = h, touchedHi = -1;
    for (float py = y0; py <= y1; py += 1.0f) {
        const int row = static_cast<int>(py);
        if (row >= h) break;
        double oLo, oHi;
        if (!CapsuleRow(py, a.x, a.y, b.x, b.y, r + Margin, oLo, oHi)) continue;
        size_t from = FirstAtOrAbove(xs, oLo), to = PastAtOrBelow(xs, oHi);
        if (from >= to) continue;
        double iLoX = 0, iHiX = -1;
        size_t inFrom = to, inTo = to;
        if (CapsuleRow(py, a.x, a.y, b.x, b.y, r - Margin, iLoX, iHiX)) {
            inFrom = std::max(from, FirstAtOrAbove(xs, iLoX));
            inTo = std::min(to, PastAtOrBelow(xs, iHiX));
            if (inFrom >= inTo) inFrom = inTo = to;
        }
        bool any = false;
        const size_t rowBase = static_cast<size_t>(row) * static_cast<size_t>(w);
        auto exact = [&](size_t k0, size_t k1) {
            for (size_t k = k0; k < k1; ++k) {
                if (!CapsuleHit({xs[k], py}, a, b, r, lengthAB, reach)) continue;
                buf.StoreAlpha(rowBase + static_cast<size_t>(cols[k]), 0);
                any = true;
            }
        };
        exact(from, inFrom);
        if (inFrom < inTo) {
            if (contiguous) {
                ZeroRowSpan(buf, row, cols[inFrom], cols[inTo - 1]);
            } else {
                for (size_t k = inFrom; k < inTo; ++k) buf.StoreAlpha(rowBase + static_cast<size_t>(cols[k]), 0);
            }
            any = true;
        }
        exact(inTo, to);
        if (any) {
            touchedLo = std::min(touchedLo, row);
            touchedHi = std::max(touchedHi, row);
        }
    }
    if (touchedLo <= touchedHi) buf.MarkRows(touchedLo, touchedHi);
}

void PrimitiveDrawer::FillAll(PixelBuffer& buf, uint8_t alpha) {
    const size_t n = buf.PixelCount();
    if (n == 0) return;
    uint8_t* a = buf.AlphaAt(0);
    for (size_t k = 0; k < n; ++k) a[k * 4] = alpha;
    buf.SetOpenCount(alpha == 0 ? static_cast<int>(n) : 0);
    buf.MarkAllRows();
}

void PrimitiveDrawer::AlphaRectangle(PixelBuffer& buf, int fromX, int toX, int fromY, int toY, uint8_t alpha) {
    const int64_t w = buf.Width(), n = static_cast<int64_t>(buf.PixelCount());
    if (n == 0 || fromX > toX || fromY > toY) return;
    // Row r covers the linear span [fromY + r w, toY + r w]; only rows whose span meets the
    // array need walking, every other row just lands on index 0.
    auto floorDiv = [](int64_t p, int64_t q) { return p / q - ((p % q != 0) && (p < 0)); }; // q > 0
    const int64_t firstRow = std::max<int64_t>(fromX, floorDiv(w - 1 - static_cast<int64_t>(toY), w));
    const int64_t lastRow = std::min<int64_t>(toX, floorDiv(n - 1 - static_cast<int64_t>(fromY), w));
    if (firstRow > fromX || lastRow < toX || firstRow > lastRow) {
        buf.StoreAlpha(0, alpha);
        buf.MarkRows(0, 0);
    }
    for (int64_t row = firstRow; row <= lastRow; ++row)
        FillLinear(buf, fromY + row * w, toY + row * w, alpha);
}

void StampPattern::FromLines(std::span<const uint8_t> mask, int lineLength, StampPattern& out) {
    out.LineLength = std::max(0, lineLength);
    out.Lines = out.LineLength > 0 ? static_cast<int>(mask.size() / static_cast<size_t>(out.LineLength)) : 0;
    const size_t s = static_cast<size_t>(out.LineLength), lines = static_cast<size_t>(out.Lines);
    out.Rows.resize(s * lines);
    out.Mirrored.resize(s * lines);
    // In tiles, so both sides stay in the cache.
    constexpr size_t Tile = 64;
    for (size_t j0 = 0; j0 < lines; j0 += Tile)
        for (size_t i0 = 0; i0 < s; i0 += Tile)
            for (size_t j = j0, jEnd = std::min(lines, j0 + Tile); j < jEnd; ++j)
                for (size_t i = i0, iEnd = std::min(s, i0 + Tile); i < iEnd; ++i) {
                    out.Rows[i * lines + j] = mask[j * s + i];
                    out.Mirrored[i * lines + (lines - 1 - j)] = mask[j * s + i];
                }
}

void PrimitiveDrawer::DrawRectangleByMask(PixelBuffer& buf, int minX, int maxX, std::span<const uint8_t> mask,
                                          int lineLength, int alpha, bool back) {
    if (lineLength <= 0 || buf.PixelCount() == 0) return;
    const int w = buf.Width(), h = buf.Height(), s = lineLength;
    const int lines = static_cast<int>(mask.size() / static_cast<size_t>(s));
    const int jFrom = std::max(minX, 0), jTo = std::min(maxX, lines); // a pattern shorter than the cover stops early
    if (jFrom >= jTo) return;
    const int64_t colShift = (w - lines) / 2, rowShift = (h - s) / 2;
    // Only the lines this stamp reads are turned around, in cover column order: line j lands
    // on column j + colShift, or on w - 1 - j + colShift when mirrored.
    thread_local std::vector<uint8_t> rows;
    const size_t cols = static_cast<size_t>(jTo - jFrom);
    rows.resize(cols * static_cast<size_t>(s));
    for (size_t k = 0; k < cols; ++k) {
        const size_t j = back ? static_cast<size_t>(jTo) - 1 - k : static_cast<size_t>(jFrom) + k;
        const uint8_t* line = mask.data() + j * static_cast<size_t>(s);
        for (size_t i = 0; i < static_cast<size_t>(s); ++i) rows[i * cols + k] = line[i];
    }
    const int64_t colOffset = back ? w - jTo + colShift : jFrom + colShift;
    StampRows(buf, rows.data(), cols, 0, 0, static_cast<int>(cols), colOffset, rowShift, s, std::clamp(alpha, 0, 255));
}

void PrimitiveDrawer::DrawRectangleByMask(PixelBuffer& buf, int minX, int maxX, const StampPattern& pattern, int alpha,
                                          bool back) {
    const int w = buf.Width(), h = buf.Height(), s = pattern.LineLength, lines = pattern.Lines;
    const size_t size = static_cast<size_t>(s) * static_cast<size_t>(lines);
    if (s <= 0 || buf.PixelCount() == 0 || pattern.Rows.size() != size || pattern.Mirrored.size() != size) return;
    const int jFrom = std::max(minX, 0), jTo = std::min(maxX, lines);
    if (jFrom >= jTo) return;
    const int64_t colShift = (w - lines) / 2, rowShift = (h - s) / 2;
    const int strength = std::clamp(alpha, 0, 255);
    if (!back) {
        StampRows(buf, pattern.Rows.data(), static_cast<size_t>(lines), 0, jFrom, jTo, colShift, rowShift, s, strength);
    } else {
        // Mirrored line m = lines - 1 - j lands on column w - 1 - j + colShift = m + w - lines + colShift.
        StampRows(buf, pattern.Mirrored.data(), static_cast<size_t>(lines), 0, lines - jTo, lines - jFrom,
                  w - lines + colShift, rowShift, s, strength);
    }
}

void PrimitiveDrawer::DrawGrid(PixelBuffer& buf, int radius, int lines) {
    const int w = buf.Width(), h = buf.Height();
    if (lines <= 0 || buf.PixelCount() == 0) return;
    // More lines than columns would make the period 0; one column apart is the densest lattice.
    const int period = std::max(1, w / lines);
    const int cap = w / (lines + 1);
    const int half = std::min(radius, cap);
    if (half < 0) return;
    for (int64_t r = 0; r <= h; ++r) {
        const int64_t base = r * w;
        for (int64_t c = (period - r % period) % period; c <= w; c += period) {
            FillLinear(buf, base + c - half, base + c + half, 0);
            FillLinear(buf, base + w - c - half, base + w - c + half, 0);
        }
    }
}

void PrimitiveDrawer::SetAlpha(PixelBuffer& buf, std::span<const PixelPos> positions, uint8_t value) {
    const int64_t w = buf.Width(), n = static_cast<int64_t>(buf.PixelCount());
    if (n == 0) return;
    uint8_t* alpha = buf.AlphaAt(0);
    int delta = 0, lo = INT_MAX, hi = -1;
    const int put = value == 0;
    for (const PixelPos& p : positions) {
        int64_t i = p.x + static_cast<int64_t>(p.y) * w;
        int row = p.y;
        if (i < 0 || i >= n) {
            i = 0;
            row = 0;
        } else if (p.x < 0 || p.x >= w) {
            row = static_cast<int>(i / w); // past a row's end: the neighbouring row
        }
        uint8_t& a = alpha[static_cast<size_t>(i) * 4];
        delta += put - static_cast<int>(a == 0);
        a = value;
        lo = std::min(lo, row);
        hi = std::max(hi, row);
    }
    buf.AddOpen(delta);
    if (lo <= hi) buf.MarkRows(lo, hi);
}

void PrimitiveDrawer::SetAlpha(PixelBuffer& buf, std::span<const PixelSpan> spans, uint8_t value) {
    const int w = buf.Width(), h = buf.Height();
    if (buf.PixelCount() == 0) return;
    uint8_t* rgba = buf.AlphaAt(0) - 3;
    int delta = 0, lo = INT_MAX, hi = -1;
    for (const PixelSpan& s : spans) {
        if (s.X0 > s.X1) continue;
        if (s.Y < 0 || s.Y >= h || s.X0 < 0 || s.X1 >= w) {
            // Off the cover: pixel by pixel with the plain setter's addressing.
            for (int64_t x = s.X0; x <= s.X1; ++x) buf.SetPixelAlpha(static_cast<int>(x), s.Y, value);
            continue;
        }
        const size_t count = static_cast<size_t>(s.X1 - s.X0 + 1);
        const int wasOpen = StoreRun(rgba + (static_cast<size_t>(s.Y) * static_cast<size_t>(w) + static_cast<size_t>(s.X0)) * 4,
                                     count, value);
        delta += value == 0 ? static_cast<int>(count) - wasOpen : -wasOpen;
        lo = std::min(lo, s.Y);
        hi = std::max(hi, s.Y);
    }
    buf.AddOpen(delta);
    if (lo <= hi) buf.MarkRows(lo, hi);
}
