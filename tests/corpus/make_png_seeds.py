# Seeds for the PNG fuzzer (tests/corpus/png): small valid files of many kinds,
# odd ones that still decode, and broken ones. Run: python3 make_png_seeds.py
# from anywhere (needs demo/image1.png and image2.png).
import struct, zlib, os, shutil
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
out = os.path.join(here, 'png')
SIG = b'\x89PNG\r\n\x1a\n'
def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
def ihdr(w, h, bd, ct, il=0): return chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, bd, ct, 0, 0, il))
CH = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
def packrow(samples, bd):
    if bd == 8: return bytes(samples)
    if bd == 16: return b''.join(struct.pack('>H', s) for s in samples)
    bits = ''.join(format(s, '0%db' % bd) for s in samples)
    bits += '0' * (-len(bits) % 8)
    return bytes(int(bits[i:i+8], 2) for i in range(0, len(bits), 8))
def raw(w, h, bd, ct, px, il):
    # px[y][x] = tuple of samples
    def rows(xs, ys): return b''.join(b'\x00' + packrow([s for x in xs for s in px[y][x]], bd) for y in ys) if xs else b''
    if not il: return rows(range(w), range(h))
    data = b''
    for x0, y0, dx, dy in [(0,0,8,8),(4,0,8,8),(0,4,4,8),(2,0,4,4),(0,2,2,4),(1,0,2,2),(0,1,1,2)]:
        xs = list(range(x0, w, dx)); ys = list(range(y0, h, dy))
        if xs and ys: data += rows(xs, ys)
    return data
def png(w, h, bd, ct, il=0, extra=b'', idat_extra=b'', f=None):
    n = CH[ct]; m = (1 << bd) - 1 if ct != 3 else 3
    px = [[tuple(((x * 7 + y * 13 + c * 5) * 37) % (m + 1) for c in range(n)) for x in range(w)] for y in range(h)]
    return SIG + ihdr(w, h, bd, ct, il) + extra + chunk(b'IDAT', zlib.compress(raw(w, h, bd, ct, px, il), 9)) + idat_extra + chunk(b'IEND', b'')
def save(name, data): open(os.path.join(out, name), 'wb').write(data)
plte = chunk(b'PLTE', bytes([255,0,0, 0,255,0, 0,0,255, 255,255,255]))
# valid
shutil.copy(os.path.join(root, 'demo', 'image1.png'), os.path.join(out, 'valid_image1_rgba8.png'))
shutil.copy(os.path.join(root, 'demo', 'image2.png'), os.path.join(out, 'valid_image2_phys_gama_chrm.png'))
save('valid_grey1_1x1.png', png(1, 1, 1, 0))
save('valid_grey2_interlaced.png', png(5, 3, 2, 0, 1))
save('valid_grey4_key.png', png(6, 4, 4, 0, extra=chunk(b'tRNS', struct.pack('>H', 3))))
save('valid_grey16.png', png(3, 3, 16, 0))
save('valid_grey_alpha8.png', png(4, 2, 8, 4))
save('valid_grey_alpha16_interlaced.png', png(9, 9, 16, 4, 1))
save('valid_palette2.png', png(7, 3, 2, 3, extra=plte))
save('valid_palette4_trns_interlaced.png', png(9, 5, 4, 3, 1, extra=plte + chunk(b'tRNS', bytes([0, 128]))))
save('valid_palette8_trns.png', png(3, 3, 8, 3, extra=plte + chunk(b'tRNS', bytes([0, 64, 128, 255]))))
save('valid_rgb8_key.png', png(4, 4, 8, 2, extra=chunk(b'tRNS', struct.pack('>HHH', 0, 0, 0))))
save('valid_rgb16_interlaced.png', png(10, 9, 16, 2, 1))
save('valid_rgba16.png', png(2, 5, 16, 6))
anc = (chunk(b'gAMA', struct.pack('>I', 45455)) + chunk(b'sRGB', b'\x00') + chunk(b'sBIT', b'\x05\x06\x05')
       + chunk(b'iCCP', b'fake\x00\x00' + zlib.compress(b'\x00' * 64)) + chunk(b'bKGD', struct.pack('>HHH', 1, 2, 3))
       + chunk(b'pHYs', struct.pack('>IIB', 2835, 2835, 1)) + chunk(b'tIME', struct.pack('>HBBBBB', 2024, 1, 2, 3, 4, 5))
       + chunk(b'tEXt', b'Title\x00bouton') + chunk(b'zTXt', b'Comment\x00\x00' + zlib.compress(b'hello ' * 20))
       + chunk(b'iTXt', b'Author\x00\x00\x00fr\x00Auteur\x00moi') + chunk(b'sPLT', b'pal\x00\x08' + bytes(6) * 2)
       + chunk(b'prVt', b'private ancillary chunk'))
