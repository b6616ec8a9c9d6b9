// Row kernels of the software drawing: copying a block of rows between two
// pixel buffers.
//
// A state change copies a ready image onto its canvas: 25 or so rows of a
// few hundred bytes, a window's pitch apart. A call of memcpy per row costs
// as much again as the copying (size dispatch, call), so rows are copied
// here in the widest vectors the processor has, chosen once; the last block
// of a row overlaps the one before instead of a byte-by-byte tail.
#include "internal.h"

#include <cstring>

namespace bouton::platform::detail {
namespace {

void copy_rows_plain(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src, std::int64_t src_pitch,
                     std::int64_t rows, std::size_t bytes) {
    for (std::int64_t r = 0; r < rows; ++r, dst += dst_pitch, src += src_pitch) std::memcpy(dst, src, bytes);
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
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

CopyRows choose_copy_rows() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return copy_rows_avx512;
    if (__builtin_cpu_supports("avx2")) return copy_rows_avx2;
    return copy_rows_plain;
}
#endif

}  // namespace

void copy_rows(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src, std::int64_t src_pitch,
               std::int64_t rows, std::size_t bytes) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    static const CopyRows chosen = choose_copy_rows();
    chosen(dst, dst_pitch, src, src_pitch, rows, bytes);
#else
    copy_rows_plain(dst, dst_pitch, src, src_pitch, rows, bytes);
#endif
}

}  // namespace bouton::platform::detail
