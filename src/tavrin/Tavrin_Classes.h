#pragma once
// Links the framework's game objects and emitters, with the classes of the modules below into whoever calls it, so that they are creatable by name (saved games, levels,
// scripts). Generated from the module's registration macros (cmake/TavrinClasses.cmake); calling it
// again does nothing more.
void RegisterTavrinClasses();
