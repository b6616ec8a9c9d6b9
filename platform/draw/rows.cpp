// Row kernels of the software drawing (rows.h): filling, copying, alpha
// blending and blending text coverage onto blocks of rows, and the
// cross-fade of two blocks.
//
// A state change copies a ready image onto its canvas: 25 or so rows of a
// few hundred bytes, a window's pitch apart. A call of memcpy per row costs
// as much again as the copying (size dispatch, call), so rows are copied
// here in the widest vectors the processor has, chosen once; the last block
// of a row overlaps the one before instead of a byte-by-byte tail.
#include "draw/rows.h"

#include "draw/pixel.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define BOUTON_WIDE_KERNELS 1
#endif

namespace bouton::platform::detail {
namespace {

void copy_rows_plain(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src, std::int64_t src_pitch,
                     std::int64_t rows, std::size_t bytes) {
    for (std::int64_t r = 0; r < rows; ++r, dst += dst_pitch, src += src_pitch) std::memcpy(dst, src, bytes);
}

#if defined(BOUTON_WIDE_KERNELS)
// Rows of at least `Block` bytes, in blocks of `Block` bytes (the compiler
// turns each fixed-size copy into one vector load and store).
template <std::size_t Block>
inline void copy_rows_blocks(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src,
                             std::int64_t src_pitch, std::int64_t rows, std::size_t bytes) {
    if (bytes < Block) return copy_rows_plain(dst, dst_pitch, src, src_pitch, rows, bytes);
    const std::size_t last = bytes - Block;
    for (std::int64_t r = 0; r < rows; ++r, dst += dst_pitch, src += src_pitch) {
        for (std::size_t k = 0; k < last; k += Block) __builtin_memcpy(dst + k, src + k, Block);
        __builtin_memcpy(dst + last, src + last, Block);
    }
}

__attribute__((target("avx512f"))) void copy_rows_avx512(std::uint8_t* dst, std::int64_t dst_pitch,
                                                           const std::uint8_t* src, std::int64_t src_pitch,
                                                           std::int64_t rows, std::size_t bytes) {
    copy_rows_blocks<64>(dst, dst_pitch, src, src_pitch, rows, bytes);
}

__attribute__((target("avx2"))) void copy_rows_avx2(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src,
                                                    std::int64_t src_pitch, std::int64_t rows, std::size_t bytes) {
    copy_rows_blocks<32>(dst, dst_pitch, src, src_pitch, rows, bytes);
}

using CopyRows = void (*)(std::uint8_t*, std::int64_t, const std::uint8_t*, std::int64_t, std::int64_t, std::size_t);

#endif

}  // namespace



// Text coverage: out = (colour * c + out * (255 - c)) / 255 per byte,
// truncated. Each kernel blends whole blocks and skips blocks without ink;
// every width gives exactly the same bytes.
namespace {


// The text colour: its channels, and its bytes repeated (pattern[i] is
// channel i % 3) so that the colour bytes of a block starting on any
// channel are one load away.
struct CoverageColour {
    unsigned front[3];
    alignas(64) std::uint8_t pattern[96];
    explicit CoverageColour(std::uint32_t colour) : front{colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF} {
        // Written, never read back while being made: copying the pattern
        // onto itself stalled on every read of a store just made.
        const std::uint64_t c = colour & 0xFFFFFF;
        std::uint64_t words[3] = {c | c << 24 | c << 48, c >> 16 | c << 8 | c << 32 | c << 56, c >> 8 | c << 16 | c << 40};
        if constexpr (std::endian::native != std::endian::little)
            for (unsigned i = 0; i < 24; ++i) reinterpret_cast<std::uint8_t*>(words)[i] = static_cast<std::uint8_t>(front[i % 3]);
        for (std::size_t at = 0; at < sizeof pattern; at += sizeof words) std::memcpy(pattern + at, words, sizeof words);
    }
};

// From byte k (whose channel is k % 3) to the end of the row: 16 bytes at a
// time, then 8 (a text line's rows are rarely a multiple of 16 bytes, and
// byte by byte the tail cost as much as several blocks), then one by one.
inline void blend_coverage_tail(std::uint8_t* out, const std::uint8_t* coverage, std::size_t k, std::size_t bytes,
                                const CoverageColour& colour) {
    unsigned phase = static_cast<unsigned>(k % 3);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), magic = _mm_set1_epi16(short(0x8081));
    // floor(v / 255) lane by lane: the high half of v * 0x8081, shifted by 7.
    auto blend8 = [&](__m128i c, __m128i d, __m128i front) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(front, c), _mm_mullo_epi16(d, _mm_sub_epi16(full, c)));
        return _mm_srli_epi16(_mm_mulhi_epu16(v, magic), 7);
    };
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto load8 = [](const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    for (; k + 16 <= bytes; k += 16, phase = phase == 2 ? 0 : phase + 1) {  // 16 = 3 * 5 + 1
        const __m128i c = load(coverage + k);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(c, zero)) == 0xFFFF) continue;  // no ink here
        const __m128i d = load(out + k), f = load(colour.pattern + phase);
        const __m128i lo = blend8(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(f, zero));
        const __m128i hi = blend8(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(f, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
    }
    if (k + 8 <= bytes) {
        const __m128i c = _mm_unpacklo_epi8(load8(coverage + k), zero), d = _mm_unpacklo_epi8(load8(out + k), zero);
        const __m128i f = _mm_unpacklo_epi8(load8(colour.pattern + phase), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(blend8(c, d, f), zero));
        k += 8;
        phase = (phase + 2) % 3;  // 8 = 3 * 2 + 2
    }
#endif
    for (; k < bytes; ++k, phase = phase == 2 ? 0 : phase + 1) {
        const unsigned c = coverage[k];
        if (c != 0) out[k] = static_cast<std::uint8_t>(div255(colour.front[phase] * c + out[k] * (255 - c)));
    }
}

