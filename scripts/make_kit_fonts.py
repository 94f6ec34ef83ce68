#!/usr/bin/python3
"""Regenerates the font assets under assets/fonts/ (the outputs are committed).

Qt 6.4 cannot set font variation axes, so every axis combination the kit's text styles use is
cut from the variable Roboto Flex font as a static face of its own family, and so are the faces
of the splash screen's title (assets/fonts/roboto_flex_title). The four subsets that
cover English and Russian are merged into one file per face. The icon font is copied as it is.

Needs: npm (the registry), woff2_decompress (Debian `woff2`), fontTools (Debian
`python3-fonttools`). Run from anywhere: /usr/bin/python3 scripts/make_kit_fonts.py
"""
import pathlib
import shutil
import subprocess
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "fonts"
FLEX_PACKAGE = "@fontsource-variable/roboto-flex@5.3.0"
ICON_PACKAGE = "remixicon@4.8.0"  # the last release under the Apache License 2.0
SUBSETS = ["latin", "latin-ext", "cyrillic", "cyrillic-ext"]

# The font's own defaults for the axes a style does not name; opsz stays at its default too.
DEFAULT_AXES = dict(opsz=14, GRAD=0, slnt=0, XOPQ=96, YOPQ=79, XTRA=468, YTUC=712, YTLC=514,
                    YTAS=750, YTDE=-203, YTFI=738)

# (wght, wdth, XTRA, YTDE[, slnt]) of every face; must match UiFontFace in ui_kit/theme/ui_font_face.cpp.
FACES = [
    (400, 100, 468, -203),
    (500, 100, 468, -203),
    (700, 100, 468, -203),
    (700, 40, 468, -203),
    (700, 25, 468, -20),
    (500, 63, 400, -203),
    (600, 30, 468, -203),
    (700, 30, 468, -203),
    (700, 63, 400, -203),
]

# The splash title's faces; must match rigdeck/screens/common/widgets/splash_fonts.cpp.
TITLE_FACES = [
    (900, 130, 468, -203, -10),
    (800, 130, 468, -203, 0),
    (200, 100, 468, -203, 0),
]


def face_name(wght, wdth, xtra, ytde, slnt=0):
    name = f"RobotoFlex {wght} {wdth}"
    if xtra != DEFAULT_AXES["XTRA"]:
        name += f" XTRA{xtra}"
    if ytde != DEFAULT_AXES["YTDE"]:
        name += f" YTDE{ytde}"
    if slnt != DEFAULT_AXES["slnt"]:
        name += f" SLNT{slnt}"
    return name


def rename(font, family):
    postscript = family.replace(" ", "-")
    table = font["name"]
    table.names = [n for n in table.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17, 25)]
    for name_id, text in ((1, family), (2, "Regular"), (3, postscript), (4, family), (6, postscript)):
        table.setName(text, name_id, 3, 1, 0x409)


def unpack(package, work):
    tarball = subprocess.run(["npm", "pack", "--silent", package], cwd=work, check=True,
                             capture_output=True, text=True).stdout.strip().splitlines()[-1]
    shutil.unpack_archive(work / tarball, work / package.split("@")[-2].replace("/", "_"))
    return work / package.split("@")[-2].replace("/", "_") / "package"


def cut_faces(sources, work, flex, out, faces):
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    shutil.copy(flex / "LICENSE", out / "OFL.txt")
    for wght, wdth, xtra, ytde, *slant in faces:
        slnt = slant[0] if slant else 0
        axes = dict(DEFAULT_AXES, wght=wght, wdth=wdth, XTRA=xtra, YTDE=ytde, slnt=slnt)
        parts = []
        for source in sources:
            static = instancer.instantiateVariableFont(TTFont(source), axes)
            part = work / f"{source.stem}-part.ttf"
            static.save(part)
            parts.append(str(part))
        merged = Merger().merge(parts)
        family = face_name(wght, wdth, xtra, ytde, slnt)
        rename(merged, family)
        merged.flavor = "woff2"
        merged.save(out / (family.lower().replace(" ", "_") + ".woff2"))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        flex = unpack(FLEX_PACKAGE, work)
        sources = []
        for subset in SUBSETS:
            woff2 = work / f"{subset}.woff2"
            shutil.copy(flex / "files" / f"roboto-flex-{subset}-full-normal.woff2", woff2)
            # fontTools of Debian 12 rejects these woff2 files; the reference decoder reads them.
            subprocess.run(["woff2_decompress", str(woff2)], check=True, capture_output=True)
            sources.append(work / f"{subset}.ttf")

        cut_faces(sources, work, flex, OUT / "roboto_flex", FACES)
        cut_faces(sources, work, flex, OUT / "roboto_flex_title", TITLE_FACES)

        icons = unpack(ICON_PACKAGE, work)
        icon_out = OUT / "remixicon"
        shutil.rmtree(icon_out, ignore_errors=True)
        icon_out.mkdir(parents=True)
        shutil.copy(icons / "fonts" / "remixicon.ttf", icon_out / "remixicon.ttf")
        shutil.copy(icons / "License", icon_out / "LICENSE.txt")


if __name__ == "__main__":
    main()
