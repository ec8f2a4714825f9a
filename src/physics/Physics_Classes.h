#pragma once
// Links the rigid bodies, joints, forces and solvers into whoever calls it, so that they are creatable by name (saved games, levels,
// scripts). Generated from the module's registration macros (cmake/TavrinClasses.cmake); calling it
// again does nothing more.
void RegisterPhysicsClasses();