void blend_coverage_plain(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* coverage,
                          std::size_t coverage_pitch, std::int64_t rows, std::size_t bytes,
                          const CoverageColour& colour) {
    for (std::int64_t row = 0; row < rows; ++row, out += out_pitch, coverage += coverage_pitch)
        blend_coverage_tail(out, coverage, 0, bytes, colour);
}

#if defined(BOUTON_WIDE_KERNELS)
// 32 bytes a step, the rest as above. The unpacks and the pack work within
// each 128-bit half, so the bytes come back where they were.
__attribute__((target("avx2"))) inline __m256i blend_half_avx2(__m256i c, __m256i d, __m256i f) {
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(f, c),
                                       _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), c)));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(short(0x8081))), 7);
}

__attribute__((target("avx2"))) void blend_coverage_avx2(std::uint8_t* out, std::int64_t out_pitch,
                                                         const std::uint8_t* coverage, std::size_t coverage_pitch,
                                                         std::int64_t rows, std::size_t bytes,
                                                         const CoverageColour& colour) {
    const __m256i zero = _mm256_setzero_si256();
    for (std::int64_t row = 0; row < rows; ++row, out += out_pitch, coverage += coverage_pitch) {
        std::size_t k = 0;
        unsigned phase = 0;
        for (; k + 32 <= bytes; k += 32, phase = phase == 0 ? 2 : phase - 1) {  // 32 = 3 * 10 + 2
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + k));
            if (_mm256_testz_si256(c, c)) continue;  // no ink here
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + k));
            const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour.pattern + phase));
            const __m256i lo = blend_half_avx2(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero),
                                               _mm256_unpacklo_epi8(f, zero));
            const __m256i hi = blend_half_avx2(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero),
                                               _mm256_unpackhi_epi8(f, zero));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
        }
        blend_coverage_tail(out, coverage, k, bytes, colour);
    }
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i blend_half_avx512(__m512i c, __m512i d, __m512i f) {
    const __m512i v = _mm512_add_epi16(_mm512_mullo_epi16(f, c),
                                       _mm512_mullo_epi16(d, _mm512_sub_epi16(_mm512_set1_epi16(255), c)));
    return _mm512_srli_epi16(_mm512_mulhi_epu16(v, _mm512_set1_epi16(short(0x8081))), 7);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i blend_avx512(__m512i c, __m512i d, __m512i f) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lo =
        blend_half_avx512(_mm512_unpacklo_epi8(c, zero), _mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(f, zero));
    const __m512i hi =
        blend_half_avx512(_mm512_unpackhi_epi8(c, zero), _mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(f, zero));
    return _mm512_packus_epi16(lo, hi);
}

