#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES for the Windows programs, which link Qt and its
bundled libraries, pugixml, expat, CLI11, nlohmann/json and the MinGW-w64 runtime statically:
each one's name, version, copyright and licence text, taken from the sources
the build used.

usage: notices.py OUT VERSION QT_SOURCE PUGIXML_SOURCE EXPAT_SOURCE
"""
import json
import pathlib
import sys

# Parts of Qt's source that the Windows build does not compile (other systems,
# test tools, modules switched off); their attributions would only mislead.
SKIPPED = ("tests/", "util/", "cmake/", "src/testlib/", "src/dbus/", "src/network/",
           "src/plugins/platforms/cocoa/", "src/3rdparty/android/", "src/3rdparty/wasm/",
           "src/3rdparty/gradle/", "src/3rdparty/xcb/", "src/3rdparty/forkfd/",
           "src/3rdparty/libpsl/", "src/3rdparty/VulkanMemoryAllocator/", "src/gui/vulkan/")
RULE = "=" * 78


def read(path):
    return pathlib.Path(path).read_text(encoding="utf-8", errors="replace").strip()


def section(title, body):
    return f"{RULE}\n{title}\n{RULE}\n\n{body.strip()}\n\n"


def qt_attributions(qt):
    out = []
    for file in sorted(qt.rglob("qt_attribution.json")):
        rel = file.relative_to(qt).as_posix()
        if rel.startswith(SKIPPED):
            continue
        data = json.loads(file.read_text(encoding="utf-8"), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
            texts = [read(file.parent / f) for f in files if (file.parent / f).is_file()]
            head = [entry.get("Name", entry.get("Id", rel))]
            if entry.get("Version"):
                head[0] += " " + entry["Version"]
            lines = [f"Used by: Qt ({rel.rsplit('/', 1)[0]})"]
            if entry.get("Homepage"):
                lines.append(f"Homepage: {entry['Homepage']}")
            if entry.get("Copyright"):
                lines.append("Copyright: " + entry["Copyright"].strip().replace("\n", "\n           "))
            lines.append(f"Licence: {entry.get('License', '')} ({entry.get('LicenseId', '')})")
            out.append(section(head[0], "\n".join(lines) + "\n\n" + "\n\n".join(texts)))
    return out


def main():
    out, version, qt, pugixml, expat = sys.argv[1:6]
    qt = pathlib.Path(qt)
    qt_version = qt.name.split("-")[-1]
    parts = [
        f"Third-party notices for the CX40215 Configurator {version} for Windows\n\n"
        "The configurator is licensed under the Apache License 2.0 (LICENSE beside this file).\n"
        "cx40215.exe and cx40215-cli.exe contain the libraries below, linked statically; each is\n"
        "given under the licence that follows its name.\n\n",
        section(f"Qt {qt_version} (Qt Base: Core, Gui, Widgets, PrintSupport and the Windows platform plugin)",
                "Copyright (C) The Qt Company Ltd. and other contributors.\n"
                "Licence: GNU Lesser General Public License v3.0 (LGPL-3.0-only).\n\n"
                "Qt is linked statically. You may relink the configurator against another build of Qt:\n"
                "its complete source and the script that builds it for Windows\n"
                "(tools/windows/build.sh, with tools/windows/build_qt.sh for Qt itself) are\n"
                "available to everyone who received the program; build Qt with the same script or\n"
                "your own options, then build the configurator against it as docs/windows.md says.\n"
                "Qt's source is Debian's package qt6-base at the version named above.\n\n"
                + read(qt / "LICENSES" / "LGPL-3.0-only.txt") + "\n\n"
                + read(qt / "LICENSES" / "GPL-3.0-only.txt")),
    ]
    parts += qt_attributions(qt)
    parts.append(section("pugixml", "Used by: both programs (XML files)\n\n" + read(pathlib.Path(pugixml) / "LICENSE.md")))
    parts.append(section("Expat", "Used by: both programs (XML files)\n\n" + read(pathlib.Path(expat) / "expat" / "COPYING")))
    parts.append(section("CLI11", "Used by: cx40215-cli.exe (command line)\n\n"
                         + read("/usr/share/doc/libcli11-dev/copyright")))
    parts.append(section("JSON for Modern C++ (nlohmann/json)", "Used by: cx40215-cli.exe (command line)\n\n"
                         + read("/usr/share/doc/nlohmann-json3-dev/copyright")))
    parts.append(section("MinGW-w64 runtime and GCC runtime libraries",
                         "The programs are built with MinGW-w64 and GCC; their runtime (winpthreads among\n"
                         "them) is linked statically. The GCC runtime libraries are given under the GCC\n"
                         "Runtime Library Exception; the MinGW-w64 runtime under the terms below.\n\n"
                         + read("/usr/share/doc/mingw-w64-common/copyright")))
    pathlib.Path(out).write_text("".join(parts), encoding="utf-8", newline="\r\n")


if __name__ == "__main__":
    main()