save('valid_rgb8_ancillary_chunks.png', png(3, 2, 8, 2, extra=anc))
good = png(4, 4, 8, 6)
raw44 = raw(4, 4, 8, 6, [[(1, 2, 3, 4)] * 4] * 4, 0)
save('valid_split_idat.png', SIG + ihdr(4, 4, 8, 6) + b''.join(chunk(b'IDAT', bytes([b])) for b in zlib.compress(raw44)) + chunk(b'IEND', b''))
# broken
d = open(os.path.join(root, 'demo', 'image1.png'), 'rb').read()
save('broken_truncated_half.png', d[:len(d) // 2])
save('broken_truncated_ihdr.png', d[:30])
save('broken_no_iend.png', good[:-12])
b = bytearray(good); b[20] ^= 1; save('broken_ihdr_crc.png', bytes(b))
b = bytearray(good); b[-20] ^= 0x40; save('broken_idat_byte.png', bytes(b))
b = bytearray(good); b[-13] ^= 0x40; save('broken_idat_crc.png', bytes(b))
save('broken_width_40000.png', SIG + ihdr(40000, 1, 8, 6) + good[33:])
save('broken_32000_square.png', SIG + ihdr(32000, 32000, 8, 6) + good[33:])
save('broken_width_zero.png', SIG + ihdr(0, 4, 8, 6) + good[33:])
save('broken_bit_depth_3.png', SIG + ihdr(4, 4, 3, 0) + good[33:])
save('broken_palette_no_plte.png', png(4, 4, 4, 3))
save('odd_palette_index_out_of_range.png', png(4, 4, 8, 3, extra=chunk(b'PLTE', bytes([9, 9, 9]))))
z = bytearray(zlib.compress(raw44)); z[0] ^= 0x0f
save('broken_zlib_header.png', SIG + ihdr(4, 4, 8, 6) + chunk(b'IDAT', bytes(z)) + chunk(b'IEND', b''))
save('broken_short_stream.png', SIG + ihdr(4, 4, 8, 6) + chunk(b'IDAT', zlib.compress(raw44[:9])) + chunk(b'IEND', b''))
r = bytearray(raw44); r[0] = 7
save('broken_filter_type.png', SIG + ihdr(4, 4, 8, 6) + chunk(b'IDAT', zlib.compress(bytes(r))) + chunk(b'IEND', b''))
save('broken_unknown_critical.png', SIG + ihdr(4, 4, 8, 6) + chunk(b'ABCD', b'x') + good[33:])
save('broken_idat_length_huge.png', SIG + ihdr(4, 4, 8, 6) + b'\x7f\xff\xff\xffIDAT' + good[41:])
save('broken_no_idat.png', SIG + ihdr(4, 4, 8, 6) + chunk(b'IEND', b''))
save('broken_signature.png', b'\x89PNG\r\n\x1a\r' + good[8:])
save('odd_ztxt_bomb.png', SIG + ihdr(1, 1, 8, 0) + chunk(b'zTXt', b'k\x00\x00' + zlib.compress(b'\x00' * (9 << 20), 9)) + png(1, 1, 8, 0)[33:])
