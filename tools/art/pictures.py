"""The picture library of the build-time art scripts: a canvas to draw on and
the writers of the forms the resource compiler takes (BMP, ICO, CUR, AVI).

A canvas holds one value a pixel: a palette index for the palettized forms,
an (r, g, b) triple for the true-colour ones; None is transparent. Drawing
outside the canvas is clipped. Every writer lays its bytes out as the
format has them: little-endian, pixel rows bottom-up and padded to four
bytes.
"""
import struct


class Canvas:
    def __init__(self, width, height, fill=None):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, fill, edge):
        """A rectangle of fill inside a one-pixel edge."""
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def line(self, points, colour, width=1):
        """Straight strokes from point to point, width pixels square."""
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(abs(x1 - x0), abs(y1 - y0), 1)
            for i in range(steps + 1):
                x = x0 + (x1 - x0) * i // steps
                y = y0 + (y1 - y0) * i // steps
                self.rect(x, y, x + width, y + width, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def scaled(self, factor):
        """This canvas factor times as wide and as high, each pixel a square."""
        big = Canvas(self.width * factor, self.height * factor)
        big.pixels = [[self.pixels[y // factor][x // factor] for x in range(big.width)] for y in range(big.height)]
        return big

    def glyph(self, x, y, rows, colour, scale=1):
        """Draws the '#' marks of rows of text, each mark scale pixels square."""
        for row, line in enumerate(rows):
            for column, mark in enumerate(line):
                if mark == "#":
                    self.rect(x + column * scale, y + row * scale, x + (column + 1) * scale,
                              y + (row + 1) * scale, colour)


def bitmap_info(width, height, bits, colours=(), image_size=0, resolution=0):
    """BITMAPINFOHEADER (40 bytes), then the colour table as blue, green, red, 0."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, resolution, resolution,
                         len(colours), 0)
    return header + b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)


def indexed_rows(canvas):
    """8-bit rows of palette indexes."""
    pad = (-canvas.width) % 4
    return b"".join(bytes(row) + b"\0" * pad for row in reversed(canvas.pixels))


def bgr_rows(canvas, background):
    """24-bit rows, blue first; transparent pixels take the background."""
    pad = (-canvas.width * 3) % 4
    return b"".join(
        b"".join(bytes((b, g, r)) for (r, g, b) in (px or background for px in row)) + b"\0" * pad
        for row in reversed(canvas.pixels))


def bmp_file(info, rows):
    """File header "BM", file size, two reserved words, offset of the rows."""
    offset = 14 + len(info)
    return struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + rows


def indexed_bmp(canvas, colours):
    """An 8-bit BMP with the given colour table."""
    return bmp_file(bitmap_info(canvas.width, canvas.height, 8, colours), indexed_rows(canvas))


def true_colour_bmp(canvas, background):
    """A 24-bit BMP at 72 dpi (2835 pixels a metre)."""
    rows = bgr_rows(canvas, background)
    return bmp_file(bitmap_info(canvas.width, canvas.height, 24, image_size=len(rows), resolution=2835), rows)


def and_mask(canvas):
    """The icon mask rows: 1 bits where the canvas is transparent."""
    stride = ((canvas.width + 31) // 32) * 4
    rows = b""
    for row in reversed(canvas.pixels):
        bits = 0
        for x, px in enumerate(row):
            if px is None:
                bits |= 1 << (stride * 8 - 1 - x)
        rows += bits.to_bytes(stride, "big")
    return rows


def alpha_icon_image(canvas):
    """A 32-bit icon image: opaque pixels with alpha 255, then the mask."""
    colour = b"".join(
        b"".join(bytes((px[2], px[1], px[0], 255)) if px else b"\0\0\0\0" for px in row)
        for row in reversed(canvas.pixels))
    mask = and_mask(canvas)
    info = bitmap_info(canvas.width, canvas.height * 2, 32, image_size=len(colour) + len(mask))
    return info + colour + mask


def four_bit_icon_image(canvas, colours):
    """A 4-bit icon image in the 16 colours: transparent pixels are index 0
    under the mask."""
    colour = b""
    for row in reversed(canvas.pixels):
        indexes = [0 if p is None else p for p in row]
        colour += bytes((indexes[x] << 4) | indexes[x + 1] for x in range(0, canvas.width, 2))
    return bitmap_info(canvas.width, canvas.height * 2, 4, colours) + colour + and_mask(canvas)


def icon_directory(kind, entries):
    """An ICO (kind 1) or CUR (kind 2) file: the directory, then the images.
    Each entry is (width, height, colour count, field a, field b, image):
    planes and bits for an icon, the hot spot's x and y for a cursor."""
    out = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    for width, height, count, first, second, image in entries:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, count, 0, first, second, len(image), offset)
        offset += len(image)
    return out + b"".join(entry[-1] for entry in entries)


def ico_file(images):
    """images: (width, height, colour count, bits a pixel, image bytes)."""
    return icon_directory(1, [(w, h, count, 1, bits, image) for w, h, count, bits, image in images])


def cur_file(width, height, hotspot, image):
    return icon_directory(2, [(width, height, 0, hotspot[0], hotspot[1], image)])


def chunk(fourcc, data):
    """A RIFF chunk, padded to an even size."""
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, body):
    return kind + struct.pack("<I", len(body) + 4) + fourcc + body


def avi_file(width, height, colours, frames, frame_microseconds):
    """Uncompressed 8-bit frames ('DIB '): one video stream and an index, as
    the animation control plays it. frames are rows as indexed_rows gives."""
    count = len(frames)
    frame_size = len(frames[0])
    avih = struct.pack("<IIIIIIIIII4I", frame_microseconds, frame_size * 10, 0, 0x10, count, 0, 1, frame_size,
                       width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, 10, 0, count, frame_size,
                       0xFFFFFFFF, 0, 0, 0, width, height)
    strf = bitmap_info(width, height, 8, colours, frame_size)
    strl = riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", strf))
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) + strl)
    movi_body = b""
    index = b""
    for frame in frames:
        # Index offsets count from the 'movi' list type field.
        index += struct.pack("<4sIII", b"00db", 0x10, len(movi_body) + 4, len(frame))
        movi_body += chunk(b"00db", frame)
    movi = riff_list(b"LIST", b"movi", movi_body)
    return riff_list(b"RIFF", b"AVI ", hdrl + movi + chunk(b"idx1", index))


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)
