#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/.

The seeds are committed; this script says how they were made. Deflated
entries are as the local zlib compresses them.
"""
import io
import pathlib
import struct
import zipfile

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
WHEN = (2024, 2, 3, 4, 5, 6)


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def make_zip(entries):
    """entries: (name, bytes, deflated); a name ending in '/' is a folder."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as zf:
        for name, data, deflated in entries:
            info = zipfile.ZipInfo(name, date_time=WHEN)
            info.compress_type = zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED
            info.external_attr = 0o644 << 16
            zf.writestr(info, data)
    return out.getvalue()


def damage_crc(archive):
    """The first entry's CRC-32, in its local header and the central directory,
    off by one bit; the data stays intact."""
    data = bytearray(archive)
    local = data.index(b"PK\x03\x04")
    central = data.index(b"PK\x01\x02")
    for offset in (local + 14, central + 16):
        (crc,) = struct.unpack_from("<I", data, offset)
        struct.pack_into("<I", data, offset, crc ^ 1)
    return bytes(data)


def bridge_codec():
    seeds = {
        "exit": b'{"m":1,"s":1}',
        "maximize-restore": b'{"m":1,"s":2}',
        "minimize": b'{"m":1,"s":3}',
        "look-login": b'{"m":1,"s":4}',
        "look-working": b'{"m":1,"s":5}',
        "new-order": b'{"m":10000,"s":3}',
        "upper-case-names": b'{"M":1,"S":2}',
        "duplicate-members": b'{"m":1,"s":3,"m":10000}',
        "fraction-and-tail": b'{"m":1.9,"s":4} trailing',
        "huge-number": b'{"m":1e300,"s":-2147483649}',
        "string-member": b'{"m":"1","s":2}',
        "nested": b'{"x":[{"m":1}],"m":1,"s":{"s":2}}',
        "unicode": '{"m":1,"s":5,"t":"控制台\\u00e9"}'.encode(),
        "zero-inside": b'{"m":1,"s":1}\x00{"m":1,"s":3}',
        "long": b'{"m":1,"s":2,"pad":"' + b"x" * 300 + b'"}',
    }
    for name, data in seeds.items():
        write("bridge_codec_fuzzer", name, data)


def unzip():
    png = bytes.fromhex("89504e470d0a1a0a") + bytes(range(64))
    sound = b"ID3" + bytes(200)
    write("unzip_fuzzer", "pack.zip", make_zip([
        ("ZURizOdo/", b"", False),
        ("ZURizOdo/back_login.png", png, False),
        ("ZURizOdo/back_all.png", png * 3, True),
        ("ZURizOdo/freshorder.mp3", sound, True),
    ]))
    write("unzip_fuzzer", "leaves-folder.zip", make_zip([
        ("ZURizOdo/ok.txt", b"stays", False),
        ("../escaped.txt", b"must not be written", False),
        ("ZURizOdo/../../escaped-too.txt", b"nor this", True),
    ]))
    write("unzip_fuzzer", "damaged-crc.zip", damage_crc(make_zip([
        ("ZURizOdo/freshorder.mp3", sound, True),
        ("ZURizOdo/back_login.png", png, False),
    ])))
    write("unzip_fuzzer", "odd-names.zip", make_zip([
        ("./ZURizOdo//a/./b.txt", b"b", False),
        ("ZURizOdo/" + "n" * 200, b"long name", False),
        ("ZURizOdo/folder-then-file/", b"", False),
        ("ZURizOdo/empty", b"", True),
    ]))
    write("unzip_fuzzer", "no-entries.zip", make_zip([]))


def copydata_request():
    """The layout CopyDataRequestFuzzer.cpp reads, all little-endian: the
    request and block atoms and the root window; the client message (window,
    type, format, five data words); the block property (type, format, bytes
    left unread, absent flag); the credential's length and bytes; then the
    property's bytes."""
    request_atom, block_atom, root = 0x1A0, 0x1A1, 0x2B5
    host, sender = 0x400002, 0x600001
    credential = b"host-credential-7f3a"
    minimise = b'{"m":1,"s":3}\x00'

    def seed(name, data=None, type_=request_atom, fmt=32, prop_type=block_atom, prop_fmt=8,
             remaining=0, absent=False, property_bytes=None):
        if data is None:
            data = [sender, block_atom, 1, len(minimise), 7]
        if property_bytes is None:
            property_bytes = credential + minimise
        head = struct.pack("<3I", request_atom, block_atom, root)
        head += struct.pack("<IIi5i", host, type_, fmt, *data)
        head += struct.pack("<IiIBB", prop_type, prop_fmt, remaining, absent, len(credential))
        write("copydata_request_fuzzer", name, head + credential + property_bytes)

    seed("minimise")
    new_order = b'{"m":10000,"s":3}\x00'
    seed("new-order", data=[sender, block_atom, 1, len(new_order), 8],
         property_bytes=credential + new_order)
    seed("largest-block", data=[sender, block_atom, 1, 256, 9],
         property_bytes=credential + b'{"m":1,"s":2}'.ljust(256, b" "))
    seed("other-identifier", data=[sender, block_atom, 2, len(minimise), 10])
    seed("wrong-credential", property_bytes=b"host-credential-0000" + minimise)
    seed("longer-than-announced", property_bytes=credential + minimise + b"tail")
    seed("not-read-to-its-end", remaining=4)
    seed("property-gone", absent=True, prop_type=0, prop_fmt=0, property_bytes=b"")
    seed("format-32-property", prop_fmt=32)
    seed("announced-oversized", data=[sender, block_atom, 1, 257, 11])
    seed("sender-sign-extended", data=[-1, block_atom, 1, len(minimise), 12])
    seed("sender-is-root", data=[root, block_atom, 1, len(minimise), 13])
    seed("foreign-property", data=[sender, 39, 1, len(minimise), 14])
    seed("format-8-message", fmt=8)
    seed("other-message", type_=0x155)


if __name__ == "__main__":
    bridge_codec()
    unzip()
    copydata_request()
