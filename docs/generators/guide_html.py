#!/usr/bin/env python3
"""Writes the guide, the automation reference and the code's map as HTML pages
that a browser opens from the disk: guide_html.py SOURCE_ROOT OUT_FOLDER

OUT_FOLDER/guide/index.html is the guide's contents (Help > User Guide),
OUT_FOLDER/automation.html the command reference (Help > API Documentation).
Links between the Markdown pages are turned into links between the HTML pages.
"""
import html
import pathlib
import re
import sys

import markdown
from markdown.extensions import Extension
from markdown.treeprocessors import Treeprocessor

# Source page (relative to the checkout) -> page written (relative to OUT_FOLDER).
PAGES = {"docs/automation.md": "automation.html", "docs/architecture.md": "architecture.html"}

STYLE = """body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em;line-height:1.45;color:#222}
code,pre{font-family:monospace;background:#f3f3f3}pre{padding:.6em;overflow:auto}
table{border-collapse:collapse}th,td{border:1px solid #ccc;padding:.25em .5em;vertical-align:top}
img{max-width:100%}nav{margin-bottom:1em}"""


# The pictures stay where the Markdown pages have them (docs/guide/images,
# installed beside html/): the pages point there rather than hold copies.
GUIDE_PICTURES = "../../docs/guide/images/"


class MarkdownLinks(Treeprocessor):
    """page.md and page.md#part become page.html and page.html#part."""

    def run(self, root):
        for link in root.iter("a"):
            target = link.get("href", "")
            if re.match(r"^[a-z]+:", target):
                continue
            link.set("href", re.sub(r"\.md(#|$)", r".html\1", target))
        for picture in root.iter("img"):
            source = picture.get("src", "")
            if source.startswith("images/"):
                picture.set("src", GUIDE_PICTURES + source[len("images/"):])


class MarkdownLinksExtension(Extension):
    def extendMarkdown(self, md):
        md.treeprocessors.register(MarkdownLinks(md), "markdown_links", 5)


def github_slug(value, separator):
    """The anchors GitHub gives headings, which the pages' own links use."""
    value = re.sub(r"[^\w\- ]", "", value.strip().lower())
    return value.replace(" ", separator)


def page_html(text, title, contents_link):
    body = markdown.markdown(
        text,
        extensions=["tables", "fenced_code", "sane_lists", "toc", MarkdownLinksExtension()],
        extension_configs={"toc": {"slugify": github_slug}},
    )
    nav = f'<nav><a href="{contents_link}">Contents of the guide</a></nav>\n' if contents_link else ""
    return (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{nav}{body}\n</body>\n</html>\n")


def title_of(text, fallback):
    heading = re.search(r"^# (.+)$", text, re.MULTILINE)
    return heading.group(1).strip() if heading else fallback


def write_page(source, target, contents_link):
    text = source.read_text(encoding="utf-8")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(page_html(text, title_of(text, source.stem), contents_link), encoding="utf-8")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: guide_html.py SOURCE_ROOT OUT_FOLDER")
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    guide = root / "docs" / "guide"
    for source in sorted(guide.glob("*.md")):
        contents = "" if source.name == "index.md" else "index.html"
        write_page(source, out / "guide" / (source.stem + ".html"), contents)
    for source, target in PAGES.items():
        write_page(root / source, out / target, "guide/index.html")


if __name__ == "__main__":
    main()
