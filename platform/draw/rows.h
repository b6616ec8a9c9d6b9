// Row kernels of the software drawing (rows.cpp): fills, copies and blends
// of blocks of rows, in vector code where the processor has it. Private to
// platform/.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bouton::platform::detail {

// The row kernels' vector width: the widest the processor has unless a
// test asks for a narrower one. false when it lacks that width.
enum class RowKernels { Widest, Avx512, Avx2, Plain };
bool use_row_kernels(RowKernels width);

// Alpha blending onto 24-bit pixels, in place: `rows` rows of `bytes`
// bytes, byte by byte out = (a + out * b) / 255, truncated, where row r's
// terms a start at terms + r * terms_pitch and its terms b b_offset
// further. With a = colour * alpha and b = 255 - alpha that is the exact
// blend (colour * alpha + out * (255 - alpha)) / 255.
void blend_rows(std::uint8_t* out, std::int64_t out_pitch, const std::uint16_t* terms, std::size_t terms_pitch,
                std::size_t b_offset, std::int64_t rows, std::size_t bytes);

// Text coverage onto 24-bit pixels, in place: `rows` rows of `bytes` bytes,
// each starting on a pixel; `coverage` has one byte per output byte (a
// pixel's coverage three times). out = (colour * c + out * (255 - c)) / 255
// per channel, truncated: a coverage of 0 leaves the byte, 255 gives the colour.
void blend_coverage(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* coverage,
                    std::size_t coverage_pitch, std::int64_t rows, std::size_t bytes, std::uint32_t colour);

// Fills `rows` rows of `bytes` bytes (whole pixels of `bpp` bytes, 3 or 4),
// `pitch` bytes apart, row r with colours[r * colour_step] (0x00BBGGRR; a
// 4-byte pixel is made opaque). colour_step 0: one colour for every row.
void fill_rows(std::uint8_t* first, std::int64_t pitch, std::int64_t rows, std::size_t bytes, int bpp,
               const std::uint32_t* colours, std::size_t colour_step);

// Copies `rows` rows of `bytes` bytes from src to dst; the buffers do not
// overlap.
void copy_rows(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src, std::int64_t src_pitch,
               std::int64_t rows, std::size_t bytes);

// A cross-fade of two blocks of rows of the same size into a third (which
// may be either of them): out = (a * (128 - weight) + b * weight + 64) / 128
// per byte, truncated, weight 0..128 (larger counts as 128). Exact at the
// ends: weight 0 gives a, 128 gives b; at 64 each byte is (a + b + 1) / 2.
void mix_rows(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* a, std::int64_t a_pitch,
              const std::uint8_t* b, std::int64_t b_pitch, std::int64_t rows, std::size_t bytes, unsigned weight);

}  // namespace bouton::platform::detail
