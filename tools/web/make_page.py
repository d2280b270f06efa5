#!/usr/bin/env python3
"""Writes the page around the web build: index.html (its comments left out),
the manifest, the icon (the streamer figure on the letterbox colour) and the
offline worker, whose cache is named after a hash of this build's files."""
import hashlib
import json
import re
import sys
from pathlib import Path

THEME = "#2E2D5C"  # the letterbox bars of the window
ICON_SPRITE = "content/sprites/streamer/play_true_0.svg"


def icon(source: Path) -> str:
    svg = source.read_text(encoding="utf-8")
    view = re.search(r'viewBox="([^"]+)"', svg).group(1)
    inner = svg[svg.index(">") + 1 : svg.rindex("</svg>")]
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
        f'<rect width="512" height="512" fill="{THEME}"/>'
        f'<svg x="56" y="56" width="400" height="400" viewBox="{view}">{inner}</svg></svg>'
    )


def shipped(page: str) -> str:
    """The page as the browser gets it: without its comments (whole lines of
    them) and indentation, which are for whoever reads the source."""
    page = re.sub(r"<!--.*?-->\n?", "", page, flags=re.S)
    page = re.sub(r"^[ \t]*//.*\n", "", page, flags=re.M)
    return re.sub(r"^[ \t]+", "", page, flags=re.M)


def main() -> None:
    src, site = Path(sys.argv[1]), Path(sys.argv[2])
    page = src / "tools/web/page"
    (site / "index.html").write_text(shipped((page / "index.html").read_text().replace("@THEME@", THEME)))
    (site / "icon.svg").write_text(icon(src / ICON_SPRITE))
    manifest = {
        "name": "Streamer Days",
        "short_name": "Streamer Days",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": THEME,
        "theme_color": THEME,
        "icons": [{"src": "icon.svg", "sizes": "any", "type": "image/svg+xml", "purpose": "any"}],
    }
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=1))
    files = ["./", "index.html", "manifest.webmanifest", "icon.svg", "streamer-days.js", "streamer-days.wasm", "streamer-days.data"]
    digest = hashlib.sha256()
    for f in files[1:]:
        digest.update((site / f).read_bytes())
    sw = (page / "sw.js").read_text().replace("@VERSION@", digest.hexdigest()[:12]).replace("@FILES@", json.dumps(files))
    (site / "sw.js").write_text(sw)


if __name__ == "__main__":
    main()
