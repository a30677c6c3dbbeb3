// Marks what the shared library oxlindp exports; everything else stays hidden.
#pragma once

#if defined(_WIN32)
#if defined(OXLINDP_STATIC)
#define OXLINDP_API  // the tree code linked into the program itself
#elif defined(OXLINDP_BUILDING)
#define OXLINDP_API __declspec(dllexport)
#else
#define OXLINDP_API __declspec(dllimport)
#endif
#else
#define OXLINDP_API __attribute__((visibility("default")))
#endif
