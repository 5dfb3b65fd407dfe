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


def bridge_channel():
    """Packets on the host's end of a bridge channel, little-endian: dwData
    (8 bytes), cbData (4), the block; and the host's two replies."""
    def request(name, block, dw_data=1, cb_data=None):
        size = len(block) if cb_data is None else cb_data
        write("bridge_channel_fuzzer", name, struct.pack("<QI", dw_data, size) + block)

    request("minimise", b'{"m":1,"s":3}\x00')
    request("exit", b'{"m":1,"s":1}\x00')
    request("largest-block", b'{"m":1,"s":2}'.ljust(256, b" "))
    request("oversized-block", b'{"m":1,"s":2}'.ljust(257, b" "))
    request("other-identifier", b'{"m":1,"s":3}\x00', dw_data=7)
    request("announced-longer", b'{"m":1,"s":3}\x00', cb_data=40)
    request("empty-block", b"")
    write("bridge_channel_fuzzer", "taken", b"\x01" + struct.pack("<Q", 0x4A00007))
    write("bridge_channel_fuzzer", "answer", struct.pack("<q", 0))


if __name__ == "__main__":
    bridge_codec()
    unzip()
    bridge_channel()