// 64 bytes a step; the last, partial block through a byte mask, so a row
// takes no narrower step at all.
__attribute__((target("avx512f,avx512bw"))) void blend_coverage_avx512(std::uint8_t* out, std::int64_t out_pitch,
                                                                       const std::uint8_t* coverage,
                                                                       std::size_t coverage_pitch, std::int64_t rows,
                                                                       std::size_t bytes, const CoverageColour& colour) {
    const std::size_t whole = bytes & ~std::size_t{63};
    const __mmask64 rest = bytes == whole ? 0 : ~__mmask64{0} >> (64 - (bytes - whole));
    const __m512i rest_colour = _mm512_loadu_si512(colour.pattern + whole % 3);
    for (std::int64_t row = 0; row < rows; ++row, out += out_pitch, coverage += coverage_pitch) {
        unsigned phase = 0;
        for (std::size_t k = 0; k < whole; k += 64, phase = phase == 2 ? 0 : phase + 1) {  // 64 = 3 * 21 + 1
            const __m512i c = _mm512_loadu_si512(coverage + k);
            if (_mm512_test_epi8_mask(c, c) == 0) continue;  // no ink here
            const __m512i d = _mm512_loadu_si512(out + k);
            _mm512_storeu_si512(out + k, blend_avx512(c, d, _mm512_loadu_si512(colour.pattern + phase)));
        }
        if (rest) {
            const __m512i c = _mm512_maskz_loadu_epi8(rest, coverage + whole);
            if (_mm512_test_epi8_mask(c, c) == 0) continue;
            const __m512i d = _mm512_maskz_loadu_epi8(rest, out + whole);
            _mm512_mask_storeu_epi8(out + whole, rest, blend_avx512(c, d, rest_colour));
        }
    }
}

using BlendCoverage = void (*)(std::uint8_t*, std::int64_t, const std::uint8_t*, std::size_t, std::int64_t,
                               std::size_t, const CoverageColour&);

#endif

// Rows of one colour each.

// A row of one colour as three 8-byte words that repeat every 24 bytes (8
// pixels of 3 bytes or 6 of 4). Rows are written with word stores straight
// from registers: button rows are a few hundred bytes, where a call to
// memcpy per row (or several, doubling) cost more than the stores.
struct RowPattern {
    std::uint64_t w0 = 0, w1 = 0, w2 = 0;
    RowPattern(int bpp, std::uint32_t colour) {
        const std::uint64_t c = colour & 0xFFFFFF;
        if constexpr (std::endian::native != std::endian::little) {
            std::uint8_t bytes[24];
            for (int i = 0; i < 24; i += bpp) {
                bytes[i] = colour & 0xFF;
                bytes[i + 1] = (colour >> 8) & 0xFF;
                bytes[i + 2] = (colour >> 16) & 0xFF;
                if (bpp == 4) bytes[i + 3] = 255;
            }
            std::memcpy(&w0, bytes, 8);
            std::memcpy(&w1, bytes + 8, 8);
            std::memcpy(&w2, bytes + 16, 8);
        } else if (bpp == 4) {
            const std::uint64_t pixel = c | 0xFF000000u;
            w0 = w1 = w2 = pixel | pixel << 32;
        } else {
            w0 = c | c << 24 | c << 48;
            w1 = c >> 16 | c << 8 | c << 32 | c << 56;
            w2 = c >> 8 | c << 16 | c << 40;
        }
    }
    // Writes `total` bytes from the start of a row (a whole number of pixels).
    void write(std::uint8_t* row, std::size_t total) const {
#if defined(__SSE2__)
        // 48 bytes at a time in three vector stores.
        const __m128i v0 = _mm_set_epi64x(static_cast<long long>(w1), static_cast<long long>(w0));
        const __m128i v1 = _mm_set_epi64x(static_cast<long long>(w0), static_cast<long long>(w2));
        const __m128i v2 = _mm_set_epi64x(static_cast<long long>(w2), static_cast<long long>(w1));
        for (; total >= 48; total -= 48, row += 48) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row), v0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16), v1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 32), v2);
        }
