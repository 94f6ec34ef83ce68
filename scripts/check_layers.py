#!/usr/bin/env python3
"""Checks the layers: a folder of rigdeck_services/ includes its own folder and those below it;
in the window (rigdeck/), its app_services, app_dto, app_infrastructure and app_extensions lie
below navigation/, that below screens/common/, that below each screen, and no screen includes
another; and the front ends (the window, the command line, the UI kit) never include a family's
adapter. The includes that still run against them are listed in layer_debts.txt; one that is not
listed fails the check, and so does a listed one that is gone (take it off the list).

An include names its path from a library's root, so no two libraries may have a top folder of
the same name: the include would not say which library it reaches."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ENGINE = ROOT / "rigdeck_services"
# The rank of each top folder of the engine, from the bottom.
RANKS = {
    "util": 0, "exceptions": 0, "extensions": 0,
    "runtime": 1,
    "models": 2, "dto": 2,
    "device_api": 3,
    "repository": 4, "plugin_support": 4,
    "services": 5, "infrastructure": 5,
}
WINDOW = ROOT / "rigdeck"
# The rank of each part of the window, from the bottom: a top folder, or a folder of screens/.
# The tests, renders, journeys and main.cpp stand above them all and are not checked.
WINDOW_RANKS = {
    "app_dto": 0, "app_extensions": 0, "app_infrastructure": 0, "app_services": 0,
    "navigation": 1,
    "screens/common": 2,
    "screens/miners_list_screen": 3, "screens/network_groups_screen": 3, "screens/splash_screen": 3,
    # The files directly in screens/: the route table, which builds the screens.
    "screens": 4,
}
SCREEN_RANK = 3
FRONT_ENDS = ("rigdeck", "cli", "ui_kit", "popover_button")
# The libraries whose root is on the include path; each one's tests stand apart.
LIBRARIES = ("rigdeck", "rigdeck_services", "ui_kit", "cli", "popover_button")
ADAPTER = re.compile(r"/(device_apis|repositories)/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([a-z_]+)/[^"]*)"', re.M)


def window_part(relative):
    """The part of the window a path under rigdeck/ belongs to, or None."""
    parts = pathlib.PurePosixPath(relative).parts
    part = "/".join(parts[:2]) if parts[0] == "screens" and len(parts) > 2 else parts[0]
    return part if part in WINDOW_RANKS else None


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())


def shared_folder_names():
    owners = {}
    for library in LIBRARIES:
        for folder in (ROOT / library).iterdir():
            if folder.is_dir() and folder.name != "tests":
                owners.setdefault(folder.name, []).append(library)
    for name, libraries in sorted(owners.items()):
        if len(libraries) > 1:
            yield f"{name}/ is a top folder of {', '.join(libraries)}"


def findings():
    for path in sources(ENGINE):
        parts = path.relative_to(ENGINE).parts
        if parts[0] not in RANKS:
            continue
        for include, top in INCLUDE.findall(path.read_text(errors="replace")):
            if RANKS.get(top, -1) > RANKS[parts[0]]:
                yield f"{path.relative_to(ROOT)}: {include}"
    for path in sources(WINDOW):
        own = window_part(path.relative_to(WINDOW).as_posix())
        if own is None:
            continue
        for include, _ in INCLUDE.findall(path.read_text(errors="replace")):
            if not (WINDOW / include).is_file():
                continue  # another tree's
            target = window_part(include)
            if target is None or target == own:
                continue
            rank, own_rank = WINDOW_RANKS[target], WINDOW_RANKS[own]
            if rank > own_rank or (rank == own_rank == SCREEN_RANK):
                yield f"{path.relative_to(ROOT)}: {include}"
    for front in FRONT_ENDS:
        for path in sources(ROOT / front):
            for include, _ in INCLUDE.findall(path.read_text(errors="replace")):
                if ADAPTER.search(include):
                    yield f"{path.relative_to(ROOT)}: {include}"


def main():
    debts_file = ROOT / "scripts" / "layer_debts.txt"
    debts = {line.strip() for line in debts_file.read_text().splitlines()
             if line.strip() and not line.startswith("#")}
    shared = list(shared_folder_names())
    for line in shared:
        print(f"  folder name in more than one library: {line}", file=sys.stderr)
    found = set(findings())
    new = sorted(found - debts)
    gone = sorted(debts - found)
    print(f"layers: {len(found)} upward includes, {len(new)} not listed in {debts_file.name}")
    for line in new:
        print(f"  upward include: {line}", file=sys.stderr)
    for line in gone:
        print(f"  listed but gone (take it off {debts_file.name}): {line}", file=sys.stderr)
    return 1 if new or gone or shared else 0


if __name__ == "__main__":
    sys.exit(main())
