// The handle of the module (DLL or shared object) the plug-in was loaded
// from, for loading the module's own resources.
#pragma once

// Windows: the HINSTANCE the loader passed to DllMain (in a program that
// links the plug-in statically, the module holding this code). Linux: the
// address the shared object is loaded at, or nullptr when unknown.
void* quorvalModuleHandle();