#endif
        for (; total >= 24; total -= 24, row += 24) {
            std::memcpy(row, &w0, 8);
            std::memcpy(row + 8, &w1, 8);
            std::memcpy(row + 16, &w2, 8);
        }
        // The tail continues the pattern from its start.
        const std::uint64_t words[3] = {w0, w1, w2};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
        for (std::size_t i = 0; i < total; ++i) row[i] = bytes[i];
    }
};


void fill_rows_plain(std::uint8_t* first, std::int64_t pitch, std::int64_t rows, std::size_t bytes, int bpp,
                     const std::uint32_t* colours, std::size_t colour_step) {
    for (std::int64_t r = 0; r < rows; ++r, first += pitch, colours += colour_step)
        RowPattern(bpp, *colours).write(first, bytes);
}

#if defined(BOUTON_WIDE_KERNELS)
// Shuffle indexes that spread a 24-bit colour, broadcast to every 32-bit
// element, into a row of pixels that starts on channel `phase`.
struct LaneIndex {
    alignas(64) std::uint8_t index[3][64];
    constexpr LaneIndex() : index{} {
        for (int phase = 0; phase < 3; ++phase)
            for (int i = 0; i < 64; ++i) index[phase][i] = static_cast<std::uint8_t>((phase + i) % 3);
    }
};
constexpr LaneIndex lane_index;

// The shuffle indexes of a register whose first byte is on channel `phase`:
// byte i of it takes channel (phase + i) % 3, and each 16-byte lane picks
// from its own copy of the colour.
__attribute__((target("avx2"))) inline __m256i lanes256(std::size_t phase) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lane_index.index[phase % 3]));
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i lanes512(std::size_t phase) {
    return _mm512_load_si512(lane_index.index[phase % 3]);
}

// 64 bytes a store, from three registers that hold 192 bytes of the
// pattern; the end of a row through a byte mask.
__attribute__((target("avx512f,avx512bw"))) void fill_rows_avx512(std::uint8_t* first, std::int64_t pitch,
                                                                  std::int64_t rows, std::size_t bytes, int bpp,
                                                                  const std::uint32_t* colours,
                                                                  std::size_t colour_step) {
    const __m512i index0 = lanes512(0), index1 = lanes512(1), index2 = lanes512(2);
    const std::size_t whole = bytes / 64;
    const __mmask64 rest = bytes % 64 == 0 ? 0 : ~__mmask64{0} >> (64 - bytes % 64);
    for (std::int64_t r = 0; r < rows; ++r, first += pitch, colours += colour_step) {
        __m512i v[3];
        if (bpp == 4) {
            v[0] = v[1] = v[2] = _mm512_set1_epi32(static_cast<int>(*colours | 0xFF000000u));
        } else {
            const __m512i c = _mm512_set1_epi32(static_cast<int>(*colours));
            v[0] = _mm512_shuffle_epi8(c, index0);
            v[1] = _mm512_shuffle_epi8(c, index1);
            v[2] = _mm512_shuffle_epi8(c, index2);
        }
        std::size_t k = 0;
        for (; k + 3 <= whole; k += 3) {
            _mm512_storeu_si512(first + 64 * k, v[0]);
            _mm512_storeu_si512(first + 64 * k + 64, v[1]);
            _mm512_storeu_si512(first + 64 * k + 128, v[2]);
        }
        for (int i = 0; k < whole; ++k, ++i) _mm512_storeu_si512(first + 64 * k, v[i]);
        if (rest) _mm512_mask_storeu_epi8(first + 64 * whole, rest, v[whole % 3]);
    }
}

