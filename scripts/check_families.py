#!/usr/bin/env python3
"""Checks that only the files of the family recipe (README, "A new device family") name a family.

A family is named by its member (`FirmwareVendorEnum::kelvo`), its descriptor or repository
(`kelvoDeviceFamily`, `kelvoRepository`) or an include of one of its folders
(`repositories/kelvo/…`, `device_apis/kelvo/…`). Everywhere else the code reads the families'
descriptors (repository/device_families.h), so that a new family grows only the recipe's files.
Tests, and the benchmarks, render programs and journeys that build a device of one family to
measure or photograph it, may name members.

The window, the command line and the engine's device record (`rigdeck/`, `cli/`,
`rigdeck_services/models/miner/`) use no family's own types either: no `KelvoMetricsDto` and no
include of `dto/kelvo/…`. What they show of a family comes through the descriptors and the
engine's family-neutral records (`DeviceMetrics`, `DevicePresetsByName`, `settingsDocument`);
the record carries a family's settings document without its type (`FamilyDocument`).

`--self-test` runs the check on a scratch tree with a scratch family, named by a recipe file, its
own folder and places outside them, and fails unless exactly the places outside are reported.
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ENUM_HEADER = "rigdeck_services/models/common/firmware_vendor_enum.h"

# The recipe's files outside the families' own folders, each naming every member.
RECIPE_FILES = {
    "rigdeck_services/models/common/firmware_vendor_enum.h",
    "rigdeck_services/models/common/firmware_vendor_enum.cpp",
    "rigdeck_services/repository/device_families.cpp",
}
# Folders where names of members are at home: the families' own folders (any family's, as the
# shared cgminer client reads the dialects of several), the emulator's protocols, the tests and
# the programs that build a device of one family.
OWN_FOLDERS = re.compile(
    r"^(rigdeck_services/device_api/device_apis/"
    r"|rigdeck_services/repository/repositories/"
    r"|tools/device_emulator/"
    r"|bench/"
    r"|rigdeck/render/"
    r"|rigdeck/journeys/"
    r"|[^/]+/tests/"
    r"|tools/device_emulator/tests/)"
)
# The window, the command line and the device record, held free of the families' own types as well.
FAMILY_NEUTRAL = re.compile(r"^(rigdeck|cli|rigdeck_services/models/miner)/")


def members(root):
    text = (root / ENUM_HEADER).read_text()
    body = text[text.index("enum class FirmwareVendorEnum") :]
    body = body[body.index("{") + 1 : body.index("}")]
    return [m.strip() for m in body.split(",") if m.strip() and m.strip() != "unknown"]


def snake(name):
    return re.sub(r"([A-Z])", lambda m: "_" + m.group(1).lower(), name)


def naming_pattern(names):
    alternatives = "|".join(names)
    folders = "|".join(snake(n) for n in names)
    return re.compile(
        rf"FirmwareVendorEnum::({alternatives})\b"
        rf"|\b({alternatives})(DeviceFamily|Repository)\b"
        rf'|#include\s+"[^"]*(repositories|device_apis)/({folders})/'
    )


def camel(name):
    return name[0].upper() + name[1:]


def type_pattern(names):
    types = "|".join(camel(n) for n in names)
    folders = "|".join(snake(n) for n in names)
    return re.compile(rf'\b({types})[A-Z]\w*|#include\s+"dto/({folders})/')


def source_files(root):
    listed = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.cpp", "*.h"],
        cwd=root,
        capture_output=True,
        text=True,
        check=True,
    ).stdout.split()
    # A file removed from the working tree but not yet from the index is still listed.
    return [Path(p) for p in listed if (root / p).is_file()]


def offences(root, files):
    names = members(root)
    pattern = naming_pattern(names)
    types = type_pattern(names)
    found = []
    for path in files:
        name = path.as_posix()
        if name in RECIPE_FILES or OWN_FOLDERS.match(name):
            continue
        neutral = FAMILY_NEUTRAL.match(name)
        for number, line in enumerate((root / path).read_text(errors="replace").splitlines(), 1):
            if pattern.search(line) or (neutral and types.search(line)):
                found.append(f"{name}:{number}: {line.strip()}")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        tree = {
            ENUM_HEADER: "enum class FirmwareVendorEnum { unknown, scratch };\n",
            "rigdeck_services/repository/device_families.cpp": "&scratchDeviceFamily,\n",
            "rigdeck_services/repository/repositories/scratch/scratch_family.cpp":
                ".member = FirmwareVendorEnum::scratch,\n",
            "rigdeck/screens/list/cells.cpp": "if (miner.type() == FirmwareVendorEnum::scratch)\n",
            "cli/commands/command.cpp": '#include "repository/repositories/scratch/scratch_family.h"\n',
            "rigdeck/screens/list/row.cpp": "deviceFamily(miner.type()).firmwareText(miner);\n",
            "rigdeck/screens/panel/chart.h": '#include "dto/scratch/scratch_metrics_dto.h"\n',
            "rigdeck/screens/panel/chart.cpp": "void draw(const ScratchMetricsDto &metrics);\n",
            "rigdeck_services/models/miner/fields.h": '#include "dto/scratch/scratch_settings_dto.h"\n',
            "rigdeck_services/models/miner/fields.cpp": "fields.settings = FamilyDocument::holding(document);\n",
        }
        for name, text in tree.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = offences(root, [Path(name) for name in tree])
        reported = sorted(line.split(":")[0] for line in found)
        expected = [
            "cli/commands/command.cpp",
            "rigdeck/screens/list/cells.cpp",
            "rigdeck/screens/panel/chart.cpp",
            "rigdeck/screens/panel/chart.h",
            "rigdeck_services/models/miner/fields.h",
        ]
        if reported != expected:
            print("check_families self-test: a scratch family was not reported as expected:", found)
            return 1
    return 0


def main():
    if "--self-test" in sys.argv:
        return self_test()
    found = offences(ROOT, source_files(ROOT))
    if found:
        print("Family members named outside the family recipe (README, \"A new device family\"), or a")
        print("family's own types in the window, the command line or the device record; read the family's descriptor")
        print("(repository/device_families.h) or the engine's family-neutral records instead:")
        print("\n".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
