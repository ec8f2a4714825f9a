#pragma once
// Links the GUI's controls and cursors, with the engine's classes into whoever calls it, so that they are creatable by name (saved games, levels,
// scripts). Generated from the module's registration macros (cmake/TavrinClasses.cmake); calling it
// again does nothing more.
void RegisterGuiClasses();