// 32 bytes a store; the last one overlaps the one before, starting on its
// own channel. Rows under 32 bytes go the plain way.
__attribute__((target("avx2"))) void fill_rows_avx2(std::uint8_t* first, std::int64_t pitch, std::int64_t rows,
                                                    std::size_t bytes, int bpp, const std::uint32_t* colours,
                                                    std::size_t colour_step) {
    if (bytes < 32) return fill_rows_plain(first, pitch, rows, bytes, bpp, colours, colour_step);
    const __m256i index0 = lanes256(0), index1 = lanes256(2), index2 = lanes256(1);  // 32 = 2 mod 3
    const std::size_t last = bytes - 32;
    const __m256i index_last = lanes256(last);
    for (std::int64_t r = 0; r < rows; ++r, first += pitch, colours += colour_step) {
        __m256i v[3], tail;
        if (bpp == 4) {
            v[0] = v[1] = v[2] = tail = _mm256_set1_epi32(static_cast<int>(*colours | 0xFF000000u));
        } else {
            const __m256i c = _mm256_set1_epi32(static_cast<int>(*colours));
            v[0] = _mm256_shuffle_epi8(c, index0);
            v[1] = _mm256_shuffle_epi8(c, index1);
            v[2] = _mm256_shuffle_epi8(c, index2);
            tail = _mm256_shuffle_epi8(c, index_last);
        }
        std::size_t k = 0;
        for (int i = 0; k < last; k += 32, i = i == 2 ? 0 : i + 1)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + k), v[i]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + last), tail);
    }
}
#endif

using FillRows = void (*)(std::uint8_t*, std::int64_t, std::int64_t, std::size_t, int, const std::uint32_t*,
                          std::size_t);

// Alpha blending with a picture's precomputed terms.

// From byte k to the end of the row, 16 bytes at a time, then one by one.
inline void blend_terms_tail(std::uint8_t* out, const std::uint16_t* a, const std::uint16_t* b, std::size_t k,
                             std::size_t bytes) {
#if defined(__SSE2__)
    // Eight bytes a lane group: every sum is at most 255 * 255 and fits in 16 bits.
    const __m128i zero = _mm_setzero_si128(), magic = _mm_set1_epi16(short(0x8081));
    auto load = [](const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto div255x8 = [&](__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, magic), 7); };
    for (; k + 16 <= bytes; k += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const __m128i lo = _mm_add_epi16(load(a + k), _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), load(b + k)));
        const __m128i hi = _mm_add_epi16(load(a + k + 8), _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), load(b + k + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(div255x8(lo), div255x8(hi)));
    }
#endif
    for (; k < bytes; ++k) out[k] = static_cast<std::uint8_t>(div255(a[k] + out[k] * b[k]));
}

void blend_rows_plain(std::uint8_t* out, std::int64_t out_pitch, const std::uint16_t* terms, std::size_t terms_pitch,
                      std::size_t b_offset, std::int64_t rows, std::size_t bytes) {
    for (std::int64_t r = 0; r < rows; ++r, out += out_pitch, terms += terms_pitch)
        blend_terms_tail(out, terms, terms + b_offset, 0, bytes);
}

#if defined(BOUTON_WIDE_KERNELS)
// 16 bytes a step in 16-bit lanes, the rest as above.
__attribute__((target("avx2"))) void blend_rows_avx2(std::uint8_t* out, std::int64_t out_pitch,
                                                     const std::uint16_t* terms, std::size_t terms_pitch,
                                                     std::size_t b_offset, std::int64_t rows, std::size_t bytes) {
    const __m256i magic = _mm256_set1_epi16(short(0x8081));
    for (std::int64_t r = 0; r < rows; ++r, out += out_pitch, terms += terms_pitch) {
        const std::uint16_t *a = terms, *b = terms + b_offset;
        std::size_t k = 0;
        for (; k + 16 <= bytes; k += 16) {
            const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k)));
            const __m256i v = _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k)),
                                               _mm256_mullo_epi16(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k))));
            const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(v, magic), 7);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                             _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1)));
        }
        blend_terms_tail(out, a, b, k, bytes);
    }
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) inline __m512i blend_terms_avx512(__m256i out, __m512i a,
                                                                                         __m512i b) {
    const __m512i v = _mm512_add_epi16(a, _mm512_mullo_epi16(_mm512_cvtepu8_epi16(out), b));
    return _mm512_srli_epi16(_mm512_mulhi_epu16(v, _mm512_set1_epi16(short(0x8081))), 7);
}

