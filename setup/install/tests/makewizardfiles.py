"""Writes the wizard tests' resources: two licences (UTF-16LE with a byte-order
mark, CR LF) and a small payload whose files tell themselves apart."""
import pathlib
import sys

FILES = {
    "licence_eng.txt": b"\xff\xfe"
    + "Test licence, English.\r\nSecond line of the English licence.\r\n".encode("utf-16-le"),
    "licence_jpn.txt": b"\xff\xfe"
    + "\u30c6\u30b9\u30c8\u4f7f\u7528\u8a31\u8afe\u3001\u65e5\u672c\u8a9e\u3002\r\n".encode("utf-16-le"),
    "payload_uninstall.bin": b"uninstaller of the wizard tests\n" * 40,
    "payload_rimo.bin": b"tray application of the wizard tests\n" * 50,
    "payload_bridge.bin": b"bridge of the wizard tests\n" * 30,
    "payload_guide.bin": b"guide of the wizard tests\n" * 20,
}

out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, data in FILES.items():
    (out / name).write_bytes(data)
