/*
 * Declares the C++ functions behind the GUI's script methods, grouped in one struct for each class
 * they act on. They share one shape, a reference to the object and the Lua state in, an int out,
 * which lets the method tables store their addresses. The bodies for Control and HUD are in
 * Gui_ScriptClasses.cpp, together with the tables that tie several of these structs to the names
 * scripts use. Adding a method takes a declaration here, a body, and a record in the class's
 * table; without the record scripts cannot call it.
 */
#pragma once
// The script methods of the GUI classes. A class's script methods are not members of the class: they
// are the static functions of its script face, a friend of the class, which the binding calls with
// the object already checked to be of the class. Their records are in the class's script table.
// Each reads its arguments from stack index 1 and answers the number of values it pushed.

struct lua_State;

namespace GUI {

// Forward declarations are enough because the functions take the objects by reference. This header
// therefore pulls in no GUI class; a source file that defines the functions needs the full class.
class CheckControl;
class ComboBox;
class Control;
class Form;
class GroupBox;
class HUD;
class Label;
class ListBox;
class ListItem;
class NRectangle;
class PictureBox;
class ProgressBar;
class ScrollBar;
class TextBox;
class TextEdit;

// Works on CheckControl itself rather than on CheckBox or RadioButton, the two classes that have
// script tables registered in Gui_ScriptClasses.cpp.
struct CheckControlScript {
    static int LuaSetChecked(CheckControl& self, lua_State* L);
    static int LuaGetChecked(CheckControl& self, lua_State* L);
};

// LuaSetText and LuaGetText stand in for Control's under the same script names. The item and
// selection functions have the same names as those of ListBoxScript but are separate, since each
// takes its own class as self.
struct ComboBoxScript {
    static int LuaSetText(ComboBox& self, lua_State* L);
    static int LuaGetText(ComboBox& self, lua_State* L);
    static int LuaAddItem(ComboBox& self, lua_State* L);
    static int LuaRemoveItem(ComboBox& self, lua_State* L);
    static int LuaClearItems(ComboBox& self, lua_State* L);
    static int LuaGetItem(ComboBox& self, lua_State* L);
    static int LuaGetItemsCount(ComboBox& self, lua_State* L);
    static int LuaGetSelectedString(ComboBox& self, lua_State* L);
    static int LuaGetSelectedData(ComboBox& self, lua_State* L);
    static int LuaGetSelectedIndex(ComboBox& self, lua_State* L);
};

// The methods common to controls. Tables that inherit from Control offer them as well, so a change
// to one of them also reaches classes such as ScrollBar and ListBox, unless the class has a record
// of the same name.
struct ControlScript {
    static int LuaSetPosition(Control& self, lua_State* L);
    static int LuaSetPositionX(Control& self, lua_State* L);
    static int LuaSetPositionY(Control& self, lua_State* L);
    static int LuaGetPosition(Control& self, lua_State* L);
    static int LuaGetPositionX(Control& self, lua_State* L);
    static int LuaGetPositionY(Control& self, lua_State* L);
    static int LuaSetWidth(Control& self, lua_State* L);
    static int LuaSetHeight(Control& self, lua_State* L);
    static int LuaGetWidth(Control& self, lua_State* L);
    static int LuaGetHeight(Control& self, lua_State* L);
    // Takes a {Width, Height} table, while LuaSetPosition also accepts two plain numbers.
    static int LuaSetControlSize(Control& self, lua_State* L);
    static int LuaGetControlSize(Control& self, lua_State* L);
    static int LuaSetSkin(Control& self, lua_State* L);
    static int LuaGetSkin(Control& self, lua_State* L);
    static int LuaSetText(Control& self, lua_State* L);
    static int LuaGetText(Control& self, lua_State* L);
    static int LuaSetVisible(Control& self, lua_State* L);
    // Reports the effective state, as do LuaGetOpacity and LuaGetEnabled. LuaGetTabStop and
    // LuaGetName, by contrast, return the stored field.
    static int LuaGetVisible(Control& self, lua_State* L);
    static int LuaSetFont(Control& self, lua_State* L);
    static int LuaGetFont(Control& self, lua_State* L);
    static int LuaSetModulationColor(Control& self, lua_State* L);
    static int LuaGetModulationColor(Control& self, lua_State* L);
    static int LuaSetTextModulationColor(Control& self, lua_State* L);
    static int LuaGetTextModulationColor(Control& self, lua_State* L);
    static int LuaSetOpacity(Control& self, lua_State* L);
    static int LuaGetOpacity(Control& self, lua_State* L);
    static int LuaSetEnabled(Control& self, lua_State* L);
    static int LuaGetEnabled(Control& self, lua_State* L);
    static int LuaSetName(Control& self, lua_State* L);
    static int LuaGetName(Control& self, lua_State* L);
    static int LuaSetTabStop(Control& self, lua_State* L);
    static int LuaGetTabStop(Control& self, lua_State* L);
    static int LuaSetTabIndex(Control& self, lua_State* L);
    static int LuaGetTabIndex(Control& self, lua_State* L);
    // Queues the control with the HUD instead of deleting it on the spot.
    static int LuaDestroy(Control& self, lua_State* L);
    static int LuaGetRectangle(Control& self, lua_State* L);
    static int LuaGetClientRectangle(Control& self, lua_State* L);
    static int LuaGetFocused(Control& self, lua_State* L);
    // Raises a Lua error for a value that cannot be attached; nil is accepted and clears the link.
    static int LuaSetUserData(Control& self, lua_State* L);
    static int LuaGetUserData(Control& self, lua_State* L);
    static int LuaAddControl(Control& self, lua_State* L);
    // The argument is either an index counted from 0 or a control's name; no match pushes nothing.
    static int LuaGetControl(Control& self, lua_State* L);
    static int LuaGetParent(Control& self, lua_State* L);
    static int LuaGetControlsCount(Control& self, lua_State* L);
    static int LuaUpdatePosition(Control& self, lua_State* L);
};

// The general registration function leaves the "Form" table to the form classes that use it, so
// these methods become available with that table and not with the other controls.
struct FormScript {
    static int LuaClose(Form& self, lua_State* L);
    static int LuaSetModal(Form& self, lua_State* L);
    static int LuaGetModal(Form& self, lua_State* L);
    static int LuaSetShowOnlyControls(Form& self, lua_State* L);
    static int LuaGetShowOnlyControls(Form& self, lua_State* L);
    static int LuaSetPicture(Form& self, lua_State* L);
    static int LuaGetPicture(Form& self, lua_State* L);
    static int LuaSetInactiveModulationColor(Form& self, lua_State* L);
    static int LuaGetInactiveModulationColor(Form& self, lua_State* L);
    static int LuaSetCloseButtonVisible(Form& self, lua_State* L);
    static int LuaGetCloseButtonVisible(Form& self, lua_State* L);
    static int LuaSetCaptionHeight(Form& self, lua_State* L);
    static int LuaGetCaptionHeight(Form& self, lua_State* L);
    static int LuaSetBottomBorderHeight(Form& self, lua_State* L);
    static int LuaGetBottomBorderHeight(Form& self, lua_State* L);
    static int LuaSetLeftBorderWidth(Form& self, lua_State* L);
    static int LuaGetLeftBorderWidth(Form& self, lua_State* L);
    static int LuaSetRightBorderWidth(Form& self, lua_State* L);
    static int LuaGetRightBorderWidth(Form& self, lua_State* L);
};

// Has the same two names as in FormScript, but they are separate functions because self is a
// GroupBox.
struct GroupBoxScript {
    static int LuaSetShowOnlyControls(GroupBox& self, lua_State* L);
    static int LuaGetShowOnlyControls(GroupBox& self, lua_State* L);
};

// HUD.Get is not declared here: it runs without a HUD object, so it is a plain Lua function in
// Gui_ScriptClasses.cpp.
struct HUDScript {
    static int LuaShowCursor(HUD& self, lua_State* L);
    static int LuaIsCursorVisible(HUD& self, lua_State* L);
    static int LuaAddForm(HUD& self, lua_State* L);
    static int LuaGetForm(HUD& self, lua_State* L);
    static int LuaIsLoading(HUD& self, lua_State* L);
};

// Holds only what is particular to a label; its text is not handled by a function of its own here.
struct LabelScript {
    static int LuaSetShowOnlyText(Label& self, lua_State* L);
    static int LuaGetShowOnlyText(Label& self, lua_State* L);
};

// LuaSetVisible replaces Control's version for list boxes. There is no matching LuaGetVisible, so
// reading the state still uses Control's.
struct ListBoxScript {
    static int LuaSetVisible(ListBox& self, lua_State* L);
    static int LuaAddItem(ListBox& self, lua_State* L);
    static int LuaRemoveItem(ListBox& self, lua_State* L);
    static int LuaClearItems(ListBox& self, lua_State* L);
    static int LuaGetItem(ListBox& self, lua_State* L);
    static int LuaGetItemsCount(ListBox& self, lua_State* L);
    static int LuaGetSelectedString(ListBox& self, lua_State* L);
    static int LuaGetSelectedData(ListBox& self, lua_State* L);
    static int LuaGetSelectedIndex(ListBox& self, lua_State* L);
};

// A list item is not a control in the script tables, so it needs its own name functions instead of
// inheriting Control's.
struct ListItemScript {
    static int LuaSetName(ListItem& self, lua_State* L);
    static int LuaGetName(ListItem& self, lua_State* L);
    static int LuaSetData(ListItem& self, lua_State* L);
    static int LuaGetData(ListItem& self, lua_State* L);
};

// A rectangle obtained from a control is the script's own copy, so the setters here change that
// copy and leave the control as it is.
struct NRectangleScript {
    static int LuaZeroize(NRectangle& self, lua_State* L);
    static int LuaSetPosition(NRectangle& self, lua_State* L);
    static int LuaGetPosition(NRectangle& self, lua_State* L);
    static int LuaSetSize(NRectangle& self, lua_State* L);
    static int LuaGetSize(NRectangle& self, lua_State* L);
    static int LuaSetLeft(NRectangle& self, lua_State* L);
    static int LuaGetLeft(NRectangle& self, lua_State* L);
    static int LuaSetBottom(NRectangle& self, lua_State* L);
    static int LuaGetBottom(NRectangle& self, lua_State* L);
    static int LuaSetWidth(NRectangle& self, lua_State* L);
    static int LuaGetWidth(NRectangle& self, lua_State* L);
    static int LuaSetHeight(NRectangle& self, lua_State* L);
    static int LuaGetHeight(NRectangle& self, lua_State* L);
    // Right and top have getters but no setters, because NRectangle stores only position and size
    // and derives these edges: x = 10 with width = 30 gives a right edge of 40.
    static int LuaGetRight(NRectangle& self, lua_State* L);
    static int LuaGetTop(NRectangle& self, lua_State* L);
    static int LuaIsInside(NRectangle& self, lua_State* L);
    static int LuaIsValid(NRectangle& self, lua_State* L);
    static int LuaTranslate(NRectangle& self, lua_State* L);
    static int LuaIntersect(NRectangle& self, lua_State* L);
};

// The picture and the picture-only switch each have a setter and a getter.
struct PictureBoxScript {
    static int LuaSetPicture(PictureBox& self, lua_State* L);
    static int LuaGetPicture(PictureBox& self, lua_State* L);
    static int LuaSetShowOnlyPicture(PictureBox& self, lua_State* L);
    static int LuaGetShowOnlyPicture(PictureBox& self, lua_State* L);
};

// Covers range and value only; the small and large change functions exist for ScrollBar alone.
struct ProgressBarScript {
    static int LuaSetMinimum(ProgressBar& self, lua_State* L);
    static int LuaGetMinimum(ProgressBar& self, lua_State* L);
    static int LuaSetMaximum(ProgressBar& self, lua_State* L);
    static int LuaGetMaximum(ProgressBar& self, lua_State* L);
    static int LuaSetValue(ProgressBar& self, lua_State* L);
    static int LuaGetValue(ProgressBar& self, lua_State* L);
};

// The order here differs from the order in the script table, which does no harm because each
// record pairs a name with its function.
struct ScrollBarScript {
    static int LuaSetSmallChange(ScrollBar& self, lua_State* L);
    static int LuaSetLargeChange(ScrollBar& self, lua_State* L);
    static int LuaSetMinimum(ScrollBar& self, lua_State* L);
    static int LuaSetMaximum(ScrollBar& self, lua_State* L);
    static int LuaSetValue(ScrollBar& self, lua_State* L);
    static int LuaGetSmallChange(ScrollBar& self, lua_State* L);
    static int LuaGetLargeChange(ScrollBar& self, lua_State* L);
    static int LuaGetMinimum(ScrollBar& self, lua_State* L);
    static int LuaGetMaximum(ScrollBar& self, lua_State* L);
    static int LuaGetValue(ScrollBar& self, lua_State* L);
};

// Both functions take the place of Control's text methods in the "TextBox" table.
struct TextBoxScript {
    static int LuaSetText(TextBox& self, lua_State* L);
    static int LuaGetText(TextBox& self, lua_State* L);
};

// Adds loading text from a file, which TextBoxScript does not offer; there is no counterpart for
// writing a file.
struct TextEditScript {
    static int LuaSetText(TextEdit& self, lua_State* L);
    static int LuaGetText(TextEdit& self, lua_State* L);
    static int LuaSetTextFromFile(TextEdit& self, lua_State* L);
};

}  // namespace GUI