// 32 bytes a step in 16-bit lanes; the end of a row through a mask.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void blend_rows_avx512(std::uint8_t* out, std::int64_t out_pitch,
                                                                            const std::uint16_t* terms,
                                                                            std::size_t terms_pitch,
                                                                            std::size_t b_offset, std::int64_t rows,
                                                                            std::size_t bytes) {
    const std::size_t whole = bytes & ~std::size_t{31};
    const __mmask32 rest = bytes == whole ? 0 : ~__mmask32{0} >> (32 - (bytes - whole));
    for (std::int64_t r = 0; r < rows; ++r, out += out_pitch, terms += terms_pitch) {
        const std::uint16_t *a = terms, *b = terms + b_offset;
        for (std::size_t k = 0; k < whole; k += 32) {
            const __m512i q = blend_terms_avx512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + k)),
                                                 _mm512_loadu_si512(a + k), _mm512_loadu_si512(b + k));
            _mm512_mask_cvtepi16_storeu_epi8(out + k, ~__mmask32{0}, q);
        }
        if (rest) {
            const __m512i q = blend_terms_avx512(_mm256_maskz_loadu_epi8(rest, out + whole),
                                                 _mm512_maskz_loadu_epi16(rest, a + whole),
                                                 _mm512_maskz_loadu_epi16(rest, b + whole));
            _mm512_mask_cvtepi16_storeu_epi8(out + whole, rest, q);
        }
    }
}
#endif

using BlendRows = void (*)(std::uint8_t*, std::int64_t, const std::uint16_t*, std::size_t, std::size_t, std::int64_t,
                           std::size_t);

#if defined(BOUTON_WIDE_KERNELS)
// The kernels in use: the widest the processor has, unless a test asked
// for narrower ones.
struct Kernels {
    CopyRows copy_rows = copy_rows_plain;
    BlendCoverage blend_coverage = blend_coverage_plain;
    FillRows fill_rows = fill_rows_plain;
    BlendRows blend_rows = blend_rows_plain;
};

Kernels kernels_for(RowKernels width) {
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl");
    const bool avx2 = __builtin_cpu_supports("avx2");
    if (width == RowKernels::Widest) width = avx512 ? RowKernels::Avx512 : avx2 ? RowKernels::Avx2 : RowKernels::Plain;
    if (width == RowKernels::Avx512 && avx512) return {copy_rows_avx512, blend_coverage_avx512, fill_rows_avx512, blend_rows_avx512};
    if (width == RowKernels::Avx2 && avx2) return {copy_rows_avx2, blend_coverage_avx2, fill_rows_avx2, blend_rows_avx2};
    return {};
}

Kernels& kernels() {
    static Kernels chosen = kernels_for(RowKernels::Widest);
    return chosen;
}
#endif

}  // namespace

void copy_rows(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src, std::int64_t src_pitch,
               std::int64_t rows, std::size_t bytes) {
#if defined(BOUTON_WIDE_KERNELS)
    kernels().copy_rows(dst, dst_pitch, src, src_pitch, rows, bytes);
#else
    copy_rows_plain(dst, dst_pitch, src, src_pitch, rows, bytes);
#endif
}

void fill_rows(std::uint8_t* first, std::int64_t pitch, std::int64_t rows, std::size_t bytes, int bpp,
               const std::uint32_t* colours, std::size_t colour_step) {
    if (rows <= 0 || bytes == 0) return;
#if defined(BOUTON_WIDE_KERNELS)
    kernels().fill_rows(first, pitch, rows, bytes, bpp, colours, colour_step);
#else
    fill_rows_plain(first, pitch, rows, bytes, bpp, colours, colour_step);
#endif
}

