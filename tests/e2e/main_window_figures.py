"""The main window's figures, read from the file that the widget tests read too: pixels at
96 dpi, each control placed in its parent."""
import json
import os

_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "main_window_figures.json")

with open(_FILE, encoding="utf-8") as _figures:
    _LOADED = json.load(_figures)

CLIENT_W = _LOADED["client"]["width"]
CLIENT_H = _LOADED["client"]["height"]
CONTROLS = {control["name"]: control for control in _LOADED["controls"]}


def control_rect(name):
    """Left, top, width and height of the control in the window's client area."""
    control = CONTROLS[name]
    left, top = control["left"], control["top"]
    parent = control["parent"]
    while parent:
        left, top = left + CONTROLS[parent]["left"], top + CONTROLS[parent]["top"]
        parent = CONTROLS[parent]["parent"]
    return left, top, control["width"], control["height"]


def control_middle(name):
    left, top, width, height = control_rect(name)
    return left + width // 2, top + height // 2


def scaled(pixels, measured, designed):
    """A figure as the window scales it: times measured over designed, half rounded up."""
    return (pixels * measured + designed // 2) // designed
