#!/usr/bin/env python3
"""Writes the seed corpus of the saved-GUI harness: python3 fuzz/make_gui_hud_seeds.py

fuzz/corpus/gui_hud_load/: saved HUD states as HUD::Save writes them (object-stream records of
GUI::Control trees, the HUD's lists, pointers, flags, graphics state and cursor manager). The
controls carry no cursor and the HUD no default cursor, so no record names a file path and the
seeds load wherever the harness runs. Gui_HUD_test loads every seed named valid_*.
"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "gui_hud_load")
os.makedirs(here, exist_ok=True)


def s(text):
    data = text.encode()
    return struct.pack("<I", len(data)) + data


def f(*values):
    return struct.pack("<%df" % len(values), *values)


def i(*values):
    return struct.pack("<%di" % len(values), *values)


def b(*flags):
    return bytes(1 if flag else 0 for flag in flags)


NULL = b"\0"


class Stream:
    """Numbers objects as the object stream does: the first write carries the state."""

    def __init__(self):
        self.ids = {}

    def ref(self, control):
        if control is None:
            return NULL
        if id(control) in self.ids:
            return b"\1" + s(control.class_name) + i(self.ids[id(control)])
        self.ids[id(control)] = len(self.ids) + 1
        return b"\1" + s(control.class_name) + i(self.ids[id(control)]) + control.record(self)


class Control:
    class_name = "GUI::Control"

    def __init__(self, name, x, y, w, h, tab_stop=True, visible=True, enabled=True):
        self.name, self.x, self.y, self.w, self.h = name, x, y, w, h
        self.tab_stop, self.visible, self.enabled = tab_stop, visible, enabled
        self.parent, self.children, self.tab_index = None, [], 0

    def add(self, child):
        child.parent = self
        if child.tab_stop:
            child.tab_index = sum(1 for c in self.children if c.tab_stop)
        self.children.append(child)
        return child

    def absolute(self):
        if not self.parent:
            return self.x, self.y
        px, py = self.parent.absolute()
        return px + self.x, py + self.y

    def record(self, stream):
        ax, ay = self.absolute()
        rect = f(ax, ay, self.w, self.h)
        tabs = [c for c in self.children if c.tab_stop]
        out = f(self.x, self.y) + rect * 4
        out += i(len(self.children)) + b"".join(stream.ref(c) for c in self.children)
        out += i(0)                                                   # children to remove
        out += stream.ref(self.parent) + stream.ref(self.children[-1] if self.children else None) + NULL
        out += s(self.name) + NULL                                    # name, no cursor
        out += f(1, 1, 1, 1) + f(1, 1, 1, 1) + f(1)                   # colours, opacity
        out += b(self.visible, self.enabled, self.tab_stop, False, True) + i(self.tab_index)
        out += s("") + s("") + s("")                                  # text, font, skin
        out += f(0) + i(2, -1, -1) + NULL                             # depth, clip, tabs, user data
        out += i(len(tabs)) + b"".join(stream.ref(c) for c in tabs)
        out += f(self.w, self.h) + f(0, 0) + b(False, False, False, False)
        out += f(0.1, 0.5, 0) + b(True, False) + f(0, 0) + NULL
        return out + self.extra(stream)

    def extra(self, stream):
        return b""


# The controls built on the base, with their own fields after the control record. Their skin
# images are null references (saved images hold install paths), which every control must survive.
class Button(Control):
    class_name = "GUI::Button"

    def extra(self, stream):
        return i(0, 1, 2, 4, 3) + i(0) + NULL                         # state map, visual state, image


class Form(Control):
    class_name = "GUI::Form"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.close = self.add(Button("CloseCloseClose", self.w - 30, self.h - 30, 20, 20, tab_stop=False))

    def extra(self, stream):
        out = NULL * 4 + stream.ref(self.close) + s("")               # images, close button, picture
        out += b(True, False, False, True, False)                     # close visible ... modal
        out += f(0, 0, 32, 8, 8, 8) + f(0.5, 0.6, 0.9, 1) + b(False) + f(0, 0)
        return out


class ProgressBar(Control):
    class_name = "GUI::ProgressBar"

    def extra(self, stream):
        return NULL + i(0) + f(0, 100, 50)                            # frame, no blocks, range, value


class CheckBox(Control):
    class_name = "GUI::CheckBox"

    def extra(self, stream):
        return NULL + b(True)


class RadioButton(CheckBox):
    class_name = "GUI::RadioButton"


class PictureBox(Control):
    class_name = "GUI::PictureBox"

    def extra(self, stream):
        return s("") + NULL + b(False)


class GroupBox(Control):
    class_name = "GUI::GroupBox"

    def extra(self, stream):
        return NULL + NULL


class Label(Control):
    class_name = "GUI::Label"

    def extra(self, stream):
        return NULL + NULL + b(True)


def tree(control):
    yield control
    for child in control.children:
        yield from tree(child)


def hud(forms, pointers=(None,) * 7, font="", extra_controls=()):
    stream = Stream()
    out = i(len(forms)) + b"".join(stream.ref(form) for form in forms)
    out += i(0)
    controls = [c for form in forms for c in tree(form)] + list(extra_controls)
    out += i(len(controls)) + b"".join(stream.ref(c) for c in controls)
    out += i(0) + NULL                                                # destroy queue, default cursor
    out += b"".join(stream.ref(p) for p in pointers)
    out += b(True, False) + f(0)
    out += f(1, 1, 1, 1) + f(0, 0, 1280, 768) + f(0, 1) + i(1) + bytes((0xAA, 0xAA)) + b(False, False, False, False)
    out += s(font)
    out += NULL                                                       # cursor manager: no cursor
    out += f(640, 384)
    return out


form = Control("Form", 100, 100, 300, 200)
ok = form.add(Control("OK", 10, 10, 75, 25))
cancel = form.add(Control("Cancel", 100, 10, 75, 25))
label = form.add(Control("Label", 10, 50, 100, 20, tab_stop=False))
panel = form.add(Control("Panel", 150, 50, 100, 100))
inner = panel.add(Control("Inner", 5, 5, 20, 20))
other = Control("Other", 500, 300, 200, 150, enabled=False)
other.add(Control("Hidden", 10, 10, 30, 30, visible=False))

dialog = Form("Dialog", 200, 150, 400, 300)
dialog.add(Button("Press", 10, 10, 80, 24))
dialog.add(ProgressBar("Bar", 10, 40, 200, 20, tab_stop=False))
dialog.add(CheckBox("Check", 10, 70, 13, 13))
frame = dialog.add(GroupBox("Group", 100, 70, 200, 120, tab_stop=False))
frame.add(RadioButton("Radio1", 5, 5, 13, 13))
frame.add(RadioButton("Radio2", 5, 25, 13, 13))
frame.add(Label("Caption", 25, 5, 60, 16, tab_stop=False))
dialog.add(PictureBox("Picture", 10, 100, 80, 80, tab_stop=False))

seeds = {
    "valid_empty": hud([]),
    "valid_one_form": hud([Control("Lonely", 0, 0, 64, 64)]),
    "valid_two_forms_with_pointers": hud([form, other], pointers=(form, ok, ok, None, inner, None, None)),
    "valid_modal_and_font": hud([form], pointers=(form, None, cancel, cancel, cancel, form, form), font="DefaultFont"),
    "stranger_in_controls": hud([form], extra_controls=[Control("Stranger", 0, 0, 1, 1)]),
    "negative_count": i(-1),
    "huge_count": i(0x7FFFFFFF) + NULL,
    "foreign_font": hud([form], font="../../Fonts"),
    "valid_every_control": hud([dialog], pointers=(dialog, None, None, None, None, None, dialog)),
}
for file_name, data in seeds.items():
    with open(os.path.join(here, file_name), "wb") as out_file:
        out_file.write(data)