void blend_rows(std::uint8_t* out, std::int64_t out_pitch, const std::uint16_t* terms, std::size_t terms_pitch,
                std::size_t b_offset, std::int64_t rows, std::size_t bytes) {
    if (rows <= 0 || bytes == 0) return;
#if defined(BOUTON_WIDE_KERNELS)
    kernels().blend_rows(out, out_pitch, terms, terms_pitch, b_offset, rows, bytes);
#else
    blend_rows_plain(out, out_pitch, terms, terms_pitch, b_offset, rows, bytes);
#endif
}

void blend_coverage(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* coverage,
                    std::size_t coverage_pitch, std::int64_t rows, std::size_t bytes, std::uint32_t colour) {
    if (rows <= 0 || bytes == 0) return;
    const CoverageColour c(colour);
#if defined(BOUTON_WIDE_KERNELS)
    kernels().blend_coverage(out, out_pitch, coverage, coverage_pitch, rows, bytes, c);
#else
    blend_coverage_plain(out, out_pitch, coverage, coverage_pitch, rows, bytes, c);
#endif
}

// A cross-fade: out = (a * (128 - w) + b * w + 64) >> 7 per byte, w 1..127
// (0 and 128 are plain copies). Each pair (a, b) times (128 - w, w) is one
// multiply-add of bytes into 16 bits (at most 255 * 128 + 64, no
// saturation), so AVX2 blends 32 bytes in a handful of instructions.
namespace {

inline void mix_tail(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, std::size_t k, std::size_t bytes,
                     unsigned w) {
    for (; k < bytes; ++k) out[k] = static_cast<std::uint8_t>((a[k] * (128 - w) + b[k] * w + 64) >> 7);
}

void mix_rows_plain(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* a, std::int64_t a_pitch,
                    const std::uint8_t* b, std::int64_t b_pitch, std::int64_t rows, std::size_t bytes, unsigned w) {
    for (std::int64_t r = 0; r < rows; ++r, out += out_pitch, a += a_pitch, b += b_pitch) mix_tail(out, a, b, 0, bytes, w);
}

#if defined(BOUTON_WIDE_KERNELS)
__attribute__((target("avx2"))) void mix_rows_avx2(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* a,
                                                   std::int64_t a_pitch, const std::uint8_t* b, std::int64_t b_pitch,
                                                   std::int64_t rows, std::size_t bytes, unsigned w) {
    const __m256i weights = _mm256_set1_epi16(static_cast<short>(((w & 0xFF) << 8) | ((128 - w) & 0xFF)));
    const __m256i half = _mm256_set1_epi16(64);
    for (std::int64_t r = 0; r < rows; ++r, out += out_pitch, a += a_pitch, b += b_pitch) {
        std::size_t k = 0;
        for (; k + 32 <= bytes; k += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
            const __m256i lo = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weights), half), 7);
            const __m256i hi = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weights), half), 7);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
        }
        mix_tail(out, a, b, k, bytes, w);
    }
}
#endif

}  // namespace

void mix_rows(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* a, std::int64_t a_pitch,
              const std::uint8_t* b, std::int64_t b_pitch, std::int64_t rows, std::size_t bytes, unsigned weight) {
    if (rows <= 0 || bytes == 0) return;
    if (weight == 0) return copy_rows(out, out_pitch, a, a_pitch, rows, bytes);
    if (weight >= 128) return copy_rows(out, out_pitch, b, b_pitch, rows, bytes);
#if defined(BOUTON_WIDE_KERNELS)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return mix_rows_avx2(out, out_pitch, a, a_pitch, b, b_pitch, rows, bytes, weight);
#endif
    mix_rows_plain(out, out_pitch, a, a_pitch, b, b_pitch, rows, bytes, weight);
}

bool use_row_kernels(RowKernels width) {
#if defined(BOUTON_WIDE_KERNELS)
    const Kernels k = kernels_for(width);
    // A width asked for by name that the processor lacks came back plain.
    if ((width == RowKernels::Avx512 || width == RowKernels::Avx2) && k.copy_rows == copy_rows_plain) return false;
    kernels() = k;
    return true;
#else
    return width == RowKernels::Plain || width == RowKernels::Widest;
#endif
}

}  // namespace bouton::platform::detail
