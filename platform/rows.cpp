// Row kernels of the software drawing: copying a block of rows between two
// pixel buffers, and blending text coverage onto rows.
//
// A state change copies a ready image onto its canvas: 25 or so rows of a
// few hundred bytes, a window's pitch apart. A call of memcpy per row costs
// as much again as the copying (size dispatch, call), so rows are copied
// here in the widest vectors the processor has, chosen once; the last block
// of a row overlaps the one before instead of a byte-by-byte tail.
#include "internal.h"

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

// floor(v / 255) for v <= 255 * 255, exactly.
inline unsigned div255(unsigned v) { return (v * 0x8081u) >> 23; }

// The text colour: its channels, and its bytes repeated (pattern[i] is
// channel i % 3) so that the colour bytes of a block starting on any
// channel are one load away.
struct CoverageColour {
    unsigned front[3];
    alignas(64) std::uint8_t pattern[96];
    explicit CoverageColour(std::uint32_t colour) : front{colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF} {
        for (unsigned i = 0; i < sizeof pattern; ++i) pattern[i] = static_cast<std::uint8_t>(front[i % 3]);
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

// The kernels in use: the widest the processor has, unless a test asked
// for narrower ones.
struct Kernels {
    CopyRows copy_rows = copy_rows_plain;
    BlendCoverage blend_coverage = blend_coverage_plain;
};

Kernels kernels_for(RowKernels width) {
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    const bool avx2 = __builtin_cpu_supports("avx2");
    if (width == RowKernels::Widest) width = avx512 ? RowKernels::Avx512 : avx2 ? RowKernels::Avx2 : RowKernels::Plain;
    if (width == RowKernels::Avx512 && avx512) return {copy_rows_avx512, blend_coverage_avx512};
    if (width == RowKernels::Avx2 && avx2) return {copy_rows_avx2, blend_coverage_avx2};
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

bool use_row_kernels(RowKernels width) {
#if defined(BOUTON_WIDE_KERNELS)
    const Kernels k = kernels_for(width);
    if (width != RowKernels::Plain && k.copy_rows == copy_rows_plain) return false;
    kernels() = k;
    return true;
#else
    return width == RowKernels::Plain || width == RowKernels::Widest;
#endif
}

}  // namespace bouton::platform::detail
