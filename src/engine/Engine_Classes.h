#pragma once
// Links the scene graph's classes into whoever calls it, so that they are creatable by name (saved games, levels,
// scripts). Generated from the module's registration macros (cmake/TavrinClasses.cmake); calling it
// again does nothing more.
void RegisterEngineClasses();
