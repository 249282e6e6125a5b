"""Writes the desktop icon, packaging/lastwall.svg, from the battle art: a knight before a wall.

The sprites are read as they are, so a restyle of either carries into the icon. Their gradient
ids are prefixed, since both files name theirs g1, g2 and so on.
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.join(HERE, "..", "..", "assets", "sprites")
OUT = os.environ.get("ICON_OUT", os.path.join(HERE, "..", "..", "packaging", "lastwall.svg"))


def inner(name, prefix):
    text = open(os.path.join(SPRITES, name + ".svg")).read()
    body = re.search(r"<svg[^>]*>(.*)</svg>", text, re.S).group(1)
    body = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
    body = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", body)
    body = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', body)
    return body.strip()


def main():
    wall = inner("wall_intact", "wall_")
    knight = inner("hero_knight", "knight_")
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="256" height="256" viewBox="0 0 256 256">
<defs>
<linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="256"><stop offset="0" stop-color="#5fb4e8"/><stop offset="0.62" stop-color="#a9dcf5"/><stop offset="0.62" stop-color="#7cc05a"/><stop offset="1" stop-color="#4e9a3a"/></linearGradient>
<clipPath id="tile"><rect x="8" y="8" width="240" height="240" rx="44"/></clipPath>
</defs>
<g clip-path="url(#tile)">
<rect x="8" y="8" width="240" height="240" fill="url(#sky)"/>
<g transform="translate(84 46) scale(1.75)">
{wall}
</g>
<g transform="translate(-2 70) scale(1.55)">
{knight}
</g>
</g>
<rect x="10" y="10" width="236" height="236" rx="42" fill="none" stroke="#2b4a6b" stroke-opacity="0.55" stroke-width="4"/>
</svg>
"""
    with open(OUT, "w") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
