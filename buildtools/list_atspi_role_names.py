#!/usr/bin/env python3
"""Build tool: writes, for each role name Qt's AT-SPI bridge gives an object, the German that
this system's AT-SPI gives the role the bridge reports, as C++ table entries
{"Qt's name", "German"}, one per line. A role AT-SPI has no German for is left out.

The German comes from at-spi2-core's catalogue, read as a file: gettext in C would need a
German locale, which a build machine need not have.

Usage: list_atspi_role_names.py OUT.inc
"""
import gettext
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The source text Qt's bridge translates for each role (Qt 6.4 to 6.11), and the AT-SPI role
# it reports the role as.
QT_ROLES = {
    "alert message": "ALERT", "animation": "ANIMATION", "application": "APPLICATION",
    "assistant": "DIALOG", "button menu": "PUSH_BUTTON", "button with drop down": "PUSH_BUTTON",
    "button with drop down grid": "PUSH_BUTTON", "canvas": "CANVAS", "cell": "TABLE_CELL",
    "chart": "CHART", "check box": "CHECK_BOX", "clock": "UNKNOWN",
    "color chooser": "COLOR_CHOOSER", "column": "TABLE_CELL",
    "column header": "TABLE_COLUMN_HEADER", "combo box": "COMBO_BOX",
    "complementary content": "SECTION", "cursor": "UNKNOWN", "desktop": "DESKTOP_FRAME",
    "dial": "DIAL", "dialog": "DIALOG", "document": "DOCUMENT_FRAME", "equation": "TEXT",
    "filler": "FILLER", "footer": "FOOTER", "form": "FORM", "frame": "FRAME", "graphic": "IMAGE",
    "grip": "UNKNOWN", "heading": "HEADING", "help balloon": "DIALOG", "hotkey field": "TEXT",
    "indicator": "UNKNOWN", "invalid role": "INVALID", "label": "LABEL",
    "layered pane": "LAYERED_PANE", "link": "LINK", "list": "LIST", "list item": "LIST_ITEM",
    "menu bar": "MENU_BAR", "menu item": "MENU_ITEM", "note": "COMMENT",
    "notification": "NOTIFICATION", "page tab": "PAGE_TAB", "page tab list": "PAGE_TAB_LIST",
    "panel": "PANEL", "paragraph": "PARAGRAPH", "popup menu": "POPUP_MENU",
    "progress bar": "PROGRESS_BAR", "property page": "PAGE_TAB", "push button": "PUSH_BUTTON",
    "radio button": "RADIO_BUTTON", "row": "TABLE_ROW", "row header": "TABLE_ROW_HEADER",
    "scroll bar": "SCROLL_BAR", "section": "SECTION", "separator": "SEPARATOR", "slider": "SLIDER",
    "sound": "UNKNOWN", "space": "FILLER", "spin box": "SPIN_BUTTON", "splitter": "SPLIT_PANE",
    "status bar": "STATUS_BAR", "table": "TABLE", "terminal": "TERMINAL", "text": "TEXT",
    "text caret": "UNKNOWN", "title bar": "TEXT", "tool bar": "TOOL_BAR", "tool tip": "TOOL_TIP",
    "tree": "TREE", "tree item": "TABLE_CELL", "unknown": "UNKNOWN",
    "web document": "DOCUMENT_WEB",
}


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: list_atspi_role_names.py OUT.inc")
    try:
        german = gettext.translation("at-spi2-core", languages=["de"])
    except OSError:
        german = None
        print("list_atspi_role_names: no German AT-SPI catalogue (is at-spi2-common installed?); "
              "Qt's own role names stay", file=sys.stderr)
    lines = []
    for qt_name, role in QT_ROLES.items():
        english = Atspi.role_get_name(getattr(Atspi.Role, role))
        name = german.gettext(english) if german else english
        if english and name != english:
            lines.append(f"{{{c_string(qt_name)}, {c_string(name)}}},\n")
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
